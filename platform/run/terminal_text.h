// Text from a file or the command line as a line on the terminal may show it.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// `text` as it may be shown in a line on the terminal: control characters
// (tabs, line ends, escape sequences, DEL, the C1 controls) and the
// bidirectional overrides become \xNN escapes, byte by byte; other bytes,
// UTF-8 included, are kept.
std::string escaped(std::string_view text);

}  // namespace platform
