// Fuzzes the key-script reader (--script FILE): any bytes read as a script.
// A script that is taken holds only the eight keys, pass numbers from 1 and
// the line each event came from; a refused one names the file and line in
// one line of text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/run/script.h"

namespace {

bool known_key(uint8_t code) {
  for (uint8_t key : {0x39, 0x01, 0x2C, 0x2D, 0xC8, 0xD0, 0xCB, 0xCD}) {
    if (code == key) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<platform::ScriptEvent> events;
  std::string error;
  if (!platform::parse_script("keys.txt", text, events, error)) {
    if (error.rfind("keys.txt:", 0) != 0 || error.find('\n') != std::string::npos) {
      __builtin_trap();
    }
    return 0;
  }
  if (!error.empty()) __builtin_trap();
  int last_line = 0;
  for (const platform::ScriptEvent& e : events) {
    if (!known_key(e.key)) __builtin_trap();
    if (e.when == platform::ScriptEvent::When::frame && e.at == 0) __builtin_trap();
    if (e.line <= last_line) __builtin_trap();  // one event a line, in file order
    last_line = e.line;
  }
  return 0;
}
