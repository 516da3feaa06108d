// Fuzz target for the demo reader: any bytes read as a demo and, when they
// are one, every event walked the way a replay takes them. Runs are stepped
// through one event at a time up to a bound, since one record may stand for
// billions of equal events. The same bytes are read a second time with a
// good trailer added, so that the header and records are read whatever they
// hold instead of stopping at the checksum.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/demo.h"

namespace {

using namespace platform::demo;

void read_and_walk(const uint8_t* data, size_t size) {
  Demo demo;
  std::string detail;
  const Verdict verdict = parse(data, size, demo, detail);
  if (verdict != Verdict::ok) {
    // Every refusal says why in one line.
    if (detail.empty() || refusal("f", detail).find('\n') != std::string::npos) __builtin_trap();
    return;
  }
  // No accepted demo holds a clock that stands still longer than the game
  // could read it: its replay would spin for ever.
  for (const Demo::ClockRun& run : demo.clock) {
    if (!run.listed && run.delta == 0 && run.count > kMaxReadingsPerMs) __builtin_trap();
  }
  constexpr uint64_t kMaxSteps = 1 << 16;
  Cursor cursor(demo);
  uint32_t reading = 0;
  uint8_t keys[256];
  bool escape = false;
  uint8_t message = 0;
  uint64_t steps = 0;
  bool more = true;
  while (more && steps++ < kMaxSteps) {
    more = false;
    more |= cursor.next_clock(reading);
    more |= cursor.next_keys(keys);
    more |= cursor.next_escape(escape);
    if (cursor.next_message(message)) {
      more = true;
      if (message > 3) __builtin_trap();  // only the four messages the loop knows
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  read_and_walk(data, size);
  if (size > kMaxFileSize - kTrailerSize) return 0;
  std::vector<uint8_t> sealed(data, data + size);
  const uint64_t length = size + kTrailerSize;
  sealed.push_back(kEnd);
  for (int i = 0; i < 8; ++i) sealed.push_back(static_cast<uint8_t>(length >> (8 * i)));
  const uint32_t crc = crc32(sealed.data(), sealed.size());
  for (int i = 0; i < 4; ++i) sealed.push_back(static_cast<uint8_t>(crc >> (8 * i)));
  read_and_walk(sealed.data(), sealed.size());
  return 0;
}
