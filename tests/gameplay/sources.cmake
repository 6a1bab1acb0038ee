list(APPEND STARPOP_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/GameplayFixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HelloWorldSetUpTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FiringTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SnappingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MatchGroupTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FallingEffectTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShotPlayTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShotLandingTest.cpp
)
