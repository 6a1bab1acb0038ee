# The replay file reader. Its source is compiled into the target as well, so that it carries the
# fuzzer's coverage instrumentation (the copy in the game library does not).
starpop_add_fuzzer(replay_file ${CMAKE_CURRENT_LIST_DIR}/replay/ReplayFileFuzz.cpp)
target_sources(replay_file_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/src/app/Replay.cpp)
