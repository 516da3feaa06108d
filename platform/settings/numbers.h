// Numbers written as text the same way on every system (the trace), and
// whole numbers read from text (the command line, the settings, the script).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Appends `value`: a whole value as an integer, others with enough digits to
// read back (as printf's "%.9g"), a value that is not finite as "null".
void append_number(std::string& out, float value);

// Reads `text` as a whole number: decimal digits only (no sign, no spaces),
// at most `max_digits` of them, and a value that fits in 32 bits. On success
// sets `out`; otherwise leaves it as it was and returns false.
bool parse_digits(std::string_view text, std::size_t max_digits, uint32_t& out);

}  // namespace platform
