# The bitmap-font description reader, with a label laid out in every font it accepts.
starpop_add_fuzzer(bitmap_font ${CMAKE_CURRENT_LIST_DIR}/ui/BitmapFontFuzz.cpp)
