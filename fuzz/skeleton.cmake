# The skeletal rig's two files: skeleton JSON and the text atlas. As for the particle reader,
# the readers' sources are compiled into the targets so the fuzzer sees their coverage.
set(_skeleton_sources
  ${PROJECT_SOURCE_DIR}/engine/skeleton/Skeleton.cpp
  ${PROJECT_SOURCE_DIR}/engine/skeleton/SkeletonAnimation.cpp
  ${PROJECT_SOURCE_DIR}/engine/skeleton/SkeletonAtlas.cpp
  ${PROJECT_SOURCE_DIR}/engine/skeleton/SkeletonData.cpp)
starpop_add_fuzzer(skeleton_json ${CMAKE_CURRENT_LIST_DIR}/skeleton/SkeletonJsonFuzz.cpp)
target_sources(skeleton_json_fuzz PRIVATE ${_skeleton_sources})
starpop_add_fuzzer(skeleton_atlas ${CMAKE_CURRENT_LIST_DIR}/skeleton/SkeletonAtlasFuzz.cpp)
target_sources(skeleton_atlas_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/engine/skeleton/SkeletonAtlas.cpp)
