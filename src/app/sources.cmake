list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AppVisibleGameFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameApp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameOptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostCalls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Loading.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Replay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReplaySession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenBackground.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenFlow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundManager.cpp
)
