# The particle plist reader. The fuzz flags reach only the target's own sources, so the
# reader's sources are compiled in again here to give the fuzzer their coverage.
starpop_add_fuzzer(particle_plist ${CMAKE_CURRENT_LIST_DIR}/fx/ParticlePlistFuzz.cpp)
target_sources(particle_plist_fuzz PRIVATE
  ${PROJECT_SOURCE_DIR}/engine/fx/ParticleConfig.cpp
  ${PROJECT_SOURCE_DIR}/engine/fx/ParticleSystem.cpp
  ${PROJECT_SOURCE_DIR}/engine/render/PlistReader.cpp)
target_link_libraries(particle_plist_fuzz PRIVATE pugixml::pugixml)
