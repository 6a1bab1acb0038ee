list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BombExlodeEffect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BubbleExplode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CageBubbleExplode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EffectSupport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FallingEffect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GearEffect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HiddenBubbleExplode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LazyBubbleEffect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelTargetCountEffect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReaperCageExplode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReaperRotateEffect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RowElimanator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScoreEffect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WoodBubbleEffect.cpp
)
