# Every room of the tree, by layer: the one list the build, the include
# root and the layering check read. A folder with sources that is not here
# fails the layering check, so a new room is checked from its first file.
#
#   program     the rebuilt program itself; sees the PC only through its
#               interrupts
#   pc          the emulated PC
#   seam        the one way into the program from outside it
#   tools       libraries outside the program that are no front end:
#               the file writer, replay scripts, maps, figure and movie
#               writers, the sweeps of a map's goals
#   front_ends  what brings the PC to a person: the shared input and
#               inspector, the window, the page
#   entry       the programs' main functions
#   support     benchmarks, tests, fuzzing and the fixtures they share;
#               these may reach into the program
set(HANDRAIL_ROOMS_program shell devices editor navigation navigation/reference simulation)
set(HANDRAIL_ROOMS_pc pc)
set(HANDRAIL_ROOMS_seam harness)
set(HANDRAIL_ROOMS_tools tools/files tools/replay tools/maps tools/figures tools/lab)
set(HANDRAIL_ROOMS_front_ends frontends/input frontends/inspector frontends/window frontends/web)
set(HANDRAIL_ROOMS_entry app)
set(HANDRAIL_ROOMS_support fixtures fixtures/layouts bench bench/search bench/wasm tests fuzz)
set(HANDRAIL_LAYERS program pc seam tools front_ends entry support)

# The top-level folders code outside the program may include from.
set(HANDRAIL_OUTSIDE_FOLDERS pc harness tools frontends app)
