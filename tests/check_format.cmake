# Every C++ source against the house style in .clang-format: fails on any file
# clang-format would change, and names the lines.
if(NOT CLANG_FORMAT)
  message(FATAL_ERROR "format check skipped: clang-format is missing (scripts/deps installs it)")
endif()
set(sources "")
foreach(top platform terminal textio core programs tests hardening bench tools)
  file(GLOB_RECURSE found ${ROOT}/${top}/*.h ${ROOT}/${top}/*.cpp)
  list(APPEND sources ${found})
endforeach()
list(SORT sources)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources}
  WORKING_DIRECTORY ${ROOT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "sources differ from .clang-format: run clang-format -i on the files above")
endif()
list(LENGTH sources count)
message(STATUS "format: ${count} sources in the house style")
