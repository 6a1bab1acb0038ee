list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PhysicsBody.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhysicsContact.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhysicsContactPostSolve.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhysicsContactPreSolve.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhysicsShape.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhysicsShapeBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhysicsShapeCircle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhysicsShapeEdgeSegment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhysicsShapePolygon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhysicsWorld.cpp
)
