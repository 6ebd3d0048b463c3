# Draws the icon from the program's own screen (cmake -P): the session
# packaging/icon-session.txt run by handrail-inspect with no layers, the
# arena's cells 34..85 x 14..65 at 10 pixels a cell, cut from beside the
# inspector's panel: a 520 x 520 PNG at OUTPUT.
#   cmake -DINSPECT=handrail-inspect -DCONVERT=convert -DSESSION=FILE
#         -DOUTPUT=FILE -P render_icon.cmake
set(side 520)
file(REMOVE ${OUTPUT}.view.png)
execute_process(COMMAND ${INSPECT} --layers none --scale 10
  --region 34,14,85,65 ${SESSION} ${OUTPUT}.view.png
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "handrail-inspect could not draw the icon's session")
endif()
execute_process(COMMAND ${CONVERT} ${OUTPUT}.view.png
  -crop ${side}x${side}+0+0 +repage -strip ${OUTPUT} RESULT_VARIABLE status)
file(REMOVE ${OUTPUT}.view.png)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "convert could not cut the icon from the view")
endif()
