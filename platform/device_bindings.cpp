/*
 * Chooses where each numbered printer and serial port leads: an environment value if set,
 * otherwise the port's default path. The lookup is kept apart from the rule, so the rule can be
 * run on a value already in hand.
 */
#include <cstdlib>

#include "platform/printer_device.h"
#include "platform/serial_device.h"

namespace flightplan::platform {

namespace {

const char* environmentValue(const char* prefix, int unit) {
    const std::string name = prefix + std::to_string(unit);
    return std::getenv(name.c_str());
}

}  // namespace

PrinterBinding printerBindingFrom(int printer, const char* value) {
    if (value == nullptr || *value == '\0') return {false, true, defaultPrinterPath(printer)};
    // "|lpr" yields {true, false, "lpr"}: the bar only selects this form and is dropped.
    if (*value == '|') return {true, false, value + 1};
    return {false, false, value};
}

PrinterBinding printerBinding(int printer) {
    return printerBindingFrom(printer, environmentValue("FLIGHTPLAN_LPT", printer));
}

std::string serialBindingFrom(int port, const char* value) {
    if (value == nullptr || *value == '\0') return defaultSerialPath(port);
    return value;
}

std::string serialBinding(int port) { return serialBindingFrom(port, environmentValue("FLIGHTPLAN_COM", port)); }

}  // namespace flightplan::platform
