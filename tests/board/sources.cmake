list(APPEND STARPOP_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BoardFixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BoardPreviewTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BoardRulesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BoardServicesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BubbleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GridGeometryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelReadFromJsonTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MyBodyParserTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MyGameSceneBuildTest.cpp
)
