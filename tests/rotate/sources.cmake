list(APPEND STARPOP_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/RotateFixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RotateLevelTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RotateScreenshotTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RotateStallTest.cpp
)
