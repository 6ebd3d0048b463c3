# cmake --install into a fresh prefix, then the installed tree used as a
# person would (cmake -P): every program answers from bin/, handrail finds
# the examples under its own prefix and replays each to its expected output,
# handrail-inspect draws one, and the menu entry, the icons, the metainfo,
# the manual pages and the documents are where Debian expects them.
#   -DBUILD_DIR -DWORK -DPROGRAMS=a,b -DAPP_ID -DICON_SIZES=16,32
#   -DMAN_PAGES=0|1
include(${CMAKE_CURRENT_LIST_DIR}/installed_tree_checks.cmake)
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/usr)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR}
  --prefix ${prefix} RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: status ${status}")
endif()
string(REPLACE "," ";" programs "${PROGRAMS}")
string(REPLACE "," ";" icon_sizes "${ICON_SIZES}")
check_installed_tree(${prefix} "${programs}" ${APP_ID} "${icon_sizes}"
  ${MAN_PAGES} ${WORK})
