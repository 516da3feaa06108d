// Numbers as text, byte for byte the same on every system. std::to_chars is
// exact in every C++ library that has it for floating point; the browser
// build's library lacks the precision form, and its printf (which rounds
// exactly) stands in.
#include "platform/numbers.h"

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

}  // namespace platform
