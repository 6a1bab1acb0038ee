# The particle plist reader.
starpop_add_fuzzer(particle_plist ${CMAKE_CURRENT_LIST_DIR}/fx/ParticlePlistFuzz.cpp)
