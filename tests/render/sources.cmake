list(APPEND STARPOP_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AnimationTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BatchReorderTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrameSkipTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameAssetsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeptPicturesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelBatchingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RendererTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoftwareRasterTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpriteSheetTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpriteTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextureHeaderTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextureMemoryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextureScreenSizeTest.cpp
)
