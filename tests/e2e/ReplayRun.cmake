# Records a headless run of the bot and replays it: the replay ends on the recorded run's closing
# line (levels won and lost, state hash). Then damaged copies of the recording, and the recording
# against other content, are each refused with their own message and exit status 1.
# Usage: cmake -DROLLPAINT=<executable> -DCONTENT=<content dir> -DWORK=<scratch dir> -DSEED=<n>
#              -DLEVELS=<n> -P ReplayRun.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(replay ${WORK}/run.rply)
execute_process(
  COMMAND ${ROLLPAINT} --headless --autoplay --seed ${SEED} --levels ${LEVELS} --frames 20000 --record ${replay}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT out MATCHES "(\\[Autoplay\\] won [0-9]+, lost [0-9]+, state hash [0-9a-f]+)")
  message(FATAL_ERROR "the recorded run failed (${status}):\n${out}${err}")
endif()
set(recorded "${CMAKE_MATCH_1}")
execute_process(COMMAND ${ROLLPAINT} --replay ${replay} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT out MATCHES "(\\[Autoplay\\] won [0-9]+, lost [0-9]+, state hash [0-9a-f]+)")
  message(FATAL_ERROR "the replay failed (${status}):\n${out}${err}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL recorded)
  message(FATAL_ERROR "the replay ended otherwise than the recorded run:\n  recorded: ${recorded}\n  replayed: ${CMAKE_MATCH_1}")
endif()
file(SIZE ${replay} size)
message(STATUS "${recorded}, recorded and replayed; the replay is ${size} bytes")

# The damaged copies: each a shell command that makes FILE from the recording ($1).
math(EXPR half "${size} / 2")
math(EXPR last "${size} - 1")
execute_process(COMMAND od -An -tu1 -j ${half} -N1 ${replay} OUTPUT_VARIABLE byte)
string(STRIP "${byte}" byte)
math(EXPR flipped "${byte} ^ 255" OUTPUT_FORMAT DECIMAL)
math(EXPR o2 "${flipped} / 64")
math(EXPR o1 "(${flipped} / 8) % 8")
math(EXPR o0 "${flipped} % 8")
set(cases
    "empty#: > \"$2\"#the file is empty"
    "cut_in_the_preamble#head -c 7 \"$1\" > \"$2\"#truncated"
    "cut_in_the_header#head -c 40 \"$1\" > \"$2\"#truncated"
    "cut_in_half#head -c ${half} \"$1\" > \"$2\"#truncated"
    "cut_in_the_checksum#head -c ${last} \"$1\" > \"$2\"#truncated"
    "flipped_byte#cp \"$1\" \"$2\" && printf '\\${o2}${o1}${o0}' | dd of=\"$2\" bs=1 seek=${half} conv=notrunc 2>/dev/null#bad checksum"
    "future_version#cp \"$1\" \"$2\" && printf '\\002' | dd of=\"$2\" bs=1 seek=4 conv=notrunc 2>/dev/null#replay format version 2, this game reads version 1"
    "not_a_replay#printf 'GIF89a and so on' > \"$2\"#not a replay"
    "missing#rm -f \"$2\"#no such file")
foreach(case IN LISTS cases)
  string(REPLACE "#" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 make)
  list(GET case 2 message)
  set(damaged ${WORK}/${name}.rply)
  execute_process(COMMAND sh -c "${make}" sh ${replay} ${damaged} RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "${name}: cannot make the damaged copy")
  endif()
  execute_process(COMMAND ${ROLLPAINT} --replay ${damaged} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  string(FIND "${err}" "${message}" at)
  string(FIND "${err}" "${damaged}" named)
  if(NOT status EQUAL 1 OR at LESS 0 OR named LESS 0)
    message(FATAL_ERROR "${name}: want exit 1 and \"${message}\" naming the file, got ${status}:\n${out}${err}")
  endif()
  message(STATUS "${name}: ${err}")
endforeach()

# The recording against a copy of the content with one file changed.
file(COPY ${CONTENT}/ DESTINATION ${WORK}/content)
file(APPEND ${WORK}/content/Scene.json "\n")
execute_process(COMMAND ${ROLLPAINT} --replay ${replay} --content ${WORK}/content
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 1 OR NOT err MATCHES "recorded with other content: content hash [0-9a-f]+, this content's is [0-9a-f]+")
  message(FATAL_ERROR "other content: want exit 1 and the two content hashes, got ${status}:\n${out}${err}")
endif()
message(STATUS "other content: ${err}")
file(REMOVE_RECURSE ${WORK})
