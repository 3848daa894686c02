#pragma once
// Keys for a test, in order; once they are used up every key is Enter, as at
// the end of piped input. `onKey` runs as each key is taken.
#include <deque>
#include <functional>
#include <string_view>

#include "terminal/key_source.h"

namespace flightplan::support {

struct ScriptedKeys final : terminal::KeySource {
    std::deque<terminal::Key> keys;
    std::function<void()> onKey;

    ScriptedKeys& type(std::string_view text) {
        for (const char c : text) keys.push_back({terminal::KeyKind::character, static_cast<std::uint8_t>(c)});
        return *this;
    }
    ScriptedKeys& press(terminal::KeyKind kind) {
        keys.push_back({kind, 0});
        return *this;
    }
    ScriptedKeys& enter() { return press(terminal::KeyKind::enter); }
    ScriptedKeys& line(std::string_view text) { return type(text).enter(); }

    terminal::Key nextKey() override {
        if (onKey) onKey();
        if (keys.empty()) return {terminal::KeyKind::enter, 0};
        const auto key = keys.front();
        keys.pop_front();
        return key;
    }
};

}  // namespace flightplan::support
