#pragma once
// Keys for a test, in order; once they are used up every key is Enter, as at
// the end of piped input. `onKey` runs as each key is taken.
#include <deque>
#include <functional>
#include <string_view>

#include "platform/key_source.h"

namespace flightplan::support {

struct ScriptedKeys final : platform::KeySource {
    std::deque<platform::Key> keys;
    std::function<void()> onKey;

    ScriptedKeys& type(std::string_view text) {
        for (const char c : text) keys.push_back({platform::KeyKind::character, static_cast<std::uint8_t>(c)});
        return *this;
    }
    ScriptedKeys& press(platform::KeyKind kind) {
        keys.push_back({kind, 0});
        return *this;
    }
    ScriptedKeys& enter() { return press(platform::KeyKind::enter); }
    ScriptedKeys& line(std::string_view text) { return type(text).enter(); }

    platform::Key nextKey() override {
        if (onKey) onKey();
        if (keys.empty()) return {platform::KeyKind::enter, 0};
        const auto key = keys.front();
        keys.pop_front();
        return key;
    }
};

}  // namespace flightplan::support
