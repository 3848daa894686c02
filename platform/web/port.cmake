# The page's build: the library lacks std::source_location and std::bit_cast,
# exceptions must be asked for, and the programs wait for keys and the beep
# by handing the page its turn (Asyncify), so they are built as modules the
# page starts.
target_include_directories(platform BEFORE PUBLIC ${PROJECT_SOURCE_DIR}/platform/compat)
target_compile_options(platform PUBLIC -fexceptions)
target_link_options(platform PUBLIC -fexceptions -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sMODULARIZE=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sINVOKE_RUN=0
  -sEXPORTED_RUNTIME_METHODS=callMain,Asyncify -sEXPORT_NAME=createProgram -sENVIRONMENT=web)
