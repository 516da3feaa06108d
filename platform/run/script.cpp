// The key script: one event a line, "<when> <down|up|tap> <KEY>", where
// <when> is "<N>ms" (game clock) or "f<N>" (pass N of the frame function).
#include "platform/run/script.h"

#include <cstdint>
#include <sstream>
#include <string>

#include "platform/run/terminal_text.h"
#include "platform/settings/keys.h"
#include "platform/settings/numbers.h"

namespace platform {
namespace {

bool parse_number(const std::string& text, uint32_t& out) {
  return parse_digits(text, 10, out);
}

}  // namespace

// Events are appended to `out` in file order, unsorted. Parsing stops at the first bad line, and
// the events of the lines before it stay in `out`, so a caller must not use `out` after false.
bool parse_script(const std::string& file, const std::string& text, std::vector<ScriptEvent>& out,
                  std::string& error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // The cut comes before the split into words, so a line holding only a comment counts as blank.
    // Such lines are still numbered, which keeps error messages in step with the file.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string when, action, key, extra;
    if (!(words >> when)) continue;  // blank line
    auto fail = [&](const std::string& what) {
      error = file + ":" + std::to_string(number) + ": " + what;
      return false;
    };
    if (!(words >> action >> key)) return fail("expected '<when> <down|up|tap> <KEY>'");
    if (words >> extra) return fail("unexpected '" + escaped(extra) + "' after the key");
    ScriptEvent e;
    e.line = number;
    // The size test wants something before the suffix: "250ms" gives 250, while a bare "ms" falls
    // through to the last branch.
    if (when.size() > 2 && when.compare(when.size() - 2, 2, "ms") == 0) {
      e.when = ScriptEvent::When::ms;
      if (!parse_number(when.substr(0, when.size() - 2), e.at))
        return fail("bad time '" + escaped(when) + "' (want <N>ms or f<N>)");
    } else if (when.size() > 1 && when[0] == 'f') {
      e.when = ScriptEvent::When::frame;
      // Passes count from 1, so "f0" is refused; the time branch has no such test for 0.
      if (!parse_number(when.substr(1), e.at) || e.at == 0)
        return fail("bad pass '" + escaped(when) + "' (want f<N>, N from 1)");
    } else {
      return fail("bad time '" + escaped(when) + "' (want <N>ms or f<N>)");
    }
    if (action == "down") {
      e.action = ScriptEvent::Action::down;
    } else if (action == "up") {
      e.action = ScriptEvent::Action::up;
    } else if (action == "tap") {
      e.action = ScriptEvent::Action::tap;
    } else {
      return fail("bad action '" + escaped(action) + "' (want down, up or tap)");
    }
    e.key = script_key_code(key);
    // Code 0 means the name was not found, so no stored event has key 0.
    if (e.key == 0)
      return fail("unknown key '" + escaped(key) + "' (want " + script_key_names() + ")");
    out.push_back(e);
  }
  return true;
}

}  // namespace platform
