/*
 * Carries the port's calls into JavaScript. The wrappers in the page namespace hand numbers and
 * pointers to the fp_ functions, whose bodies call Module.page and reach the program's memory
 * through HEAPU8. Only yieldToPage and turnAfterScreen suspend the program while the browser runs,
 * so a loop waiting for keys or for a time has to go through one of them.
 */
#include "platform/web/page_bridge.h"

#include <emscripten.h>

// The page's side lives in `Module.page` (web/page.js sets it up before the
// program starts).

EM_JS(void, fp_write_to_screen, (const char* bytes, int size),
      { Module.page.write(HEAPU8.slice(bytes, bytes + size)); });
EM_JS(int, fp_screen_columns, (), { return Module.page.columns(); });
EM_JS(int, fp_screen_rows, (), { return Module.page.rows(); });
// The page must return at most `capacity` bytes, because set() copies its whole array to `into`.
// With room for 256 and 3 bytes waiting, 3 are copied and 3 is returned; 0 means nothing was
// typed.
EM_JS(int, fp_take_typed_bytes, (char* into, int capacity), {
    const bytes = Module.page.takeTyped(capacity);
    HEAPU8.set(bytes, into);
    return bytes.length;
});
EM_JS(void, fp_line_entered, (const char* text, int size), { Module.page.lineEntered(UTF8ToString(text, size)); });
EM_JS(int, fp_interrupt_asked, (), { return Module.page.interruptAsked() ? 1 : 0; });
EM_JS(int, fp_play_tone, (double frequency, double length),
      { return Module.page.playTone(frequency, length) ? 1 : 0; });
EM_JS(void, fp_silence_tone, (), { Module.page.silenceTone(); });
// The page copies what it keeps of a file: the view is into the program's memory.
EM_JS(void, fp_add_to_file, (int file, const char* bytes, int size),
      { Module.page.addToFile(file, HEAPU8.subarray(bytes, bytes + size)); });
EM_JS(void, fp_empty_file, (int file), { Module.page.emptyFile(file); });
// No size is passed, so the name must end in a zero. It becomes a JavaScript string before the
// call returns, which lets closeFile erase its copy afterwards.
EM_JS(void, fp_offer_file, (int file, const char* name), { Module.page.offerFile(file, UTF8ToString(name)); });
EM_ASYNC_JS(void, fp_turn_after_screen, (), { await Module.page.turnAfterScreen(); });
EM_JS(void, fp_print_text, (const unsigned char* bytes, int size),
      { Module.page.printText(HEAPU8.slice(bytes, bytes + size)); });

namespace flightplan::platform::page {

void writeToScreen(const char* bytes, std::size_t size) {
    if (size > 0) fp_write_to_screen(bytes, static_cast<int>(size));
}
int screenColumns() { return fp_screen_columns(); }
int screenRows() { return fp_screen_rows(); }
int takeTypedBytes(char* into, int capacity) { return fp_take_typed_bytes(into, capacity); }
void lineEntered(const char* text, std::size_t size) { fp_line_entered(text, static_cast<int>(size)); }
bool interruptAsked() { return fp_interrupt_asked() != 0; }
bool playTone(double frequencyHz, double lengthMs) { return fp_play_tone(frequencyHz, lengthMs) != 0; }
void silenceTone() { fp_silence_tone(); }
void addToFile(int file, const char* bytes, std::size_t size) {
    if (size > 0) fp_add_to_file(file, bytes, static_cast<int>(size));
}
void emptyFile(int file) { fp_empty_file(file); }
void offerFile(int file, const char* name) { fp_offer_file(file, name); }
// Unlike the screen and file writes, an empty text is passed on too: a printer closed with nothing
// written still reaches the page.
void printText(const std::uint8_t* bytes, std::size_t size) { fp_print_text(bytes, static_cast<int>(size)); }
void yieldToPage(int ms) { emscripten_sleep(static_cast<unsigned>(ms)); }
void turnAfterScreen() { fp_turn_after_screen(); }

}  // namespace flightplan::platform::page
