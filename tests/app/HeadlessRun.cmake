# Runs the game binary the way a tester would and checks what it leaves behind:
#   starpop --headless --frames 120 --screenshot FILE --seed N
# gives a real PNG of the 1080 x 1920 frame; the same seed gives the same picture; the first
# frame (the loading screen) differs from the one two seconds later (the main page); an unknown
# option ends with the usage and exit code 2.
# Called with -DSTARPOP=<binary> -DWORK_DIR=<scratch folder>.
# A cross build adds -DEMULATOR=<the program that runs its binaries>.

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

function(run_headless seed frames png)
  execute_process(
    COMMAND ${EMULATOR} "${STARPOP}" --headless --frames ${frames} --screenshot "${png}" --seed ${seed}
            --data "${WORK_DIR}/data"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "starpop --seed ${seed} exited with ${rc}\n${out}\n${err}")
  endif()
  if(NOT EXISTS "${png}")
    message(FATAL_ERROR "no screenshot at ${png}\n${err}")
  endif()
  file(READ "${png}" signature LIMIT 8 HEX)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${png} is not a PNG (starts with ${signature})")
  endif()
  # IHDR: width and height, big-endian, right after the signature and chunk header.
  file(READ "${png}" size OFFSET 16 LIMIT 8 HEX)
  if(NOT size STREQUAL "0000043800000780")
    message(FATAL_ERROR "${png} is not 1080 x 1920 (IHDR size ${size})")
  endif()
endfunction()

run_headless(1 120 "${WORK_DIR}/seed1-a.png")
run_headless(1 120 "${WORK_DIR}/seed1-b.png")
run_headless(1 1 "${WORK_DIR}/first-frame.png")
file(SHA256 "${WORK_DIR}/seed1-a.png" a)
file(SHA256 "${WORK_DIR}/seed1-b.png" b)
file(SHA256 "${WORK_DIR}/first-frame.png" c)
if(NOT a STREQUAL b)
  message(FATAL_ERROR "two headless runs with --seed 1 drew different pictures")
endif()
if(a STREQUAL c)
  message(FATAL_ERROR "the first frame and the one two seconds later are the same picture: "
                      "the loading screen never gave way to the main page")
endif()

execute_process(COMMAND ${EMULATOR} "${STARPOP}" --no-such-option RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "an unknown option should exit with 2, got ${rc}")
endif()
if(NOT err MATCHES "--no-such-option" OR NOT err MATCHES "usage:")
  message(FATAL_ERROR "an unknown option should name it and show the usage:\n${err}")
endif()

execute_process(COMMAND ${EMULATOR} "${STARPOP}" --help RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "--screenshot")
  message(FATAL_ERROR "--help should print the usage and exit with 0 (got ${rc})")
endif()
