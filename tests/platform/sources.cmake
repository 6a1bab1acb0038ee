list(APPEND STARPOP_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ApplicationTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClockTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileUtilsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameHarnessTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RandomTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserDefaultTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewTest.cpp
)
