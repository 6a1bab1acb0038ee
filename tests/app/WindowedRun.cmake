# Plays the game in a real window on a virtual X display for 30 frames and checks the
# screenshot of the last one: a PNG the size of the window.
# Called with -DXVFB_RUN=<xvfb-run> -DSTARPOP=<binary> -DWORK_DIR=<scratch folder>.

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(png "${WORK_DIR}/window.png")
execute_process(
  COMMAND "${XVFB_RUN}" -a -s "-screen 0 1280x1024x24"
          "${STARPOP}" --window 540x960 --frames 30 --screenshot "${png}" --seed 1
          --data "${WORK_DIR}/data"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "windowed starpop exited with ${rc}\n${out}\n${err}")
endif()
if(NOT EXISTS "${png}")
  message(FATAL_ERROR "no screenshot from the window\n${err}")
endif()
file(READ "${png}" signature LIMIT 8 HEX)
file(READ "${png}" size OFFSET 16 LIMIT 8 HEX)
if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT size STREQUAL "0000021c000003c0")
  message(FATAL_ERROR "${png} is not a 540 x 960 PNG (${signature}, ${size})")
endif()
