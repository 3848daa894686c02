# The port's sources: the page's bridge and what runs over it. The page is
# built as a unity build (scripts/web): names local to a file differ from
# those of the port's other files.
set(port_sources
  page_bridge.cpp terminal_device.cpp argument_text.cpp file_calls.cpp printer_calls.cpp serial_calls.cpp signals.cpp clock.cpp
  tone_output.cpp typed_bytes.cpp)
list(TRANSFORM port_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
target_sources(platform PRIVATE ${port_sources})
# The page's build: the library lacks std::source_location and std::bit_cast,
# exceptions must be asked for, and the programs wait for keys and the beep
# by handing the page its turn (Asyncify), so they are built as modules the
# page starts. Built for speed, which here is smaller too: -O3 inlines the
# small functions into their callers, so Asyncify instruments fewer of them,
# and the screen module came out at 80 KB on the wire against -Oz's 85 KB,
# while a long plan's own time in the page fell from 6.6 s to 2.6 s (the
# console's scrolls, copied cell by cell at -Oz).
target_include_directories(platform BEFORE PUBLIC ${PROJECT_SOURCE_DIR}/platform/compat)
target_compile_options(platform PUBLIC -fexceptions -O3)

# Asyncify instruments only the functions that can be on the stack when the
# run hands the page its turn (the key wait, the clock's sleep, the turn
# between frames): those of waiting_functions.txt. Without the list every
# function that calls through a pointer or may throw is, the C and C++
# libraries' included, and the modules are half as large again. The list
# takes all of the system's own functions (and the library's templates over
# its types, such as std::function's call) rather than the stacks seen to
# wait, which change with inlining and missed a path of "CONS:". A name is
# as the module's name section spells it (link with --profiling-funcs to see
# them); `*` matches any run of characters. FLIGHTPLAN_WEB_WAITS_LIST=OFF
# instruments everything.
option(FLIGHTPLAN_WEB_WAITS_LIST "Asyncify only the functions that wait" ON)
set(asyncify -sASYNCIFY)
if(FLIGHTPLAN_WEB_WAITS_LIST)
  # Named by its content, so that a changed list links the modules anew.
  file(SHA256 ${CMAKE_CURRENT_LIST_DIR}/waiting_functions.txt waits_hash)
  string(SUBSTRING ${waits_hash} 0 12 waits_hash)
  set(waits ${CMAKE_BINARY_DIR}/asyncify-only-${waits_hash}.txt)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/waiting_functions.txt ${waits} COPYONLY)
  list(APPEND asyncify -sASYNCIFY_ONLY=@${waits})
endif()
target_link_options(platform PUBLIC -fexceptions -O3 ${asyncify} -sASYNCIFY_STACK_SIZE=65536
  -sMODULARIZE=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sINVOKE_RUN=0
  -sEXPORTED_RUNTIME_METHODS=callMain,Asyncify -sEXPORT_NAME=createProgram -sENVIRONMENT=web)
