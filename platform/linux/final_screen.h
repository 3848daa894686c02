#pragma once
// Standard output as the terminal found it, for the final screen: one closed
// when the run began may since hold a file the run opened, which must not
// get the screen.
#include <string>
#include <string_view>

namespace flightplan::platform {

class FinalScreen {
public:
    FinalScreen() noexcept;

    // The screen's text (in the locale's charset) to standard output: why it
    // did not take it, in the system's words, or empty when it did.
    std::string write(std::string_view text) const;

private:
    bool open_;
};

}  // namespace flightplan::platform
