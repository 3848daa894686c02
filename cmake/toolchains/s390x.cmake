# IBM Z: big-endian, 64-bit.
set(FLIGHTPLAN_TRIPLE s390x-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(FLIGHTPLAN_QEMU qemu-s390x)
set(FLIGHTPLAN_LOADER ld64.so.1)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
