#pragma once
// "SCRN:", and "CONS:" when standard output is the console's own terminal:
// the console's text write (fit rule included) and line end.
#include <string_view>

#include "textio/console/output_target.h"

namespace flightplan {

class ScreenDevice {
public:
    explicit ScreenDevice(OutputTarget& screen) noexcept : screen_(&screen) {}

    void write(std::string_view bytes, Site site) { screen_->writeText(bytes, site); }
    void endLine(Site site) { screen_->endLine(site); }
    void close(Site) noexcept {}

private:
    OutputTarget* screen_;
};

}  // namespace flightplan
