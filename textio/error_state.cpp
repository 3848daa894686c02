/*
 * Turns failures into thrown RunTimeErrors, a code noted earlier taking precedence, and derives
 * the locators of call sites.
 */
#include "textio/error_state.h"

#include <string_view>

namespace flightplan {

namespace {

using detail::pendingCode;

std::string_view baseName(std::string_view path) noexcept {
    // Directories are dropped, so building from another folder does not change the locator.
    const auto slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// FNV-1a: stable across builds and machines, unlike pointer values.
std::uint32_t hashName(std::string_view name) noexcept {
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

}  // namespace

std::uint32_t Site::locator() const noexcept {
    const std::uint32_t fileNumber = hashName(baseName(file_)) % 400000u + 1u;
    return fileNumber * 10000u + line_ % 10000u;
}

void raiseError(ErrorCode code, Site site) {
    if (pendingCode != ErrorCode::none) {
        code = pendingCode;
        // Cleared before the throw, so the same fault is not raised twice.
        pendingCode = ErrorCode::none;
    }
    const auto value = static_cast<std::uint8_t>(code);
    throw RunTimeError{value, value < firstCodeWithoutLocator ? site.locator() : 0u};
}

void notePendingError(ErrorCode code) noexcept {
    if (pendingCode == ErrorCode::none) pendingCode = code;
}

void resetErrorState() noexcept { pendingCode = ErrorCode::none; }

}  // namespace flightplan
