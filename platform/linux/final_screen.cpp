/*
 * Checks descriptor 1 once and lets later writes go by that answer.
 */
#include "platform/linux/final_screen.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/file_errors.h"
#include "platform/linux/descriptor.h"
#include "platform/whole_writes.h"

namespace flightplan::platform {

// Construct before opening files: open takes the lowest free number, which may be 1.
FinalScreen::FinalScreen() noexcept : open_(::fcntl(STDOUT_FILENO, F_GETFD) != -1) {}

std::string FinalScreen::write(std::string_view text) const {
    if (!open_) return faultText(FileFault::badHandle);
    return writeFinalScreen(handleOf(STDOUT_FILENO), text);
}

}  // namespace flightplan::platform
