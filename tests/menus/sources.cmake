list(APPEND STARPOP_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/LevelWordTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainPageMotionTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MenuScreensTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MenuShapesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgressStoreTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WholeLoopTest.cpp
)
