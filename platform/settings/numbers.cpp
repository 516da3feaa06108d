// Numbers as text, byte for byte the same on every system. std::to_chars is
// exact in every C++ library that has it for floating point; the browser
// build's library lacks the precision form, and its printf (which rounds
// exactly) stands in.
#include "platform/settings/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace platform {

void append_number(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char text[48];
  if (value == std::trunc(value) && std::fabs(value) < 1e15f) {
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, static_cast<long long>(value));
    out.append(text, written.ptr);
    return;
  }
#ifdef __EMSCRIPTEN__
  const int length = std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  out.append(text, static_cast<std::size_t>(length));
#else
  const std::to_chars_result written = std::to_chars(
      text, text + sizeof text, static_cast<double>(value), std::chars_format::general, 9);
  out.append(text, written.ptr);
#endif
}

bool parse_digits(std::string_view text, std::size_t max_digits, uint32_t& out) {
  if (text.empty() || text.size() > max_digits) return false;
  uint32_t value = 0;
  const char* end = text.data() + text.size();
  // from_chars takes no sign for an unsigned number, and no spaces.
  const std::from_chars_result read = std::from_chars(text.data(), end, value);
  if (read.ec != std::errc() || read.ptr != end) return false;
  out = value;
  return true;
}

}  // namespace platform
