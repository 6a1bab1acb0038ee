# starpop_include_areas(<folder> <area>...): includes <folder>/<area>/sources.cmake for each area,
# in the order given. A sources.cmake under <folder> whose area is not listed stops the
# configure, so a new folder cannot be left out of the build unnoticed; a listed area without
# one stops it too (include fails).
macro(starpop_include_areas folder)
  set(_starpop_areas ${ARGN})
  foreach(_starpop_area IN LISTS _starpop_areas)
    include(${folder}/${_starpop_area}/sources.cmake)
  endforeach()
  file(GLOB _starpop_lists RELATIVE ${folder} ${folder}/*/sources.cmake)
  foreach(_starpop_list IN LISTS _starpop_lists)
    get_filename_component(_starpop_area ${_starpop_list} DIRECTORY)
    if(NOT _starpop_area IN_LIST _starpop_areas)
      message(FATAL_ERROR "${folder}/${_starpop_list} is not in the list of areas in "
                          "${CMAKE_CURRENT_LIST_FILE}: add \"${_starpop_area}\" there")
    endif()
  endforeach()
endmacro()

# starpop_unity_by_folder(<target> <folder> [ALONE <file>...]): the target's sources compile one
# unit per sub-folder of <folder>, so the headers a folder's files share are parsed once; on a
# two-core machine that is a third of the build. Grouped by folder, a new file changes only its
# own folder's unit. A file whose file-local names clash with a neighbour's is listed after
# ALONE (relative to <folder>) and compiles alone. STARPOP_UNITY=OFF compiles every file alone.
option(STARPOP_UNITY "Compile each source folder of the engine, the game and the tests as one unit" ON)
# INSTALLED marks a library of the installed game: a sanitizer build compiles it file by file,
# because AddressSanitizer writes each unit's file name into the binary, and a unity unit's
# lies in the build tree, which the installed game must not name (scripts/check-package).
function(starpop_unity_by_folder target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "INSTALLED" "" "ALONE")
  if(NOT STARPOP_UNITY OR (arg_INSTALLED AND STARPOP_SANITIZE))
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # GCC warns of a class whose base lies in an anonymous namespace when the class is defined
  # outside the main file (a test fixture's tests, say); in a unity build every file is.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH rel ${folder} ${source})
    get_filename_component(area ${rel} DIRECTORY)
    if(area AND NOT rel IN_LIST arg_ALONE)
      set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${target}_${area})
    endif()
  endforeach()
endfunction()
