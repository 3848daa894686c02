# 32-bit x86: floating-point sums in the x87's 80-bit registers.
set(FLIGHTPLAN_TRIPLE i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(FLIGHTPLAN_QEMU qemu-i386)
set(FLIGHTPLAN_LOADER ld-linux.so.2)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)

# An x86-64 kernel that runs 32-bit x86 programs runs the tests and the
# programs itself, without the emulator: that is the real instruction set on
# the real x87, more faithful than qemu-i386 (which loses the x87's registers
# when it delivers a signal) and many times faster. Decided once, at the first
# configure, by running the target's loader; -DFLIGHTPLAN_I686_NATIVE=OFF
# keeps qemu-i386.
if(NOT DEFINED FLIGHTPLAN_I686_NATIVE)
  execute_process(COMMAND ${sysroot}/lib/${FLIGHTPLAN_LOADER} --version
    RESULT_VARIABLE loader_status OUTPUT_QUIET ERROR_QUIET)
  set(native OFF)
  if(loader_status EQUAL 0)
    set(native ON)
  endif()
  set(FLIGHTPLAN_I686_NATIVE ${native} CACHE BOOL "Run the i686 tests and programs without qemu-i386 (this kernel runs them)")
endif()
if(FLIGHTPLAN_I686_NATIVE)
  unset(CMAKE_CROSSCOMPILING_EMULATOR)
endif()
