# The page's build: the library lacks std::source_location and std::bit_cast,
# exceptions must be asked for, and the programs wait for keys and the beep
# by handing the page its turn (Asyncify), so they are built as modules the
# page starts. Built for size: a phone fetches and compiles every byte.
target_include_directories(platform BEFORE PUBLIC ${PROJECT_SOURCE_DIR}/platform/compat)
target_compile_options(platform PUBLIC -fexceptions -Oz)

# Asyncify instruments only the functions that can be on the stack when the
# run hands the page its turn (the key wait, the clock's sleep, the turn
# between frames), listed in waiting_functions.txt: without the list every
# function that calls through a pointer or may throw is, and the modules are
# twice the size and slower. A name is as the module's name section spells
# it after inlining at -Oz (link with --profiling-funcs to see them, and take
# the stacks at each emscripten_sleep); `*` matches any run of characters.
# FLIGHTPLAN_WEB_WAITS_LIST=OFF instruments everything.
option(FLIGHTPLAN_WEB_WAITS_LIST "Asyncify only the functions that wait" ON)
set(asyncify -sASYNCIFY)
if(FLIGHTPLAN_WEB_WAITS_LIST)
  list(APPEND asyncify -sASYNCIFY_ONLY=@${CMAKE_CURRENT_LIST_DIR}/waiting_functions.txt)
endif()
target_link_options(platform PUBLIC -fexceptions -Oz ${asyncify} -sASYNCIFY_STACK_SIZE=65536
  -sMODULARIZE=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sINVOKE_RUN=0
  -sEXPORTED_RUNTIME_METHODS=callMain,Asyncify -sEXPORT_NAME=createProgram -sENVIRONMENT=web)
