# Plays the game with the autoplay bot twice with one seed and frame count: headless (where the
# rigs' bones go unposed) and rendered offscreen at the headless screen size, which poses and
# draws everything. Both runs must end in the same state hash: drawing and posing bones change
# nothing the game plays by.
# Usage: cmake -DROLLPAINT=<executable> -DSEED=<n> -DFRAMES=<n> -DOUT=<png> -P RenderedRun.cmake
foreach(mode headless rendered)
  if(mode STREQUAL "headless")
    set(modeOptions --headless)
  else()
    file(REMOVE "${OUT}")
    set(modeOptions --screenshot "${OUT}" --size 1080x1920)
  endif()
  execute_process(
    COMMAND ${ROLLPAINT} ${modeOptions} --autoplay --seed ${SEED} --frames ${FRAMES}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  set(all "${out}${err}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the ${mode} run exited with ${status}:\n${all}")
  endif()
  if(all MATCHES "(^|\n)E ")
    message(FATAL_ERROR "the ${mode} run logged an error:\n${all}")
  endif()
  if(NOT all MATCHES "won ([0-9]+), lost ([0-9]+), state hash ([0-9a-f]+)")
    message(FATAL_ERROR "the ${mode} run printed no state hash:\n${all}")
  endif()
  set(hash_${mode} "${CMAKE_MATCH_3}")
endforeach()
if(NOT EXISTS "${OUT}")
  message(FATAL_ERROR "the rendered run wrote no image ${OUT}")
endif()
if(NOT hash_headless STREQUAL hash_rendered)
  message(FATAL_ERROR "headless and rendered runs ended in different states: ${hash_headless} and ${hash_rendered}")
endif()
message(STATUS "state hash ${hash_headless} headless and rendered")
