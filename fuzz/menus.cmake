# The stored progress text (stars and best scores of every level), as the planet page reads it.
starpop_add_fuzzer(progress_text ${CMAKE_CURRENT_LIST_DIR}/menus/ProgressTextFuzz.cpp)
