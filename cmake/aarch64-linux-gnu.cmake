# Cross build for arm64 on a Debian x86-64 machine:
#   cmake -S . -B build-aarch64 --toolchain cmake/aarch64-linux-gnu.cmake
# The compiler is Debian's g++-aarch64-linux-gnu, the libraries are the
# :arm64 packages in /usr/lib/aarch64-linux-gnu, and what is built runs under
# qemu-user (no binfmt registration: CMake and CTest call the emulator).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Libraries, headers and CMake packages come from the arm64 multiarch folders
# (CMAKE_LIBRARY_ARCHITECTURE), pkg-config reads only the arm64 .pc files;
# programs (tmux, man) are the host's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# The emulator takes the dynamic loader, the C library and libstdc++ from the
# arm64 packages (libc6:arm64, libstdc++6:arm64), like every other library.
# Not -L /usr/aarch64-linux-gnu: there the loader is the cross compiler's
# copy of another glibc release than the arm64 libc.so.6 that it then loads
# from the multiarch folder, and a fork in the emulated program hangs.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
