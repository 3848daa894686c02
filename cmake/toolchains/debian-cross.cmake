# Shared part of the toolchain files for Debian's cross compilers: the file
# that includes this one sets FLIGHTPLAN_TRIPLE (the compiler's prefix),
# CMAKE_SYSTEM_PROCESSOR and FLIGHTPLAN_QEMU (the qemu-user program for it).
# Tests and the programs they start run under that emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${FLIGHTPLAN_TRIPLE}-g++)
set(CMAKE_C_COMPILER ${FLIGHTPLAN_TRIPLE}-gcc)  # GoogleTest's project asks for C too

# The target's libraries and headers are those of Debian's cross packages;
# programs used while building are the build machine's own.
set(CMAKE_FIND_ROOT_PATH /usr/${FLIGHTPLAN_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${FLIGHTPLAN_QEMU} -L /usr/${FLIGHTPLAN_TRIPLE})
