# `tessmar picture` on a bad profile: runs TESSMAR picture PROFILE -o OUT/p.png
# and expects the exit status STATUS (2 when not given), the text EXPECT on
# stderr, and, when the profile is refused, no picture.
if(NOT DEFINED STATUS)
  set(STATUS 2)
endif()
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
string(REPLACE "|" ";" extra "${ARGS}")
execute_process(COMMAND "${TESSMAR}" picture "${PROFILE}" -o "${OUT}/p.png" ${extra}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL STATUS)
  message(FATAL_ERROR "exit status ${rc}, expected ${STATUS}\nstderr: ${err}")
endif()
string(FIND "${err}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "stderr lacks \"${EXPECT}\"\nstderr: ${err}")
endif()
if(STATUS EQUAL 2 AND EXISTS "${OUT}/p.png")
  message(FATAL_ERROR "a refused profile was drawn")
endif()
if(STATUS EQUAL 0 AND NOT EXISTS "${OUT}/p.png")
  message(FATAL_ERROR "the picture was not written")
endif()
