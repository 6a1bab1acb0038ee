# The board's file parsers: level files and the physics body file.
starpop_add_fuzzer(level_reader ${CMAKE_CURRENT_LIST_DIR}/board/LevelReaderFuzz.cpp)
starpop_add_fuzzer(body_file ${CMAKE_CURRENT_LIST_DIR}/board/BodyFileFuzz.cpp)
