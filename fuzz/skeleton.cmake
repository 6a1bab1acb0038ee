# The skeletal rig's two files: skeleton JSON and the text atlas.
starpop_add_fuzzer(skeleton_json ${CMAKE_CURRENT_LIST_DIR}/skeleton/SkeletonJsonFuzz.cpp)
starpop_add_fuzzer(skeleton_atlas ${CMAKE_CURRENT_LIST_DIR}/skeleton/SkeletonAtlasFuzz.cpp)
