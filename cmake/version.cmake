# The version, from one place: the project's version in the top-level
# CMakeLists.txt, and the commit it was built from when the source is a git
# clone. Every program's --version and the page read it from the library
# handrail_version (app/version.h), made anew at each build, so a commit
# between two builds is never missed; the file is rewritten only when the
# text changes, so an unchanged version rebuilds nothing.
#
#   handrail_version_file(TEMPLATE OUTPUT TARGET) makes OUTPUT from TEMPLATE
#   at every build (@HANDRAIL_VERSION_TEXT@ and @HANDRAIL_VERSION@ filled
#   in) through the custom target TARGET.
set(HANDRAIL_WRITE_VERSION ${CMAKE_CURRENT_LIST_DIR}/write_version.cmake)

function(handrail_version_file template output target)
  add_custom_target(${target}
    COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${template} -DOUTPUT=${output}
            -DVERSION=${PROJECT_VERSION} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -P ${HANDRAIL_WRITE_VERSION}
    BYPRODUCTS ${output}
    COMMENT "" VERBATIM)
  # Made once at configuration too, so that the first build finds it.
  execute_process(COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${template}
    -DOUTPUT=${output} -DVERSION=${PROJECT_VERSION}
    -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -P ${HANDRAIL_WRITE_VERSION})
endfunction()
