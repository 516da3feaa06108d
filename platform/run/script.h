// The key script (--script): one event a line, "<when> <down|up|tap> <KEY>",
// where <when> is "<N>ms" (game clock) or "f<N>" (pass N of the frame
// function).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A scripted key event, already parsed.
struct ScriptEvent {
  enum class When { ms, frame };
  enum class Action { down, up, tap };
  When when = When::ms;
  uint32_t at = 0;  // game-clock milliseconds or pass number
  Action action = Action::down;
  uint8_t key = 0;  // keyboard scan code
  int line = 0;     // line in the script file, for messages
};

// The largest key script read: a million events and more.
constexpr std::size_t kMaxScriptBytes = 16u << 20;

// Parses a key script; on failure returns false and sets `error` to one line
// naming the file and line.
bool parse_script(const std::string& file, const std::string& text, std::vector<ScriptEvent>& out,
                  std::string& error);

}  // namespace platform
