# Writes the page's service worker (cmake -P): every file in DIR but the
# worker itself, and the start address ./, listed for its cache, which is
# named after a hash of their contents.
#   -DDIR=page folder -DTEMPLATE=service_worker.js.in -DOUTPUT=...
file(GLOB files RELATIVE ${DIR} ${DIR}/*)
list(SORT files)
get_filename_component(worker ${OUTPUT} NAME)
set(HANDRAIL_PAGE_FILES "  './',\n")
set(hashes "")
foreach(file IN LISTS files)
  if(file STREQUAL worker OR IS_DIRECTORY ${DIR}/${file})
    continue()
  endif()
  file(SHA256 ${DIR}/${file} hash)
  string(APPEND hashes "${file} ${hash}\n")
  string(APPEND HANDRAIL_PAGE_FILES "  '${file}',\n")
endforeach()
string(SHA256 HANDRAIL_PAGE_HASH "${hashes}")
string(SUBSTRING ${HANDRAIL_PAGE_HASH} 0 16 HANDRAIL_PAGE_HASH)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
