# Installing handrail where Debian expects it, and its Debian package.
#
#   cmake --install BUILD [--prefix DIR]    programs, manual pages, shared
#                                           files, menu entry, icons
#   scripts/package                         the Debian package (CPack)
#
# The programs and their manual pages are installed where each is built
# (handrail_install_program, cmake/programs.cmake). Here: the examples and
# their maps in share/handrail/ (found by the programs through their own
# place, app/shared_files.h), the documents in share/doc/handrail/, the
# desktop entry, the icon at the desktop's sizes, the AppStream metainfo,
# and the package's settings.
include(GNUInstallDirs)
set(HANDRAIL_MAINTAINER
  "handrail maintainers <maintainers@users.noreply.c-seed-2a003b2d.example>"
  CACHE STRING "The Debian package's maintainer, NAME <EMAIL>")
set(HANDRAIL_LICENSE "LicenseRef-proprietary"
  CACHE STRING "The licence, as an SPDX expression, for the metainfo")
# The desktop's name for the program (desktop entry, metainfo), reverse-DNS
# as AppStream asks.
set(HANDRAIL_APP_ID "org.handrail.handrail"
  CACHE STRING "The application's reverse-DNS id for the desktop and AppStream")
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(made ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${made})

# The shared files and the documents.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/handrail/examples)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  ${PROJECT_SOURCE_DIR}/docs/install.md ${packaging}/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian changelog, made from CHANGELOG.md.
set(changelog ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set(write_changelog ${PROJECT_SOURCE_DIR}/cmake/changelog.cmake)
add_custom_command(OUTPUT ${made}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${changelog} -DFORM=debian
          -DMAINTAINER=${HANDRAIL_MAINTAINER} -DOUTPUT=${made}/changelog
          -P ${write_changelog}
  COMMAND gzip -9nf ${made}/changelog
  DEPENDS ${changelog} ${write_changelog} VERBATIM)

# The AppStream metainfo, its releases from CHANGELOG.md.
get_property(programs_list GLOBAL PROPERTY HANDRAIL_PROGRAMS)
list(JOIN programs_list "," programs)
set(metainfo ${made}/${HANDRAIL_APP_ID}.metainfo.xml)
add_custom_command(OUTPUT ${metainfo}
  COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${changelog} -DFORM=appstream
          -DTEMPLATE=${packaging}/handrail.metainfo.xml.in
          -DOUTPUT=${metainfo} -DPROGRAMS=${programs}
          -DHANDRAIL_APP_ID=${HANDRAIL_APP_ID}
          -DHANDRAIL_LICENSE=${HANDRAIL_LICENSE} -P ${write_changelog}
  DEPENDS ${changelog} ${write_changelog} ${packaging}/handrail.metainfo.xml.in
  VERBATIM)

# The icon at the sizes of the freedesktop hicolor theme, scaled from
# packaging/icon.png (drawn from the program's screen by scripts/make-icon).
set(HANDRAIL_ICON_SIZES 16 22 24 32 48 64 128 256)
find_program(HANDRAIL_CONVERT convert)
set(icons)
set(icons_sizes "")
if(HANDRAIL_CONVERT)
  set(icons_sizes "${HANDRAIL_ICON_SIZES}")
  foreach(size IN LISTS HANDRAIL_ICON_SIZES)
    set(icon ${made}/icons/${size}x${size}/handrail.png)
    add_custom_command(OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${made}/icons/${size}x${size}
      COMMAND ${HANDRAIL_CONVERT} ${packaging}/icon.png -resize ${size}x${size}
              -strip -define png:exclude-chunks=date,time ${icon}
      DEPENDS ${packaging}/icon.png VERBATIM)
    list(APPEND icons ${icon})
    install(FILES ${icon}
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
else()
  message(STATUS "ImageMagick's convert not found: no icons installed")
endif()
# What an installed tree holds, for the tests that check one
# (tests/packaging/check_installed_tree.cmake, scripts/test-package).
get_property(programs_list GLOBAL PROPERTY HANDRAIL_PROGRAMS)
set(man_pages OFF)
if(HANDRAIL_HELP2MAN AND HANDRAIL_GZIP)
  set(man_pages ON)
endif()
file(CONFIGURE OUTPUT ${made}/installed-tree.cmake CONTENT
"set(PROGRAMS \"@programs_list@\")
set(APP_ID \"@HANDRAIL_APP_ID@\")
set(ICON_SIZES \"@icons_sizes@\")
set(MAN_PAGES @man_pages@)
" @ONLY)

add_custom_target(handrail_packaging_files ALL
  DEPENDS ${made}/changelog.gz ${metainfo} ${icons})

install(FILES ${made}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${packaging}/handrail.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
  RENAME ${HANDRAIL_APP_ID}.desktop)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The Debian package: cpack -G DEB in a build configured with
# -DCMAKE_INSTALL_PREFIX=/usr (scripts/package does it). Its run-time
# dependencies are what dpkg-shlibdeps finds the programs linked against.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME handrail)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${HANDRAIL_MAINTAINER})
set(CPACK_PACKAGE_VENDOR "the handrail developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "watch bug-style route finding round the walls you draw")
set(CPACK_PACKAGE_DESCRIPTION
"handrail is an interactive demonstration of bug-style route finding on a
grid. One hundred agents live in an arena of 120 x 128 cells on an emulated
320 x 200, 256-colour PC. Draw and erase walls with the mouse, click a cell,
and every agent sets out for it in a straight line; an agent whose line is
blocked marks the obstacle, sends a probe round each side with a hand on the
wall, and follows the side that found a way sooner.

Sessions are recorded as replay scripts that play back exactly, in the
window or with no window at all. handrail-inspect draws a session's agents,
marks and probes as pictures, charts and movies; handrail-world makes mazes
and maps to start from. Example sessions and maps are included.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
