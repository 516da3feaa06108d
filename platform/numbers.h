// Numbers written as text the same way on every system (the trace).
#pragma once

#include <string>

namespace platform {

// Appends `value`: a whole value as an integer, others with enough digits to
// read back (as printf's "%.9g"), a value that is not finite as "null".
void append_number(std::string& out, float value);

}  // namespace platform
