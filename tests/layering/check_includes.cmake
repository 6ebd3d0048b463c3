# Checks who includes whom, over every source file of the rooms listed in
# rooms.cmake (read from ROOMS_FILE):
#   the emulated PC includes only its own headers;
#   the program sees the PC only through its interrupts;
#   the harness includes the program only in its sources, never its headers;
#   tools, front ends and entry points include no program header;
#   the window and the page include nothing of each other, and tools and
#   the shared front-end rooms (input, inspector) nothing of either;
#   a folder with sources that is in no layer is a breach of its own, so a
#   new room is checked from its first file.
# Run with -DSOURCE_DIR=<tree> -DROOMS_FILE=<rooms.cmake>; prints every
# breach, one line each, and fails.
cmake_minimum_required(VERSION 3.20)
include(${ROOMS_FILE})

set(every_room "")
foreach(layer IN LISTS HANDRAIL_LAYERS)
  list(APPEND every_room ${HANDRAIL_ROOMS_${layer}})
endforeach()
list(JOIN HANDRAIL_ROOMS_program "|" program_pattern)
string(REPLACE "/" "\\/" program_pattern "${program_pattern}")
set(breaches "")

# The layer of a file's folder: the room that holds it most closely.
function(layer_of folder out_layer out_room)
  set(found "")
  set(found_room "")
  foreach(layer IN LISTS HANDRAIL_LAYERS)
    foreach(room IN LISTS HANDRAIL_ROOMS_${layer})
      if(folder STREQUAL room OR folder MATCHES "^${room}/")
        string(LENGTH "${room}" length)
        string(LENGTH "${found_room}" found_length)
        if(length GREATER found_length)
          set(found ${layer})
          set(found_room ${room})
        endif()
      endif()
    endforeach()
  endforeach()
  set(${out_layer} "${found}" PARENT_SCOPE)
  set(${out_room} "${found_room}" PARENT_SCOPE)
endfunction()

function(check_file path)
  file(RELATIVE_PATH relative ${SOURCE_DIR} ${path})
  get_filename_component(folder ${relative} DIRECTORY)
  layer_of("${folder}" layer room)
  if(NOT layer)
    set(breaches "${breaches}${relative}: in no room of rooms.cmake\n" PARENT_SCOPE)
    return()
  endif()
  file(STRINGS ${path} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" included "${line}")
    set(why "")
    if(layer STREQUAL "pc" AND NOT included MATCHES "^pc/")
      set(why "the emulated PC includes only its own headers")
    elseif(layer STREQUAL "program" AND included MATCHES "^pc/"
           AND NOT included MATCHES "^pc/(interrupts|registers)\\.h$")
      set(why "the program sees the PC only through its interrupts")
    elseif(layer STREQUAL "seam" AND relative MATCHES "\\.h$"
           AND included MATCHES "^(${program_pattern})/")
      set(why "a harness header must not expose the program")
    elseif(layer MATCHES "^(tools|front_ends|entry)$"
           AND included MATCHES "^(${program_pattern})/")
      set(why "outside the program, the world is read through the harness")
    elseif(room STREQUAL "frontends/window" AND included MATCHES "^frontends/web/")
      set(why "the window includes nothing of the page")
    elseif(room STREQUAL "frontends/web" AND included MATCHES "^frontends/window/")
      set(why "the page includes nothing of the window")
    elseif((layer STREQUAL "tools" OR room MATCHES "^frontends/(input|inspector)$")
           AND included MATCHES "^frontends/(window|web)/")
      set(why "a shared room includes nothing of the window or the page")
    endif()
    if(why)
      set(breaches "${breaches}${relative}: includes ${included}: ${why}\n")
    endif()
  endforeach()
  set(breaches "${breaches}" PARENT_SCOPE)
endfunction()

# Every C++ source of the tree but build trees, the breaches' own fixture
# (when the real tree is checked) and installed packages.
file(GLOB_RECURSE sources LIST_DIRECTORIES false
     RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
list(FILTER sources EXCLUDE REGEX "^(build[^/]*|\\.git)/|/node_modules/|^tests/layering/breaches/")
foreach(path IN LISTS sources)
  check_file(${SOURCE_DIR}/${path})
endforeach()

# A front end's build compiles only its own folder's files, and the window
# and the page link nothing of each other.
file(GLOB front_end_lists ${SOURCE_DIR}/frontends/*/CMakeLists.txt)
foreach(list_file IN LISTS front_end_lists)
  file(READ ${list_file} text)
  file(RELATIVE_PATH relative ${SOURCE_DIR} ${list_file})
  string(REGEX MATCH "^frontends/([^/]+)/" ignored "${relative}")
  set(own ${CMAKE_MATCH_1})
  string(REGEX MATCHALL "(\\.\\./|frontends/)[a-z_]+/[a-z_]+\\.(cpp|h)" paths "${text}")
  foreach(path IN LISTS paths)
    if(NOT path MATCHES "^frontends/${own}/")
      set(breaches "${breaches}${relative}: builds ${path}, another room's file\n")
    endif()
  endforeach()
  if((own STREQUAL "web" AND text MATCHES "handrail_window[ )\n]")
     OR (own STREQUAL "window" AND text MATCHES "handrail_web"))
    set(breaches "${breaches}${relative}: links the other person-facing front end\n")
  endif()
endforeach()

if(breaches)
  # One unwrapped line a breach, then the failure.
  message(NOTICE "${breaches}")
  message(FATAL_ERROR "Layering breached")
endif()
list(LENGTH sources checked)
message(STATUS "Layering holds over ${checked} files")
