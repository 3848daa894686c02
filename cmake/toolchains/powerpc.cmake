# 32-bit PowerPC: big-endian, 64-bit atomics only through libatomic.
set(FLIGHTPLAN_TRIPLE powerpc-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR ppc)
set(FLIGHTPLAN_QEMU qemu-ppc)
set(FLIGHTPLAN_LOADER ld.so.1)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
