list(APPEND STARPOP_BENCH_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/LevelFrameBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RasterBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RenderBench.cpp
)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/LevelFrameBench.cpp PROPERTIES
  COMPILE_DEFINITIONS "STARPOP_BENCH_REPLAY=\"${PROJECT_SOURCE_DIR}/tests/replays/level1.json\"")
