# The programs a person installs, each with its manual page:
#
#   handrail_install_program(TARGET "what it does, for the page's NAME line")
#
# installs TARGET into bin/ and its manual page into share/man/man1/. The
# page is made at build time by Debian's help2man from the program's own
# --help and --version, so it cannot disagree with them; the program needs
# both options, answering on standard output with status 0. What --help
# cannot say well goes in packaging/man/TARGET.h2m (help2man's include
# format), if present; every page gets the SEE ALSO and FILES sections of
# packaging/man/common.h2m.in. The test tests/packaging checks each page
# against its program's --help.
include(GNUInstallDirs)

find_program(HANDRAIL_HELP2MAN help2man)
find_program(HANDRAIL_GZIP gzip)
if(NOT HANDRAIL_HELP2MAN OR NOT HANDRAIL_GZIP)
  message(STATUS "help2man or gzip not found: no manual pages "
                 "(Debian's help2man package makes them)")
endif()
set(HANDRAIL_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(HANDRAIL_MAN_COMMON ${HANDRAIL_MAN_DIR}/common.h2m)

function(handrail_install_program target summary)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set_property(GLOBAL APPEND PROPERTY HANDRAIL_PROGRAMS ${target})
  if(NOT HANDRAIL_HELP2MAN OR NOT HANDRAIL_GZIP)
    return()
  endif()
  set(page ${HANDRAIL_MAN_DIR}/${target}.1)
  set(includes --include=${HANDRAIL_MAN_COMMON})
  set(own ${PROJECT_SOURCE_DIR}/packaging/man/${target}.h2m)
  if(EXISTS ${own})
    list(APPEND includes --include=${own})
  else()
    set(own)
  endif()
  # LC_ALL=C: the page's words and date do not follow the builder's locale.
  add_custom_command(OUTPUT ${page} ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C
            ${HANDRAIL_HELP2MAN} --no-info --name=${summary} ${includes}
            --output=${page} $<TARGET_FILE:${target}>
    COMMAND ${HANDRAIL_GZIP} -9nkf ${page}
    DEPENDS ${target} ${HANDRAIL_MAN_COMMON} ${own}
    COMMENT "Manual page of ${target}" VERBATIM)
  add_custom_target(${target}_man_page ALL DEPENDS ${page} ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

# The sections every page shares, with every program in SEE ALSO: written
# once the whole tree has named its programs.
function(handrail_write_man_common)
  get_property(programs GLOBAL PROPERTY HANDRAIL_PROGRAMS)
  list(TRANSFORM programs APPEND "(1)")
  list(JOIN programs ", " HANDRAIL_SEE_ALSO)
  string(REPLACE "-" "\\-" HANDRAIL_SEE_ALSO "${HANDRAIL_SEE_ALSO}")
  set(HANDRAIL_SHARED_FILES_DIR ${CMAKE_INSTALL_FULL_DATADIR}/handrail)
  set(HANDRAIL_DOC_DIR ${CMAKE_INSTALL_FULL_DOCDIR})
  configure_file(${PROJECT_SOURCE_DIR}/packaging/man/common.h2m.in
    ${HANDRAIL_MAN_COMMON} @ONLY)
endfunction()
if(NOT EMSCRIPTEN)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR}
    CALL handrail_write_man_common)
endif()
