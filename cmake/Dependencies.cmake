# Every library here is a Debian package installed by scripts/setup-deps.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
# The engine links these three by neutral names, which the Android build gives its own.
foreach(_lib SDL2 SDL2_IMAGE SDL2_MIXER)
  string(TOLOWER ${_lib} _name)
  add_library(starpop::${_name} INTERFACE IMPORTED)
  target_link_libraries(starpop::${_name} INTERFACE PkgConfig::${_lib})
endforeach()
find_package(pugixml REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)

# Chipmunk ships neither a CMake config nor a pkg-config file.
find_path(CHIPMUNK_INCLUDE_DIR chipmunk/chipmunk.h REQUIRED)
find_library(CHIPMUNK_LIBRARY NAMES chipmunk REQUIRED)
add_library(chipmunk::chipmunk UNKNOWN IMPORTED)
set_target_properties(chipmunk::chipmunk PROPERTIES
  IMPORTED_LOCATION "${CHIPMUNK_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${CHIPMUNK_INCLUDE_DIR}")
target_link_libraries(chipmunk::chipmunk INTERFACE m)

if(STARPOP_BUILD_TESTS)
  find_package(GTest REQUIRED)
  find_package(benchmark REQUIRED)
endif()
