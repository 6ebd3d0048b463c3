# One program's manual page against the program (cmake -P): every option
# its --help names is on the page, the page's title carries what --version
# says, and --version says NAME, the project's VERSION and, when built from
# a clone, the commit.
#   -DPROGRAM=path -DNAME=name -DVERSION=x.y.z -DPAGE=name.1
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NAME} --help: status ${status}")
endif()
execute_process(COMMAND ${PROGRAM} --version OUTPUT_VARIABLE version
  RESULT_VARIABLE status)
string(REPLACE "." "\\." version_pattern "${VERSION}")
if(NOT status EQUAL 0 OR NOT version MATCHES
   "^${NAME} ${version_pattern}( \\(commit [0-9a-f]+(, modified)?\\))?\n$")
  message(FATAL_ERROR "${NAME} --version: status ${status}, said '${version}'")
endif()
string(STRIP "${version}" version)

file(READ ${PAGE} page)
# help2man writes a hyphen as \- and a font change as \fB, \fI, \fR, \fP.
string(REPLACE "\\-" "-" page "${page}")
string(REGEX REPLACE "\\\\f[BIRP]" "" page "${page}")
string(FIND "${page}" "\n.TH " title)
string(FIND "${page}" "\"${version}\"" version_at)
if(title EQUAL -1 OR version_at EQUAL -1)
  message(FATAL_ERROR "${PAGE}: no title line with \"${version}\"")
endif()

# An option: one or two hyphens and a letter, where no word goes on before.
set(option_pattern "(^|[^-A-Za-z0-9])(--?[A-Za-z][-A-Za-z0-9]*)")
string(REGEX MATCHALL "${option_pattern}" found "${help}")
set(options "")
foreach(match IN LISTS found)
  string(REGEX REPLACE "${option_pattern}" "\\2" option "${match}")
  list(APPEND options ${option})
endforeach()
list(REMOVE_DUPLICATES options)
if(NOT options)
  message(FATAL_ERROR "${NAME} --help names no option")
endif()
set(missing "")
foreach(option IN LISTS options)
  if(NOT page MATCHES "(^|[^-A-Za-z0-9])${option}([^-A-Za-z0-9]|$)")
    list(APPEND missing ${option})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "${PAGE} lacks options of ${NAME} --help: ${missing}")
endif()
list(LENGTH options count)
message(STATUS "${NAME}: ${count} options, all on the page: ${options}")
