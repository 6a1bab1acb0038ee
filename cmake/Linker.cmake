# lld (scripts/setup-deps installs it) links the large test, tool and fuzz binaries in a
# fraction of the default linker's time; every build type links several of them.
option(STARPOP_LLD "Link with lld when it is installed" ON)
if(STARPOP_LLD AND NOT ANDROID AND NOT CMAKE_CROSSCOMPILING)
  find_program(STARPOP_LLD_PROGRAM ld.lld)
  if(STARPOP_LLD_PROGRAM)
    add_link_options(-fuse-ld=lld)
  else()
    message(STATUS "ld.lld not found: linking with the compiler's default linker")
  endif()
endif()
