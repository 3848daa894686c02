# 32-bit x86: floating-point sums in the x87's 80-bit registers.
set(FLIGHTPLAN_TRIPLE i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(FLIGHTPLAN_QEMU qemu-i386)
set(FLIGHTPLAN_LOADER ld-linux.so.2)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
