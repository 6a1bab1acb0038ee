# Tests of the generated assets (tools/assetgen): manifest, determinism, formats, sounds.
list(APPEND STARPOP_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AssetTestSupport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AssetManifestTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AssetFormatTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AssetSoundTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundMeterTest.cpp
)
# The manifest test runs the tool itself and reads its declared list.
if(TARGET assetgen)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/AssetManifestTest.cpp PROPERTIES
    COMPILE_DEFINITIONS
      "STARPOP_ASSETGEN_EXE=\"$<TARGET_FILE:assetgen>\";STARPOP_ASSETGEN_OUTPUT_LIST=\"${STARPOP_ASSETGEN_OUTPUT_LIST}\";STARPOP_EMULATOR=\"${CMAKE_CROSSCOMPILING_EMULATOR}\"")
endif()
