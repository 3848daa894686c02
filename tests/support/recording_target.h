#pragma once
#include <string>
#include <vector>

#include "textio/console/output_target.h"

namespace flightplan::support {

// Collects plan lines; a number is kept as the single it was given.
struct RecordingTarget final : OutputTarget {
    std::vector<std::string> lines{""};
    std::vector<float> numbers;
    bool fileLike = false;

    void writeText(std::string_view text, Site) override { lines.back() += text; }
    void writeNumber(float value, Site) override {
        numbers.push_back(value);
        lines.back() += "#";
    }
    void endLine(Site) override { lines.emplace_back(); }
    bool checksEachLine() const noexcept override { return fileLike; }
};

}  // namespace flightplan::support
