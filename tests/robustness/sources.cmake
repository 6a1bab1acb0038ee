list(APPEND STARPOP_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DamagedAssetsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DamagedSettingsTest.cpp
)
