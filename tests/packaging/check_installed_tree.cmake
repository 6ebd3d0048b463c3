# An installed tree used as a person would (cmake -P): every program
# answers from bin/, handrail finds the examples under its own prefix and
# replays each to its expected output, handrail-inspect draws one, and the
# menu entry, the icons, the metainfo, the manual pages and the documents
# are where Debian expects them. With BUILD_DIR, the tree is first made by
# cmake --install into WORK/usr; otherwise it is PREFIX (a package installed
# into a fresh root: scripts/test-package).
#   -DBUILD_DIR=... | -DPREFIX=...   -DWORK=scratch folder
#   -DFACTS=BUILD/packaging/installed-tree.cmake (what the tree holds)
include(${CMAKE_CURRENT_LIST_DIR}/installed_tree_checks.cmake)
include(${FACTS})
if(DEFINED BUILD_DIR)
  file(REMOVE_RECURSE ${WORK})
  set(prefix ${WORK}/usr)
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR}
    --prefix ${prefix} RESULT_VARIABLE status OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: status ${status}")
  endif()
else()
  set(prefix ${PREFIX})
  file(MAKE_DIRECTORY ${WORK})
endif()
check_installed_tree(${prefix} "${PROGRAMS}" ${APP_ID} "${ICON_SIZES}"
  ${MAN_PAGES} ${WORK})
