list(APPEND STARPOP_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DamagedAssetsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DamagedSettingsTest.cpp
)

# The game binary itself, run headless over damaged asset folders.
add_test(NAME StarpopDamagedAssetsRun
         COMMAND ${CMAKE_COMMAND} -DSTARPOP=$<TARGET_FILE:starpop> "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}" -DASSETS=${STARPOP_ASSET_DIR}
                 -DWORK_DIR=${CMAKE_BINARY_DIR}/tests/robustness-run
                 -P ${CMAKE_CURRENT_LIST_DIR}/DamagedHeadlessRun.cmake)
set_tests_properties(StarpopDamagedAssetsRun PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy"
  TIMEOUT 300)
