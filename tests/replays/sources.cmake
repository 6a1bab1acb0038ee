list(APPEND STARPOP_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/GoldenReplayTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReplayFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReplaySessionTest.cpp
)

# The game binary plays a golden replay headless to the recorded result, and a damaged replay
# ends a headless run with exit code 1 and one line saying why.
add_test(NAME StarpopReplayRun
         COMMAND ${CMAKE_COMMAND} -DSTARPOP=$<TARGET_FILE:starpop> "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
                 -DREPLAY=${CMAKE_CURRENT_LIST_DIR}/level1.json
                 -DWORK_DIR=${CMAKE_BINARY_DIR}/tests/replay-run
                 -P ${CMAKE_CURRENT_LIST_DIR}/ReplayRun.cmake)
set_tests_properties(StarpopReplayRun PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy"
  TIMEOUT 300)
# The same for a rotating board.
add_test(NAME StarpopReplayRunRotating
         COMMAND ${CMAKE_COMMAND} -DSTARPOP=$<TARGET_FILE:starpop> "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
                 -DREPLAY=${CMAKE_CURRENT_LIST_DIR}/level14.json
                 -DWORK_DIR=${CMAKE_BINARY_DIR}/tests/replay-run-rotating
                 -P ${CMAKE_CURRENT_LIST_DIR}/ReplayRun.cmake)
set_tests_properties(StarpopReplayRunRotating PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy"
  TIMEOUT 300)
