// The key script's keys (--script): what it holds down at each keyboard read.
#include "platform/run/script_keys.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/run/clock.h"
#include "platform/run/passes.h"

namespace platform {
namespace {

// What the script holds down now.
uint8_t held[256];
// The script's events by when they fall due, one list per kind of time
// (indices into the script, ordered by time, then by line), and how far each
// list has been applied: a read costs only the events it applies, however
// long the script.
std::vector<size_t> by_ms, by_pass;
size_t ms_next = 0, pass_next = 0;
std::vector<size_t> due;  // this read's events, in the script's order
// The pending ups of taps.
struct PendingUp {
  uint32_t due;  // game clock
  uint8_t key;
};
std::deque<PendingUp> pending_ups;
const std::vector<ScriptEvent> no_script;
const std::vector<ScriptEvent>* events = &no_script;

}  // namespace

void start_script_keys(const std::vector<ScriptEvent>& script) {
  events = &script;
  std::memset(held, 0, sizeof held);
  by_ms.clear();
  by_pass.clear();
  for (size_t i = 0; i < script.size(); ++i)
    (script[i].when == ScriptEvent::When::frame ? by_pass : by_ms).push_back(i);
  const auto by_time = [&script](size_t a, size_t b) { return script[a].at < script[b].at; };
  std::stable_sort(by_ms.begin(), by_ms.end(), by_time);
  std::stable_sort(by_pass.begin(), by_pass.end(), by_time);
  ms_next = pass_next = 0;
  pending_ups.clear();
}

void script_keys(uint8_t state[256]) {
  const uint32_t now = game_clock();
  const uint64_t pass = current_pass();
  // The taps' ups fall due in the order they were made (the clock never
  // goes back): only the due ones are looked at.
  while (!pending_ups.empty() && now >= pending_ups.front().due) {
    held[pending_ups.front().key] = 0;
    pending_ups.pop_front();
  }
  const std::vector<ScriptEvent>& script = *events;
  due.clear();
  while (ms_next < by_ms.size() && now >= script[by_ms[ms_next]].at)
    due.push_back(by_ms[ms_next++]);
  while (pass_next < by_pass.size() && pass >= script[by_pass[pass_next]].at)
    due.push_back(by_pass[pass_next++]);
  // Events due at the same read apply in the script's order.
  std::sort(due.begin(), due.end());
  for (const size_t i : due) {
    const ScriptEvent& e = script[i];
    switch (e.action) {
      case ScriptEvent::Action::down:
        held[e.key] = 0x80;
        break;
      case ScriptEvent::Action::up:
        held[e.key] = 0;
        break;
      case ScriptEvent::Action::tap:
        held[e.key] = 0x80;
        pending_ups.push_back({now + 60, e.key});
        break;
    }
  }
  std::memcpy(state, held, 256);
}

std::optional<uint32_t> next_script_change() {
  std::optional<uint32_t> next;
  if (ms_next < by_ms.size()) next = (*events)[by_ms[ms_next]].at;
  // The first pending up is the earliest (see script_keys).
  if (!pending_ups.empty()) {
    const uint32_t up = pending_ups.front().due;
    next = next ? std::min(*next, up) : up;
  }
  return next;
}

}  // namespace platform
