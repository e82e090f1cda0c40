# Runs the game headless with the autoplay bot twice with one seed: every level won logs the
# level loop's lines, no error is logged, and both runs end in the same state hash.
# With LEVELS, each run stops once that many levels have ended (FRAMES still caps it).
# Usage: cmake -DROLLPAINT=<executable> [-DEMULATOR=<runner>] -DSEED=<n> -DFRAMES=<n> [-DLEVELS=<n>]
#              -P AutoplayRun.cmake
set(levelOption "")
if(LEVELS)
  set(levelOption --levels ${LEVELS})
endif()
foreach(run 1 2)
  execute_process(
    COMMAND ${EMULATOR} ${ROLLPAINT} --headless --autoplay --seed ${SEED} --frames ${FRAMES} ${levelOption}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  set(all "${out}${err}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "run ${run} exited with ${status}:\n${all}")
  endif()
  if(all MATCHES "(^|\n)E ")
    message(FATAL_ERROR "run ${run} logged an error:\n${all}")
  endif()
  string(REGEX MATCHALL "\\[Presenter\\] Start Level" starts "${all}")
  string(REGEX MATCHALL "\\[GoalView\\] JustGoaled" goals "${all}")
  string(REGEX MATCHALL "\\[Presenter\\] Complete Level" completes "${all}")
  string(REGEX MATCHALL "\\[Autoplay\\] Level won" wins "${all}")
  list(LENGTH completes completeCount)
  list(LENGTH wins winCount)
  list(LENGTH goals goalCount)
  if(completeCount EQUAL 0 OR NOT completeCount EQUAL winCount OR goalCount LESS completeCount OR NOT starts)
    message(FATAL_ERROR "run ${run}: ${winCount} wins, ${goalCount} goals, ${completeCount} completions:\n${all}")
  endif()
  if(NOT all MATCHES "state hash ([0-9a-f]+)")
    message(FATAL_ERROR "run ${run} printed no state hash:\n${all}")
  endif()
  set(hash${run} "${CMAKE_MATCH_1}")
endforeach()
if(NOT hash1 STREQUAL hash2)
  message(FATAL_ERROR "the runs ended in different states: ${hash1} and ${hash2}")
endif()
message(STATUS "${winCount} levels won; state hash ${hash1} both times")
