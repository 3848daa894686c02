#pragma once
// The calls between the port and the page that hosts it. The page keeps the
// terminal widget, the key queue, the sound and the downloads; the port
// reaches them only through these.
#include <cstddef>
#include <cstdint>

namespace flightplan::platform::page {

// Bytes for the terminal widget (UTF-8 text and control sequences).
void writeToScreen(const char* bytes, std::size_t size);
// The widget's columns and rows.
int screenColumns();
int screenRows();
// Up to `capacity` bytes typed since the last call, as the terminal widget
// sends them (UTF-8); the count taken.
int takeTypedBytes(char* into, int capacity);
// Enter was taken: the screen's rows up to the cursor (UTF-8), so the page
// can tell which question was answered and how.
void lineEntered(const char* text, std::size_t size);
// Whether Ctrl+C was pressed.
bool interruptAsked();
// A square wave of this frequency for this long; false without sound.
bool playTone(double frequencyHz, double lengthMs);
void silenceTone();
// A file the run writes, kept by the page as it comes rather than in the
// program's memory: more of its bytes, all of them dropped (a cut to length
// 0), and, once closed, the file offered to the user under its name.
void addToFile(int file, const char* bytes, std::size_t size);
void emptyFile(int file);
void offerFile(int file, const char* name);
// Text for the browser's print dialog.
void printText(const std::uint8_t* bytes, std::size_t size);
// Gives the page a turn: paints, keys, timers. `ms` is how long to stay away.
void yieldToPage(int ms);
// Gives the page a turn between frames of a long run, longer when the
// terminal widget has fallen behind what was written.
void turnAfterScreen();

}  // namespace flightplan::platform::page
