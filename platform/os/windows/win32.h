// Windows-only helpers shared by the platform's Windows files.
#pragma once

#include <string>

namespace platform {

// UTF-8 to UTF-16 and back; "" for text that does not convert.
std::wstring wide_from_utf8(const std::string& text);
std::string utf8_from_wide(const std::wstring& text);

}  // namespace platform
