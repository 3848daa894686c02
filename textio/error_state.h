#pragma once
// The run's error state: run-time error codes, call-site locators, and the
// pending code that floating-point faults leave for the statement-end check.
// A failing service raises a RunTimeError; only the run frame catches it.
#include <cstdint>
#include <source_location>

namespace flightplan {

enum class ErrorCode : std::uint8_t {
    none = 0,
    invalidOperation = 5,
    overflow = 6,
    outOfMemory = 7,
    divisionByZero = 11,
    outOfStringSpace = 14,
    deviceTimeout = 24,
    outOfPaper = 27,
    systemFailure = 51,
    fileNotOpen = 52,
    fileNotFound = 53,
    badDeviceMode = 54,
    alreadyOpen = 55,
    deviceIoError = 57,
    diskFull = 61,
    badFileName = 64,
    tooManyFiles = 67,
    deviceUnavailable = 68,
    writeProtected = 70,
    driveNotReady = 71,
    mediaFailure = 72,
    notSameDevice = 74,
    accessDenied = 75,
    pathNotFound = 76,
    memoryChainDamaged = 242,
};

// Codes from here on are reported without a locator.
inline constexpr std::uint8_t firstCodeWithoutLocator = 241;

// Where a failing service was called. Services that can fail take a trailing
// `Site site = std::source_location::current()`, so the locator names the
// caller's statement, not a line inside the service.
class Site {
public:
    Site(std::source_location where = std::source_location::current()) noexcept
        : file_(where.file_name()), line_(where.line()) {}

    // A fixed, positive number for this call site: the source file's name
    // hashed into the upper digits, its line in the lower four.
    std::uint32_t locator() const noexcept;

private:
    const char* file_;
    std::uint32_t line_;
};

struct RunTimeError {
    std::uint8_t code;
    std::uint32_t locator;  // 0 for codes of 241 and above
};

// Raises `code`, or the pending code if one is pending. Does not return.
[[noreturn]] void raiseError(ErrorCode code, Site site = std::source_location::current());

// Called by the arithmetic when it meets a fault; keeps a code already pending.
void notePendingError(ErrorCode code) noexcept;

namespace detail {
// The code a fault left for the statement-end check; read inline, since the
// check follows every draw and every plan line.
inline ErrorCode pendingCode = ErrorCode::none;
}  // namespace detail

// The statement-end check: raises the pending code, if any, at this site.
inline void checkPendingError(Site site = std::source_location::current()) {
    if (detail::pendingCode != ErrorCode::none) [[unlikely]]
        raiseError(ErrorCode::none, site);
}

inline ErrorCode pendingError() noexcept { return detail::pendingCode; }

// Program start: nothing pending.
void resetErrorState() noexcept;

}  // namespace flightplan
