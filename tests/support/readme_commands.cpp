/*
 * Scans a README line by line and collects the commands it shows, each with its line number. Flags
 * carried from line to line tell whether the scan is in a fence, in an indented block, after a
 * blank line, or waiting for a marked listing. Block lines are split from their comments, while
 * inline script spans are taken as they stand. Looking up one command repeats the whole scan and
 * needs an exact match.
 */
#include "support/readme_commands.h"

#include <fstream>
#include <regex>

namespace flightplan::support {

namespace {

std::string trimmedRight(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.pop_back();
    return text;
}

// "command   # comment": the comment starts at the first " #" followed by a
// blank or the end of the line.
ReadmeCommand splitComment(const std::string& shown, int line) {
    // In "make  # why" the match starts at 5 and is 3 long, so the comment starts at 8; "a#b" has
    // no match.
    static const std::regex mark{R"(\s#(\s|$))"};
    std::smatch found;
    if (!std::regex_search(shown, found, mark)) return {trimmedRight(shown), "", line};
    const auto at = static_cast<std::size_t>(found.position(0));
    std::string comment = shown.substr(at + static_cast<std::size_t>(found.length(0)));
    return {trimmedRight(shown.substr(0, at)), trimmedRight(comment), line};
}

// The line before an indented block that lists something other than commands.
constexpr std::string_view listingMark = "<!-- a listing, not commands -->";

bool blank(const std::string& text) { return text.find_first_not_of(" \t\r") == std::string::npos; }

}  // namespace

std::vector<ReadmeCommand> readmeCommands(const std::filesystem::path& readme) {
    static const std::regex inlineScript{"`(scripts/[^`]+)`"};
    std::ifstream in(readme);
    std::vector<ReadmeCommand> commands;
    std::string text;
    bool fenced = false;
    bool fencedCommands = false;
    bool indented = false;  // in an indented block
    bool afterBlank = true;
    bool listing = false;  // the next indented block is marked as a listing
    for (int line = 1; std::getline(in, text); ++line) {
        if (text.rfind("```", 0) == 0) {
            fencedCommands = !fenced && trimmedRight(text.substr(3)) != "text";
            fenced = !fenced;
            continue;
        }
        if (fenced) {
            if (fencedCommands && !blank(text)) commands.push_back(splitComment(text, line));
            continue;
        }
        // Indented text right after a paragraph line belongs to that paragraph, so opening a block
        // needs afterBlank.
        if (text.rfind("    ", 0) == 0 && !blank(text) && (indented || afterBlank)) {
            indented = true;
            if (!listing) commands.push_back(splitComment(text.substr(4), line));
            continue;
        }
        afterBlank = blank(text);
        if (!afterBlank) {
            // A blank line does not get here, so one mark covers a block with gaps. Clearing comes
            // before the mark test below, so a mark right after a block holds for the next.
            if (indented) listing = false;
            indented = false;
        }
        if (trimmedRight(text) == listingMark) listing = true;
        for (std::sregex_iterator it(text.begin(), text.end(), inlineScript), end; it != end; ++it)
            commands.push_back({(*it)[1], "", line});
    }
    return commands;
}

ReadmeCommand readmeCommand(const std::filesystem::path& readme, std::string_view command) {
    for (auto& shown : readmeCommands(readme))
        if (shown.command == command) return shown;
    return {};
}

}  // namespace flightplan::support
