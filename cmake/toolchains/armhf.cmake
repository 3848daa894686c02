# 32-bit Arm with hardware floating point.
set(FLIGHTPLAN_TRIPLE arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(FLIGHTPLAN_QEMU qemu-arm)
set(FLIGHTPLAN_LOADER ld-linux-armhf.so.3)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
