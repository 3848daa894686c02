# Shared part of the toolchain files for Debian's cross compilers: the file
# that includes this one sets FLIGHTPLAN_TRIPLE (the compiler's prefix),
# CMAKE_SYSTEM_PROCESSOR, FLIGHTPLAN_LOADER (the target's dynamic loader) and
# FLIGHTPLAN_QEMU (the qemu-user program for it). Tests and the programs they
# start run under that emulator, unless the including file unsets it after
# (i686.cmake, where this machine may run them itself).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${FLIGHTPLAN_TRIPLE}-g++)
set(CMAKE_C_COMPILER ${FLIGHTPLAN_TRIPLE}-gcc)  # GoogleTest's project asks for C too

# The target's libraries and headers are those of Debian's cross packages;
# programs used while building are the build machine's own.
set(sysroot /usr/${FLIGHTPLAN_TRIPLE})
set(CMAKE_FIND_ROOT_PATH ${sysroot})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Executables name the loader and the libraries where Debian's cross packages
# put them, so qemu-user needs no -L: its path translation there leaves a
# forked child of a dynamically linked i686 program spinning for ever.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--dynamic-linker=${sysroot}/lib/${FLIGHTPLAN_LOADER} -Wl,-rpath,${sysroot}/lib")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-Wl,-rpath,${sysroot}/lib")
set(CMAKE_CROSSCOMPILING_EMULATOR ${FLIGHTPLAN_QEMU})
