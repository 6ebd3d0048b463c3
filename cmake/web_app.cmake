# The page as an installable web app, in the page's folder (page_dir) beside
# the files app/CMakeLists.txt copies there: the version the page shows
# (version.js), the manifest and its icons scaled from packaging/icon.png,
# and the service worker that keeps every file of the folder for offline
# use, written last, after every other file of the page.
set(page_source ${PROJECT_SOURCE_DIR}/frontends/web/page)
handrail_version_file(${page_source}/version.js.in ${page_dir}/version.js
  handrail_web_version)

set(app_files)
foreach(file manifest.webmanifest installable.js)
  add_custom_command(OUTPUT ${page_dir}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${page_source}/${file} ${page_dir}/${file}
    DEPENDS ${page_source}/${file})
  list(APPEND app_files ${page_dir}/${file})
endforeach()
find_program(HANDRAIL_CONVERT convert)
if(NOT HANDRAIL_CONVERT)
  message(FATAL_ERROR "the page's icons need ImageMagick's convert")
endif()
foreach(size 192 512)
  add_custom_command(OUTPUT ${page_dir}/icon-${size}.png
    COMMAND ${HANDRAIL_CONVERT} ${PROJECT_SOURCE_DIR}/packaging/icon.png
            -resize ${size}x${size} -strip
            -define png:exclude-chunks=date,time ${page_dir}/icon-${size}.png
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/icon.png VERBATIM)
  list(APPEND app_files ${page_dir}/icon-${size}.png)
endforeach()
add_custom_target(handrail_web_app_files ALL DEPENDS ${app_files})

add_custom_target(handrail_web_service_worker ALL
  COMMAND ${CMAKE_COMMAND} -DDIR=${page_dir}
          -DTEMPLATE=${page_source}/service_worker.js.in
          -DOUTPUT=${page_dir}/service_worker.js
          -P ${PROJECT_SOURCE_DIR}/cmake/write_service_worker.cmake
  BYPRODUCTS ${page_dir}/service_worker.js VERBATIM)
add_dependencies(handrail_web_service_worker handrail_web handrail_web_page
  handrail_web_version handrail_web_app_files)
