#pragma once
// What --help tells about each program, between its usage line and the exit
// statuses.
#include <string_view>

namespace flightplan::help {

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
    "  printf '1234\\n5\\n' | flightplan-screen\n"
    "When standard output is not the terminal, the final screen is also written\n"
    "to it as text.\n"
    "\n"
    "Environment:\n"
    "  FLIGHTPLAN_TONE  the beep: auto (default), speaker, audio, bell or off\n"
    "  87               T or Y: hardware arithmetic where present; F or N: software\n"
    "                   arithmetic (the results are the same)\n"
    "  CGASNOWCHK       accepted for compatibility; no effect on a terminal\n";

inline constexpr std::string_view file =
    "Writes a reproducible flight plan into a file or onto a device. It asks for a\n"
    "file name, a generation code (-32768 to 32767) and a number of waypoints,\n"
    "writes the plan with CR LF line ends and tells under which name it was saved.\n"
    "The same code and count always give the same plan.\n"
    "\n"
    "Names taken in place of a file name, in any letter case:\n"
    "  CONS:           standard output, e.g. into a pipe; so is a path to the file\n"
    "                  standard output is open on (/dev/stdout, /dev/fd/1)\n"
    "  SCRN:           the screen\n"
    "  NULL:           nowhere\n"
    "  KYBD:           refused with error 54\n"
    "  LPT1: to LPT3:  printer n: /dev/lp0 to /dev/lp2, or FLIGHTPLAN_LPTn\n"
    "  COM1: to COM4:  serial port n: /dev/ttyS0 to /dev/ttyS3, or FLIGHTPLAN_COMn;\n"
    "                  options may follow the colon; a comma ends a typed name,\n"
    "                  so type them in double quotes: \"COM1:9600,N,8,1\"\n"
    "\n"
    "Options, each typed into its question as if typed, then Enter (a question\n"
    "without one is asked as usual; an out-of-range code is asked again):\n"
    "  -f, --file=NAME    the file name\n"
    "  -c, --code=CODE    the generation code\n"
    "  -n, --count=COUNT  the number of waypoints\n"
    "  -h, --help         this text\n"
    "      --version      the program's version\n"
    "  flightplan-file --file plan.txt --code 1234 --count 5\n"
    "\n"
    "The answers may also come from a pipe or a file, one per line:\n"
    "  printf 'plan.txt\\n1234\\n5\\n' | flightplan-file\n"
    "\n"
    "Environment:\n"
    "  FLIGHTPLAN_LPT1 to FLIGHTPLAN_LPT3  where a printer name goes: a device or\n"
    "                   file path, or |command, e.g. '|lp' for the print spooler\n"
    "  FLIGHTPLAN_COM1 to FLIGHTPLAN_COM4  the device of a serial port name\n"
    "  FLIGHTPLAN_TONE  the beep: auto (default), speaker, audio, bell or off\n"
    "  87               T or Y: hardware arithmetic where present; F or N: software\n"
    "                   arithmetic (the results are the same)\n"
    "  CGASNOWCHK       accepted for compatibility; no effect on a terminal\n";

}  // namespace flightplan::help
