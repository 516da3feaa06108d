// The keyboard's scan codes: where each key sits in the 256-byte snapshot the
// game reads (extended keys from 0x80), the physical key behind each, and the
// names a key script gives the game's own keys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The scan codes of the keys the game reads.
namespace scan {
constexpr uint8_t escape = 0x01;
constexpr uint8_t z = 0x2C;
constexpr uint8_t x = 0x2D;
constexpr uint8_t space = 0x39;
constexpr uint8_t up = 0xC8;
constexpr uint8_t left = 0xCB;
constexpr uint8_t right = 0xCD;
constexpr uint8_t down = 0xD0;
}  // namespace scan

// The game's keys by the names a key script (and a demo) gives them, in the
// order the script reader lists them.
struct ScriptKey {
  const char* name;
  uint8_t code;
};
inline constexpr ScriptKey kScriptKeys[] = {
    {"SPACE", scan::space}, {"ESCAPE", scan::escape}, {"Z", scan::z},       {"X", scan::x},
    {"UP", scan::up},       {"DOWN", scan::down},     {"LEFT", scan::left}, {"RIGHT", scan::right},
};

// The scan code of a script key name ("SPACE"); 0 for a name it does not know.
uint8_t script_key_code(std::string_view name);

// The script key names, space-separated, in the table's order.
std::string script_key_names();

// The scan code the game knows a physical key (an SDL scancode) by; 0 for
// keys it has none for.
uint8_t scan_code_of(int scancode);

}  // namespace platform
