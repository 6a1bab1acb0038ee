list(APPEND STARPOP_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/GeneratedEffectsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParticleSystemTest.cpp
)
