list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Animation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnimationCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnimationFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageDecoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageResampler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PendingLoads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlistReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoftwareRaster.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Sprite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpriteFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpriteFrameCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpriteSheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Texture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextureCache.cpp
  # Animate lives with the actions but is built with the rendering it drives.
  ${CMAKE_CURRENT_LIST_DIR}/../actions/Animate.cpp
)
