list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/EventDispatcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EventListenerPhysicsContact.cpp
)
