# Copies the content folder, breaks one optional item in the copy and plays the game headless on
# it with the bot: the game exits 0, levels start, and the break is logged as one error naming
# its file. A FIFO in the copy must be refused, not waited on (the run has a time limit).
# Usage: cmake -DROLLPAINT=<executable> [-DEMULATOR=<runner>] -DCONTENT=<content folder>
#              -DWORK=<scratch folder> -DBREAK=<cut|remove|fifo> -DITEM=<file under content>
#              -P BrokenContentRun.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${CONTENT}/" DESTINATION "${WORK}/content")
set(target "${WORK}/content/${ITEM}")
if(BREAK STREQUAL "cut")
  # Keeps the header and half the samples: the data chunk claims more bytes than follow it.
  file(SIZE "${target}" size)
  math(EXPR keep "${size} / 2")
  file(READ "${target}" bytes LIMIT ${keep} HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${bytes}")
  execute_process(COMMAND printf "${escaped}" OUTPUT_FILE "${target}" RESULT_VARIABLE cut)
  file(SIZE "${target}" cutSize)
  if(NOT cut EQUAL 0 OR NOT cutSize EQUAL keep)
    message(FATAL_ERROR "could not cut ${target} to ${keep} bytes (${cutSize})")
  endif()
elseif(BREAK STREQUAL "remove")
  file(REMOVE "${target}")
elseif(BREAK STREQUAL "fifo")
  file(REMOVE "${target}")
  execute_process(COMMAND mkfifo "${target}" RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "mkfifo ${target} failed")
  endif()
else()
  message(FATAL_ERROR "unknown BREAK ${BREAK}")
endif()
execute_process(
  COMMAND ${EMULATOR} ${ROLLPAINT} --headless --autoplay --seed 3 --frames 900 --content "${WORK}/content"
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT 120)
# Semicolons would split the lines found below into list items.
string(REPLACE ";" "," all "${out}${err}")
file(REMOVE_RECURSE "${WORK}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${BREAK} ${ITEM}: the game exited with ${status}:\n${all}")
endif()
string(REGEX MATCHALL "(^|\n)E [^\n]*" errors "${all}")
list(LENGTH errors errorCount)
if(NOT errorCount EQUAL 1)
  message(FATAL_ERROR "${BREAK} ${ITEM}: expected one error, logged ${errorCount}:\n${all}")
endif()
string(FIND "${errors}" "${ITEM}" named)
if(named EQUAL -1)
  message(FATAL_ERROR "${BREAK} ${ITEM}: the error does not name the file:\n${errors}")
endif()
if(NOT all MATCHES "\\[Presenter\\] Start Level")
  message(FATAL_ERROR "${BREAK} ${ITEM}: no level started:\n${all}")
endif()
message(STATUS "${BREAK} ${ITEM}:${errors}")
