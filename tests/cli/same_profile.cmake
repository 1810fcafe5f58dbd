# The hydrodynamic step must stay the same arithmetic when it is made faster:
# runs TESSMAR with ARGS ("|" between arguments) into OUT and compares the
# profile OUT/NAME byte for byte with the reference REFERENCE, written by the
# step before it was reworked. A deliberate change of the numerics replaces
# the reference in the same commit and says why.
string(REPLACE "|" ";" args "${ARGS}")
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${TESSMAR}" run ${args} -o "${OUT}" --quiet
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "exit status ${rc}\nstderr: ${err}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}/${NAME}" "${REFERENCE}"
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "${OUT}/${NAME} differs from ${REFERENCE}")
endif()
