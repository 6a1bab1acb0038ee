# Project-wide compile flags. Warnings apply to our own targets through starpop_warnings.
add_library(starpop_warnings INTERFACE)
target_compile_options(starpop_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual
  -Wformat=2 -Wimplicit-fallthrough
  # GCC's null-dereference check does nothing at -O0 and, optimised, misfires inside
  # nlohmann/json's inlined iterators; clang's is reliable.
  $<$<CXX_COMPILER_ID:Clang>:-Wnull-dereference>
  # GCC 12 misreads libstdc++'s own string concatenation at -O3 as overlapping copies, and,
  # optimised, takes inlined std::string copies for out-of-bounds reads and writes and an engaged
  # std::optional for an uninitialised one (in the tests' table cases); at -O0 it checks none.
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>
  "$<$<AND:$<CXX_COMPILER_ID:GNU>,$<NOT:$<CONFIG:Debug>>>:-Wno-stringop-overflow;-Wno-stringop-overread;-Wno-array-bounds;-Wno-maybe-uninitialized>")
if(STARPOP_WERROR)
  target_compile_options(starpop_warnings INTERFACE -Werror)
endif()

if(STARPOP_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
