# Writes OUTPUT from TEMPLATE with the version filled in (cmake -P; see
# version.cmake). HANDRAIL_VERSION is the project's VERSION; the text adds
# the commit when SOURCE_DIR is a git clone whose HEAD is not the release's
# tag vVERSION, and says so when the tree has changes not committed.
set(HANDRAIL_VERSION ${VERSION})
set(HANDRAIL_VERSION_TEXT ${VERSION})
find_program(GIT git)
if(GIT AND EXISTS ${SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --short=7 HEAD
    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE no_commit ERROR_QUIET)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} describe --exact-match
    --match v${VERSION} HEAD
    RESULT_VARIABLE not_the_release OUTPUT_QUIET ERROR_QUIET)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} status --porcelain
    --untracked-files=no
    OUTPUT_VARIABLE changes OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(no_commit EQUAL 0 AND NOT (not_the_release EQUAL 0 AND changes STREQUAL ""))
    set(HANDRAIL_VERSION_TEXT "${VERSION} (commit ${commit}")
    if(NOT changes STREQUAL "")
      string(APPEND HANDRAIL_VERSION_TEXT ", modified")
    endif()
    string(APPEND HANDRAIL_VERSION_TEXT ")")
  endif()
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
