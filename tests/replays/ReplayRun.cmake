# Runs the game binary on a replay the way a tester would:
#   starpop --headless --replay FILE
# plays to the recorded result (the log says "as recorded"); a damaged file and a missing file
# each end the run with exit code 1 and one line naming the file.
# Called with -DSTARPOP=<binary> -DREPLAY=<golden replay> -DWORK_DIR=<scratch folder>.
# A cross build adds -DEMULATOR=<the program that runs its binaries>.

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

execute_process(
  COMMAND ${EMULATOR} "${STARPOP}" --headless --replay "${REPLAY}" --data "${WORK_DIR}/data"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "starpop --replay ${REPLAY} exited with ${rc}\n${out}\n${err}")
endif()
if(NOT err MATCHES "as recorded")
  message(FATAL_ERROR "the replay of ${REPLAY} did not end as recorded\n${err}")
endif()

# The same session with another recorded score: it plays to its end, and the exit code says
# that it ended otherwise.
file(READ "${REPLAY}" golden)
string(REGEX REPLACE "\"score\": *[0-9]+" "\"score\": 1" tampered "${golden}")
file(WRITE "${WORK_DIR}/tampered.json" "${tampered}")
execute_process(
  COMMAND ${EMULATOR} "${STARPOP}" --headless --replay "${WORK_DIR}/tampered.json" --data "${WORK_DIR}/data"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 3)
  message(FATAL_ERROR "a replay that ends otherwise exited with ${rc}, not 3\n${out}\n${err}")
endif()
if(NOT err MATCHES "ended differently")
  message(FATAL_ERROR "a replay that ends otherwise did not say so\n${err}")
endif()

file(WRITE "${WORK_DIR}/damaged.json" "{\"format\": \"starpop-replay\", \"version\": 1, \"seed\":")
foreach(bad "${WORK_DIR}/damaged.json" "${WORK_DIR}/missing.json")
  execute_process(
    COMMAND ${EMULATOR} "${STARPOP}" --headless --replay "${bad}" --data "${WORK_DIR}/data"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "starpop --replay ${bad} exited with ${rc}, not 1\n${out}\n${err}")
  endif()
  if(NOT err MATCHES "${bad}")
    message(FATAL_ERROR "starpop --replay ${bad} did not name the file\n${err}")
  endif()
endforeach()
