/*
 * Holds two ready-made --help bodies, one for showing the plan on the terminal and one for writing
 * it into a file; nothing here runs. handleCommandLine puts the usage and a blank line in front of
 * a body and the exit statuses and the manual pointer behind it, so a body starts with text and
 * ends in a single newline. The preprocessor picks the platform's lines before the compiler joins
 * the literals, so a branch has to supply whole lines, each with its own \n. Options and defaults
 * are repeated here by hand and must be kept in step with the code that reads them.
 */
#pragma once
// What --help tells about each program, between its usage line and the exit
// statuses. The Windows edition (FLIGHTPLAN_WINDOWS_TEXTS) says in Windows'
// own terms what differs there: the devices' names, a pipe in cmd, the
// console; every other line is the same text.
#include <string_view>

namespace flightplan::help {

// Lists no file option, in line with the usage that usage() builds for Asks::planOnly. The lines
// are broken by hand to stay under 80 columns. In the printf example the doubled backslash prints
// as a plain \n, which the reader's shell then turns into line ends: 1234 answers the code
// question and 5 the count, the same as --code 1234 --count 5. In the cmd example there is no
// blank before the &, because echo would pass it on as part of the answer.
inline constexpr std::string_view screen =
    "Shows a reproducible flight plan on the terminal. It asks for a generation\n"
    "code (-32768 to 32767) and a number of waypoints, clears the screen and lists\n"
    "the star systems, closed by the code and a line of dashes. The same code and\n"
    "count always give the same plan.\n"
    "\n"
    "Options, each typed into its question as if typed, then Enter (a question\n"
    "without one is asked as usual; an out-of-range code is asked again):\n"
    "  -c, --code=CODE    the generation code\n"
    "  -n, --count=COUNT  the number of waypoints\n"
    "  -h, --help         this text\n"
    "      --version      the program's version\n"
    "  flightplan-screen --code 1234 --count 5\n"
    "\n"
    "The answers may also come from a pipe or a file, one per line:\n"
#ifdef FLIGHTPLAN_WINDOWS_TEXTS
    "  (echo 1234& echo 5) | flightplan-screen\n"
    "When standard output is not the console, the final screen is also written\n"
    "to it as text.\n"
#else
    "  printf '1234\\n5\\n' | flightplan-screen\n"
    "When standard output is not the terminal, the final screen is also written\n"
    "to it as text.\n"
#endif
    "\n"
    "Environment:\n"
    "  FLIGHTPLAN_TONE  the beep: auto (default), speaker, audio, bell or off\n"
#ifdef FLIGHTPLAN_WINDOWS_TEXTS
    "  FLIGHTPLAN_CONSOLE  how the screen reaches the console: sequences\n"
    "                   (virtual-terminal output) or cells; without it the\n"
    "                   console is asked whether it takes the sequences\n"
#endif
    "  87               T or Y: hardware arithmetic where present; F or N: software\n"
    "                   arithmetic (the results are the same)\n"
    "  CGASNOWCHK       accepted for compatibility; no effect on a terminal\n";

// The piped examples give name, code and count in the order mainSequence asks for them; a change
// of that order has to be made here too. The line on options after the colon stands behind the
// #endif and ends the COM sentence of both branches, so each branch must close with a semicolon.
// Four backslashes in the source print as two: the reader sees \\.\LPT1. Device numbers under /dev
// start at 0, so LPT1: is lp0 and COM4: is ttyS3. In the set example cmd drops each ^, which
// leaves |more > printed.txt in the variable.
inline constexpr std::string_view file =
    "Writes a reproducible flight plan into a file or onto a device. It asks for a\n"
    "file name, a generation code (-32768 to 32767) and a number of waypoints,\n"
    "writes the plan with CR LF line ends and tells under which name it was saved.\n"
    "The same code and count always give the same plan.\n"
    "\n"
    "Names taken in place of a file name, in any letter case:\n"
#ifdef FLIGHTPLAN_WINDOWS_TEXTS
    "  CONS:           standard output, e.g. into a pipe; so is the name of the\n"
    "                  file standard output was sent to (> plan.txt)\n"
#else
    "  CONS:           standard output, e.g. into a pipe; so is a path to the file\n"
    "                  standard output is open on (/dev/stdout, /dev/fd/1)\n"
#endif
    "  SCRN:           the screen\n"
    "  NULL:           nowhere\n"
    "  KYBD:           refused with error 54\n"
#ifdef FLIGHTPLAN_WINDOWS_TEXTS
    "  CON, CONOUT$    the screen too, as any name that opens the console\n"
    "  LPT1: to LPT3:  printer n: \\\\.\\LPT1 to \\\\.\\LPT3, or FLIGHTPLAN_LPTn\n"
    "  COM1: to COM4:  serial port n: \\\\.\\COM1 to \\\\.\\COM4, or FLIGHTPLAN_COMn;\n"
#else
    "  LPT1: to LPT3:  printer n: /dev/lp0 to /dev/lp2, or FLIGHTPLAN_LPTn\n"
    "  COM1: to COM4:  serial port n: /dev/ttyS0 to /dev/ttyS3, or FLIGHTPLAN_COMn;\n"
#endif
    "                  options may follow the colon; a comma ends a typed name,\n"
    "                  so type them in double quotes: \"COM1:9600,N,8,1\"\n"
    "                  (with -f, as they are: -f COM1:9600,N,8,1)\n"
    "\n"
    "Options: -c and -n are typed into their questions as if typed, then Enter\n"
    "(a question without one is asked as usual; an out-of-range code is asked\n"
    "again). -f gives the exact name, byte for byte, not read as a typed line\n"
    "(commas, double quotes, blanks in front are part of it); a name that is\n"
    "empty, holds * or ?, or is longer than 255 characters is refused with\n"
    "error 64:\n"
    "  -f, --file=NAME    the file or device name, as it is\n"
    "  -c, --code=CODE    the generation code\n"
    "  -n, --count=COUNT  the number of waypoints\n"
    "  -h, --help         this text\n"
    "      --version      the program's version\n"
    "  flightplan-file --file plan.txt --code 1234 --count 5\n"
    "\n"
    "The answers may also come from a pipe or a file, one per line:\n"
#ifdef FLIGHTPLAN_WINDOWS_TEXTS
    "  (echo plan.txt& echo 1234& echo 5) | flightplan-file\n"
#else
    "  printf 'plan.txt\\n1234\\n5\\n' | flightplan-file\n"
#endif
    "\n"
    "Environment:\n"
    "  FLIGHTPLAN_LPT1 to FLIGHTPLAN_LPT3  where a printer name goes: a device or\n"
#ifdef FLIGHTPLAN_WINDOWS_TEXTS
    "                   file path, or |command for the command interpreter, e.g.\n"
    "                   set FLIGHTPLAN_LPT1=^|more ^> printed.txt\n"
#else
    "                   file path, or |command, e.g. '|lp' for the print spooler;\n"
    "                   a command that fails or leaves bytes unread is error 57\n"
#endif
    "  FLIGHTPLAN_COM1 to FLIGHTPLAN_COM4  the device of a serial port name\n"
    "  FLIGHTPLAN_TONE  the beep: auto (default), speaker, audio, bell or off\n"
#ifdef FLIGHTPLAN_WINDOWS_TEXTS
    "  FLIGHTPLAN_CONSOLE  how the screen reaches the console: sequences\n"
    "                   (virtual-terminal output) or cells; without it the\n"
    "                   console is asked whether it takes the sequences\n"
#endif
    "  87               T or Y: hardware arithmetic where present; F or N: software\n"
    "                   arithmetic (the results are the same)\n"
    "  CGASNOWCHK       accepted for compatibility; no effect on a terminal\n";

}  // namespace flightplan::help
