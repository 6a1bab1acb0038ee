list(APPEND STARPOP_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BoardPicture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameSheets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayerSupport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogCapture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MenuDriver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundsPlayed.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StagedChild.cpp
)
