list(APPEND STARPOP_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/GeneratedRigsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SkeletonAnimationTest.cpp
)
