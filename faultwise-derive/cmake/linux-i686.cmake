# Builds for 32-bit x86 Linux on a 64-bit one with GCC's -m32 (Debian: g++-multilib), where
# size_t, pointers and long are 32 bits:
#   cmake -S faultwise-derive -B target/cpp-m32 \
#     --toolchain faultwise-derive/cmake/linux-i686.cmake -DGTest_DIR=...
# GoogleTest must be built with this toolchain too (scripts/test.sh builds it from Debian's
# sources): the host's is a 64-bit library.
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
