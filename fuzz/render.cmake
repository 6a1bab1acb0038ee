# The rendering layer's file parsers: sprite-sheet and animation property lists.
starpop_add_fuzzer(sprite_sheet ${CMAKE_CURRENT_LIST_DIR}/render/SpriteSheetFuzz.cpp)
starpop_add_fuzzer(animation_plist ${CMAKE_CURRENT_LIST_DIR}/render/AnimationPlistFuzz.cpp)
