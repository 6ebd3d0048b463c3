# Checks who includes whom, over every source file outside build trees:
#   the emulated PC includes only its own headers;
#   the program sees the PC only through its interrupts;
#   the harness includes the program only in its sources, never its headers;
#   front ends and entry points include no program header;
#   the window and the page include nothing of each other, and the shared
#   rooms of the front ends (headless, input, inspector, world) nothing of
#   either.
# Run with -DSOURCE_DIR=<repository root>; prints every breach and fails.
cmake_minimum_required(VERSION 3.20)

set(program_rooms shell devices editor navigation simulation)
list(JOIN program_rooms "|" program_pattern)
set(breaches "")

function(check_file path)
  file(RELATIVE_PATH relative ${SOURCE_DIR} ${path})
  file(STRINGS ${path} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  string(REGEX MATCH "^[^/]+" room "${relative}")
  set(front_end "")
  if(relative MATCHES "^frontends/([^/]+)/")
    set(front_end ${CMAKE_MATCH_1})
  endif()
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" included "${line}")
    set(why "")
    if(room STREQUAL "pc" AND NOT included MATCHES "^pc/")
      set(why "the emulated PC includes only its own headers")
    elseif(room MATCHES "^(${program_pattern})$" AND included MATCHES "^pc/"
           AND NOT included MATCHES "^pc/(interrupts|registers)\\.h$")
      set(why "the program sees the PC only through its interrupts")
    elseif(room STREQUAL "harness" AND relative MATCHES "\\.h$"
           AND included MATCHES "^(${program_pattern})/")
      set(why "a harness header must not expose the program")
    elseif(room MATCHES "^(frontends|app|maps)$"
           AND included MATCHES "^(${program_pattern})/")
      set(why "outside the program, the world is read through the harness")
    elseif(front_end STREQUAL "window" AND included MATCHES "^frontends/web/")
      set(why "the window includes nothing of the page")
    elseif(front_end STREQUAL "web" AND included MATCHES "^frontends/window/")
      set(why "the page includes nothing of the window")
    elseif(front_end MATCHES "^(headless|input|inspector|world)$"
           AND included MATCHES "^frontends/(window|web)/")
      set(why "a shared room includes nothing of the window or the page")
    endif()
    if(why)
      set(breaches "${breaches}${relative}: includes ${included}: ${why}\n")
    endif()
  endforeach()
  set(breaches "${breaches}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources LIST_DIRECTORIES false
     ${SOURCE_DIR}/pc/*.h ${SOURCE_DIR}/pc/*.cpp
     ${SOURCE_DIR}/harness/*.h ${SOURCE_DIR}/harness/*.cpp
     ${SOURCE_DIR}/frontends/*.h ${SOURCE_DIR}/frontends/*.cpp
     ${SOURCE_DIR}/app/*.h ${SOURCE_DIR}/app/*.cpp
     ${SOURCE_DIR}/maps/*.h ${SOURCE_DIR}/maps/*.cpp
     ${SOURCE_DIR}/shell/*.h ${SOURCE_DIR}/shell/*.cpp
     ${SOURCE_DIR}/devices/*.h ${SOURCE_DIR}/devices/*.cpp
     ${SOURCE_DIR}/editor/*.h ${SOURCE_DIR}/editor/*.cpp
     ${SOURCE_DIR}/navigation/*.h ${SOURCE_DIR}/navigation/*.cpp
     ${SOURCE_DIR}/simulation/*.h ${SOURCE_DIR}/simulation/*.cpp)
foreach(path IN LISTS sources)
  check_file(${path})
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
