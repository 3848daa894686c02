#pragma once
// File names between the console and the file system. A typed name (code
// page 437 bytes) becomes the path handed to the file system: UTF-8, letters
// in the case they were typed, ending at the first zero byte as a
// zero-terminated name does. A path given whole (UTF-8, from the command
// line) is shown on the console in code page 437.
#include <cstddef>
#include <string>
#include <string_view>

namespace flightplan {

std::string pathFromTypedName(std::string_view typed);

// The path as the console shows it: each character as its code page 437
// byte, a control character as its own byte (which the console shows as its
// glyph), and one code page 437 lacks, or a byte that is no UTF-8, as "?".
std::string shownFormOfPath(std::string_view path);

// The characters of a UTF-8 path: its bytes that start one.
std::size_t pathCharacters(std::string_view path) noexcept;

}  // namespace flightplan
