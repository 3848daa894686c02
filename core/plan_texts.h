/*
 * Holds the wording as compile-time views without line ends; the code that shows a text ends the
 * line itself.
 */
#pragma once
// The plan procedure's fixed texts, exactly as the programs show them.
#include <string_view>

namespace flightplan::texts {

inline constexpr std::string_view welcome = "- WELCOME COMMANDER -";
inline constexpr std::string_view codePrompt = "Enter Random Fight Plan Generation Code Number: ";
// These bounds are wording only: the test is in PlanGenerator::askGenerationCode, and the two must
// change together.
inline constexpr std::string_view codeRange = "(input any number from -32768 to 32767)";
inline constexpr std::string_view codeOutOfRange = "Your Code Number input is - OUT OF RANGE -";
inline constexpr std::string_view countPrompt = "Enter the Number of Waypoints desired in this Flight Plan: ";
inline constexpr std::string_view planHeading = "THE STAR SYSTEMS SELECTED FOR YOUR TRIP ARE AS FOLLOWS:";
inline constexpr std::string_view planRule = "------------------------------------------------------";
// The blank at the end stays, as writePlan puts the number on the same line.
inline constexpr std::string_view codeLine = "The Generation Code for this Plan is: ";

}  // namespace flightplan::texts
