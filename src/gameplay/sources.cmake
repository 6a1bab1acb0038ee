list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/HelloWorld.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HelloWorldProgress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RotateLevel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScrollLevel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShotLanding.cpp
)
