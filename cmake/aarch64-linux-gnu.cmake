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

# The cross compiler's own C and C++ run-time libraries live under
# /usr/aarch64-linux-gnu, so the emulator looks there first; the rest of the
# arm64 libraries it finds in the multiarch folders.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)
