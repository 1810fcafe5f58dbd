# `tessmar scan` on bad input: runs TESSMAR scan with ARGS ("|" between
# arguments) and the scan folder OUT, and expects exit status 2, the text
# EXPECT on stderr, and no scan folder (with OUT_IS_FILE: OUT is a file made
# first, and stays one).
string(REPLACE "|" ";" args "${ARGS}")
file(REMOVE_RECURSE "${OUT}")
if(OUT_IS_FILE)
  file(WRITE "${OUT}" "not a folder\n")
endif()
execute_process(COMMAND "${TESSMAR}" scan ${args} -o "${OUT}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "exit status ${rc}, expected 2\nstderr: ${err}")
endif()
string(FIND "${err}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "stderr lacks \"${EXPECT}\"\nstderr: ${err}")
endif()
if(OUT_IS_FILE)
  if(IS_DIRECTORY "${OUT}")
    message(FATAL_ERROR "${OUT} became a folder")
  endif()
elseif(EXISTS "${OUT}")
  message(FATAL_ERROR "bad input created the scan folder ${OUT}")
endif()
