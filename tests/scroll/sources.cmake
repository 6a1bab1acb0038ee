list(APPEND STARPOP_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/FloatingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PortalTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenshotTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScrollFixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScrollLevelTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WinLoseTest.cpp
)
