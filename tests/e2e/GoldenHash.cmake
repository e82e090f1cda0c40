# The bot's game of one seed ends on the committed line (levels won and lost, state hash): one
# simulation in every build, native and in the browser's wasm under node.
# Usage: cmake -DROLLPAINT=<executable> [-DEMULATOR=<runner>] -DEXPECTED=<file> -P GoldenHash.cmake
file(READ ${EXPECTED} want)
string(STRIP "${want}" want)
execute_process(COMMAND ${EMULATOR} ${ROLLPAINT} --headless --autoplay --seed 3 --frames 4000
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT out MATCHES "(\\[Autoplay\\] won [0-9]+, lost [0-9]+, state hash [0-9a-f]+)")
  message(FATAL_ERROR "the run failed (${status}):\n${out}${err}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL want)
  message(FATAL_ERROR "another game than the committed one:\n  want: ${want}\n  got:  ${CMAKE_MATCH_1}")
endif()
message(STATUS "${want}")
