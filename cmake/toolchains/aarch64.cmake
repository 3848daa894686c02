# 64-bit Arm: long double is not the 80-bit format, so the software engine runs.
set(FLIGHTPLAN_TRIPLE aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(FLIGHTPLAN_QEMU qemu-aarch64)
set(FLIGHTPLAN_LOADER ld-linux-aarch64.so.1)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
