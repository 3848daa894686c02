/*
 * Lets code that writes to an OutputTarget write to one numbered channel of an OutputFile: each
 * output call is passed on with the stored number and the caller's site, and the channel is looked
 * up anew each time.
 */
#pragma once
// An open file number as a plan's target.
#include "textio/channel/output_file.h"

namespace flightplan {

class FileTarget final : public OutputTarget {
public:
    FileTarget(OutputFile& file, FileNumber number) noexcept : file_(file), number_(number) {}

    void writeText(std::string_view text, Site site = std::source_location::current()) override {
        file_.writeText(number_, text, site);
    }
    void writeNumber(float value, Site site = std::source_location::current()) override {
        file_.writeNumber(number_, value, site);
    }
    void endLine(Site site = std::source_location::current()) override { file_.endLine(number_, site); }
    void writeLine(std::string_view text, Site site = std::source_location::current()) override {
        file_.writeLine(number_, text, site);
    }
    LineRoom lineRoom(std::size_t atLeast, Site site = std::source_location::current()) override {
        return file_.lineRoom(number_, atLeast, site);
    }
    void tookLines(std::size_t size, Site site = std::source_location::current()) override {
        file_.tookLines(number_, size, site);
    }
    bool checksEachLine() const noexcept override { return true; }

private:
    // Not owned: the OutputFile must outlive this target. The number need not be open at
    // construction; an output call made while it is closed raises fileNotOpen.
    OutputFile& file_;
    FileNumber number_;
};

}  // namespace flightplan
