// Fuzzes the high-score reader: any bytes read as highscores.dat into the
// table the way start-up reads it, then a score ranked into the table as a
// finished game does. The reader writes at most the six slots of the table.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>
#include <streambuf>

#include "game/high_scores.h"

namespace {

// The input as a stream, without a copy.
class MemoryBuffer : public std::streambuf {
 public:
  MemoryBuffer(const uint8_t* data, size_t size) {
    char* begin = const_cast<char*>(reinterpret_cast<const char*>(data));
    setg(begin, begin, begin + size);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryBuffer buffer(data, size);
  std::istream in(&buffer);
  // Guards on both sides of the table catch a write past its six slots.
  struct {
    int32_t before = 0x5A5A5A5A;
    int32_t table[6] = {};
    int32_t after = 0x5A5A5A5A;
  } guarded;
  const int slots = read_high_score_numbers(in, guarded.table);
  if (slots < 0 || slots > 6) __builtin_trap();
  if (guarded.before != 0x5A5A5A5A || guarded.after != 0x5A5A5A5A) __builtin_trap();
  int32_t score = 0;
  if (size >= 4) std::memcpy(&score, data, 4);
  int32_t before[6];
  std::memcpy(before, guarded.table, sizeof before);
  rank_score(guarded.table, score);
  // Ranking only moves scores: slots 0 to 4 of the old table and the new
  // score, one of them dropped into slot 5.
  int64_t sum_before = score, sum_after = 0;
  for (int i = 0; i < 5; ++i) sum_before += before[i];
  for (int i = 0; i < 6; ++i) sum_after += guarded.table[i];
  if (sum_before != sum_after) __builtin_trap();
  return 0;
}
