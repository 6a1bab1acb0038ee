list(APPEND STARPOP_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/FirstMinuteScreenshotTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenShapesTest.cpp
)
