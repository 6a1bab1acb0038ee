# The replay file reader.
starpop_add_fuzzer(replay_file ${CMAKE_CURRENT_LIST_DIR}/replay/ReplayFileFuzz.cpp)
