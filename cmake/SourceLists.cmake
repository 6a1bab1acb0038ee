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
