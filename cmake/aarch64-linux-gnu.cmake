# Cross build for 64-bit ARM (Android's processors) with Debian's cross compiler and the
# arm64 multiarch libraries (scripts/setup-deps --cross-arm64). Binaries run under qemu-user,
# so the asset generator and the tests run at build and test time as on a native machine.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")
# Libraries and headers of the target only; programs (ninja, pkg-config) of the build machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")  # a note on an ABI change of GCC 10, nothing to act on
