# The committed icon (packaging/icon.png) against what the program draws
# now (cmake -P): redrawn from its session and compared pixel by pixel, so
# a change to the screen's colours or to the session shows here, and
# scripts/make-icon draws it again.
#   -DINSPECT -DCONVERT -DCOMPARE -DSOURCE_DIR -DWORK
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -DINSPECT=${INSPECT}
  -DCONVERT=${CONVERT} -DSESSION=${SOURCE_DIR}/packaging/icon-session.txt
  -DOUTPUT=${WORK}/icon.png -P ${SOURCE_DIR}/cmake/render_icon.cmake
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the icon could not be drawn")
endif()
execute_process(COMMAND ${COMPARE} -metric AE ${SOURCE_DIR}/packaging/icon.png
  ${WORK}/icon.png null: RESULT_VARIABLE status ERROR_VARIABLE differ)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "packaging/icon.png is not what the program draws now "
    "(${differ} pixels differ): run scripts/make-icon")
endif()
