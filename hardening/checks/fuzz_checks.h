#pragma once
// The invariant checks behind the fuzz targets. Each takes one input, runs the
// code under test on it and throws InvariantBroken when a property fails; any
// other crash, hang or sanitizer report is a finding too.
#include <cstddef>
#include <cstdint>

#include "hardening/checks/check.h"

namespace flightplan::hardening {

using Check = void (*)(const std::uint8_t* data, std::size_t size);

// The screen model under a stream of operations, beside an independent model.
void checkScreenModel(const std::uint8_t* data, std::size_t size);
// The presenter's bytes fed to a terminal model reproduce every frame.
void checkPresenter(const std::uint8_t* data, std::size_t size);
// The key decoder: any split of the bytes decodes the same; nothing stays open.
void checkKeyDecoder(const std::uint8_t* data, std::size_t size);
// Keys decoded from typed bytes, through the line editor and the field steps:
// the line, the echo on the screen and each field as described.
void checkLineInput(const std::uint8_t* data, std::size_t size);
// The output channels over a file system in memory whose calls fail as the
// input says: names refused before any call, every file the start of what
// was written to it, nothing lost without an error, no handle left open.
void checkOutputFile(const std::uint8_t* data, std::size_t size);
// parseNumber then storeAsSingle and formatSingle: both engines agree, the
// result is the correctly rounded single within a step, the text is well formed.
void checkNumber(const std::uint8_t* data, std::size_t size);
// The serial options: accepted ones are valid, read the same written out in
// full and with blanks before the fields.
void checkSerialOptions(const std::uint8_t* data, std::size_t size);

}  // namespace flightplan::hardening
