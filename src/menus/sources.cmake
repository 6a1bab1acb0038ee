list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/GameOverPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainPageMotion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MenuScreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlanetPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgressStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WinLoose.cpp
)
