#pragma once
// The commands the README shows, as a reader finds them: each line of its
// code blocks (indented, or fenced without the "text" tag; an indented block
// after the line "<!-- a listing, not commands -->" is not one) and each
// inline code span that starts a script (`scripts/...`). The tests that run a README
// command take it from here, so they run what the README says.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace flightplan::support {

struct ReadmeCommand {
    std::string command;  // as shown, without its comment
    std::string comment;  // what follows its " # ", or ""
    int line = 0;         // in the README, from 1
};

std::vector<ReadmeCommand> readmeCommands(const std::filesystem::path& readme);

// The README's command `command`, shown exactly so; an empty command when the
// README does not show it.
ReadmeCommand readmeCommand(const std::filesystem::path& readme, std::string_view command);

// What a comment says when its command is not run by the tests, and why:
// the comment reads "... not run by the tests: <why>".
inline constexpr std::string_view notRunMark = "not run by the tests:";

}  // namespace flightplan::support
