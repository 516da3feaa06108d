// Fuzzes the settings-file reader (tidemarrow.conf): any bytes read as the
// file's text, then the keyboard map built from what was taken and the
// settings copied into the command line's options, as start-up does. Every
// value taken lies in its range and every problem is one line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/settings/config.h"
#include "platform/settings/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> problems;
  const platform::Settings settings = platform::parse_settings("tidemarrow.conf", text, problems);
  for (const std::string& p : problems) {
    if (p.rfind("tidemarrow.conf:", 0) != 0 || p.find('\n') != std::string::npos) __builtin_trap();
  }
  if (settings.scale < 0 || settings.scale > 16) __builtin_trap();
  if (settings.volume < 0 || settings.volume > 100) __builtin_trap();
  for (int key : settings.keys) {
    if (key <= 0 || key >= platform::kPhysicalKeyCount || platform::reserved_key(key)) {
      __builtin_trap();
    }
  }
  const auto map = platform::build_key_map(settings);
  if (map.size() != static_cast<size_t>(platform::kPhysicalKeyCount)) __builtin_trap();
  platform::Options options;
  platform::apply_settings(settings, options);
  return 0;
}
