list(APPEND STARPOP_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ActionTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeLifecycleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SchedulerTimingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TouchDispatchTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransformTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewFitTest.cpp
)
