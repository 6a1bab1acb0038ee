list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Action.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ActionManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EaseActions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InstantActions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IntervalActions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Repeat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RepeatForever.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Sequence.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Spawn.cpp
)
