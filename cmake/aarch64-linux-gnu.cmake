# Cross build for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu:
# make arm64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The unit tests run under qemu's user-mode emulator.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
# A static binary: it runs on any ARM64 Linux, phones included.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
