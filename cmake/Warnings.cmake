# Project-wide compile flags. Warnings apply to our own targets through starpop_warnings.
add_library(starpop_warnings INTERFACE)
target_compile_options(starpop_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual
  -Wnull-dereference -Wformat=2 -Wimplicit-fallthrough)
if(STARPOP_WERROR)
  target_compile_options(starpop_warnings INTERFACE -Werror)
endif()

if(STARPOP_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
