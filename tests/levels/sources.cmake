list(APPEND STARPOP_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BotPredictionTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelFilesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelSampleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoakTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WholeLevelTest.cpp
)
