#include "textio/channel/typed_path.h"

#include <cstdint>

#include "terminal/cp437.h"

namespace flightplan {

std::string pathFromTypedName(std::string_view typed) {
    std::string path;
    path.reserve(typed.size());
    for (const char byte : typed) {
        if (byte == '\0') break;
        terminal::appendGlyph(path, static_cast<std::uint8_t>(byte));
    }
    return path;
}

}  // namespace flightplan
