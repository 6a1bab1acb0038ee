list(APPEND STARPOP_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SoundIdTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AssetCatalogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameAppTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameOptionsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostCallsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LoadingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundManagerTest.cpp
)

# The game binary itself, run headless as a tester would.
add_test(NAME StarpopHeadlessRun
         COMMAND ${CMAKE_COMMAND} -DSTARPOP=$<TARGET_FILE:starpop> "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
                 -DWORK_DIR=${CMAKE_BINARY_DIR}/tests/headless-run
                 -P ${CMAKE_CURRENT_LIST_DIR}/HeadlessRun.cmake)
set_tests_properties(StarpopHeadlessRun PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy"
  TIMEOUT 300)

# The same in a real window, on a virtual X display, where one is available.
find_program(STARPOP_XVFB_RUN xvfb-run)
if(STARPOP_XVFB_RUN AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME StarpopWindowedRun
           COMMAND ${CMAKE_COMMAND} -DXVFB_RUN=${STARPOP_XVFB_RUN} -DSTARPOP=$<TARGET_FILE:starpop>
                   -DWORK_DIR=${CMAKE_BINARY_DIR}/tests/windowed-run
                   -P ${CMAKE_CURRENT_LIST_DIR}/WindowedRun.cmake)
  # The system's GL and D-Bus libraries keep allocations to the end of the process, which the
  # leak checker reports; our own code is leak-checked by the headless run and the unit tests.
  set_tests_properties(StarpopWindowedRun PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=x11;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0"
    TIMEOUT 120)
endif()

# The game installed with `cmake --install` into an empty folder and run headless from there:
# it must take its assets from beside itself and draw level 1 as the build tree's game does.
# (.ci/run does the same over the Debian package.)
add_test(NAME StarpopInstalledRun
         COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/check-package --install ${CMAKE_BINARY_DIR})
string(JOIN " " _starpop_emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
set_tests_properties(StarpopInstalledRun PROPERTIES
  ENVIRONMENT "STARPOP_EMULATOR=${_starpop_emulator}"
  TIMEOUT 300)
