# The standard C++ headers that most of the system's own sources read,
# precompiled once a build folder: parsing them is most of a small source's
# compile time. Only the language's own headers go in (no system, port or
# project header, so what a floor sees is unchanged), and a source still
# includes what it uses: FLIGHTPLAN_PRODUCT_PCH=OFF builds without them.
option(FLIGHTPLAN_PRODUCT_PCH "Precompile the standard headers of the libraries and programs" ON)
set(FLIGHTPLAN_STANDARD_HEADERS
  <cstdint> <cstddef> <cstdlib> <cstring> <cmath> <string_view> <string> <array> <optional> <vector> <memory>
  <algorithm> <utility> <span> <functional> <chrono>)

# The platform library precompiles them and every library and program above
# it reuses that, so their compile options stay the platform library's (its
# public ones are theirs too). Where the options differ, g++ parses the
# headers again without a word: -Winvalid-pch says so (an error in CI).
function(flightplan_standard_headers target)
  if(NOT FLIGHTPLAN_PRODUCT_PCH)
    return()
  endif()
  if(target STREQUAL platform)
    target_precompile_headers(platform PRIVATE ${FLIGHTPLAN_STANDARD_HEADERS})
  else()
    target_precompile_headers(${target} REUSE_FROM platform)
  endif()
  target_compile_options(${target} PRIVATE -Winvalid-pch)
endfunction()
