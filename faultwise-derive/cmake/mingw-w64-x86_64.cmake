# Cross-compiles for 64-bit Windows with MinGW-w64's GCC (Debian: g++-mingw-w64-x86-64-posix),
# and runs what it builds under Wine (Debian: wine64), so that CTest runs the tests as on Windows:
#   cmake -S faultwise-derive -B target/cpp-mingw \
#     --toolchain faultwise-derive/cmake/mingw-w64-x86_64.cmake -DGTest_DIR=...
# GoogleTest must be built with this toolchain too (scripts/test.sh builds it from Debian's
# sources): the host's is a Linux library.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)

# Libraries and packages of the target only: the host's are Linux builds.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime, libgcc and winpthread linked in, so that a program runs without MinGW's DLLs
# beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Wine's 64-bit loader, which Debian keeps off PATH. Its prefix (its C: drive and registry) is
# made on the first run, in the build directory unless FAULTWISE_WINEPREFIX names one; without
# mscoree and mshtml Wine does not try to install .NET and a browser engine into it.
find_program(FAULTWISE_WINE wine64 PATHS /usr/lib/wine)
if(FAULTWISE_WINE)
  if(NOT FAULTWISE_WINEPREFIX)
    set(FAULTWISE_WINEPREFIX ${CMAKE_BINARY_DIR}/wine)
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${FAULTWISE_WINEPREFIX} WINEDEBUG=-all
      WINEDLLOVERRIDES=mscoree,mshtml= ${FAULTWISE_WINE})
endif()
