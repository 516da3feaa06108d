// Text from a file or the command line as a line on the terminal may show it.
#include "platform/run/terminal_text.h"

namespace platform {

namespace {

// How many bytes at `at` make a character that moves or hides what follows
// on a terminal: a C1 control (U+0080 to U+009F, "\xc2\x9b" is the CSI of
// an escape sequence) or a bidirectional override or isolate (U+202A to
// U+202E, U+2066 to U+2069), which would show a file name backwards. 0 for
// any other character.
size_t hidden_control_length(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
  };
  if (byte(at) == 0xC2 && byte(at + 1) >= 0x80 && byte(at + 1) <= 0x9F) return 2;
  if (byte(at) == 0xE2 && byte(at + 1) == 0x80 && byte(at + 2) >= 0xAA && byte(at + 2) <= 0xAE)
    return 3;
  if (byte(at) == 0xE2 && byte(at + 1) == 0x81 && byte(at + 2) >= 0xA6 && byte(at + 2) <= 0xA9)
    return 3;
  return 0;
}

void put_escape(std::string& out, unsigned char b) {
  const char digits[] = "0123456789abcdef";
  out += "\\x";
  out += digits[b >> 4];
  out += digits[b & 15];
}

}  // namespace

std::string escaped(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (const size_t length = hidden_control_length(text, i); length > 0) {
      for (size_t k = 0; k < length; ++k) put_escape(out, static_cast<unsigned char>(text[i + k]));
      i += length - 1;
    } else if (b >= 0x20 && b != 0x7F) {
      out += text[i];
    } else {
      put_escape(out, b);
    }
  }
  return out;
}

}  // namespace platform
