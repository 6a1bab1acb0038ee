# The board's file parsers: level files and the physics body file. The parser sources are
# compiled into each target as well, so that they carry the fuzzer's coverage instrumentation
# (the copies in the game library do not).
starpop_add_fuzzer(level_reader ${CMAKE_CURRENT_LIST_DIR}/board/LevelReaderFuzz.cpp)
target_sources(level_reader_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/src/board/LevelReadFromJson.cpp)

starpop_add_fuzzer(body_file ${CMAKE_CURRENT_LIST_DIR}/board/BodyFileFuzz.cpp)
target_sources(body_file_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/src/board/MyBodyParser.cpp)
