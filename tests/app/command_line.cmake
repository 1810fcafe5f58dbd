# tessmar-gui's command line: runs GUI with ARGS ("|" between arguments) and
# expects exit status STATUS, the pattern STDOUT in the standard output and
# STDERR in the error output (either may be empty: then that stream must be
# empty). A program that waits for a window instead is stopped by the timeout.
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND "${GUI}" ${args} TIMEOUT 60
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
# Qt's notes about the runtime directory are not the program's output.
string(REGEX REPLACE "QStandardPaths:[^\n]*\n?" "" err "${err}")
if(NOT "${rc}" STREQUAL "${STATUS}")
  message(FATAL_ERROR "exit status ${rc}, expected ${STATUS}\nstdout: ${out}\nstderr: ${err}")
endif()
foreach(stream out err)
  string(TOUPPER "STD${stream}" key)
  if("${${key}}" STREQUAL "")
    if(NOT "${${stream}}" STREQUAL "")
      message(FATAL_ERROR "std${stream} should be empty: ${${stream}}")
    endif()
  elseif(NOT "${${stream}}" MATCHES "${${key}}")
    message(FATAL_ERROR "std${stream} lacks \"${${key}}\"\nstd${stream}: ${${stream}}")
  endif()
endforeach()
