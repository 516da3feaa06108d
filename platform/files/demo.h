// Demos: a recorded game in a compact binary file, and reading it back.
//
// A demo holds everything the game read from the outside world: every clock
// reading the game saw (its own and those that end a wait), every keyboard
// snapshot, every asynchronous Escape query and the window message the loop
// took on every pass, plus the seed. Replaying them in the same order gives
// the same game, pass for pass.
//
// The file, all numbers little-endian, varints unsigned LEB128:
//   magic        8 bytes  89 'T' 'M' 'D' 'E' 'M' 'O' 1A
//   format       1 byte   kFormat
//   version      1 byte length (1..64) and the game's version text
//   data         8 bytes  FNV-1a 64 of the pictures and sounds it ran with
//   seed         4 bytes  the seed the game's random numbers started from
//   flags        1 byte   bit 0: recorded headless
//   records      tag byte: kind in bits 0-2, a count in bits 3-7 (1..31; 0: a
//                varint count follows), then the body of the kind:
//                  clock     varint: a reading minus the one before (mod
//                            2^32), repeated `count` times
//                  clock4    `count` such differences, each below 16, two a
//                            byte (low half first)
//                  clock8    `count` such differences, each a varint
//                  keys      varint n, then n (scan code, value) byte pairs,
//                            scan codes rising: the bytes that changed; the
//                            snapshot then repeats `count` times
//                  escape    1 byte, 0 or 1, repeated `count` times
//                  message   1 byte, a Message, repeated `count` times
//                  other     count 1, then what it holds, each at most once:
//                              0  stop: the recording was stopped (--max-ms)
//                                 at the end of the wait that took its last
//                                 clock reading, in the middle of a pass
//                              1  the high-score table the game started
//                                 from: 1 byte n (at most 16), then n
//                                 zigzag varints
//                Each kind is its own sequence (the three clock kinds are one);
//                records of different kinds interleave in the order they were
//                finished.
//   trailer      tag 07, 8 bytes: the file's length, 4 bytes: CRC-32 of
//                every byte before it
// A game that never finished (a crash) leaves no trailer: such a file is
// truncated and refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files/files.h"

namespace platform::demo {

constexpr uint8_t kMagic[8] = {0x89, 'T', 'M', 'D', 'E', 'M', 'O', 0x1A};
constexpr uint8_t kFormat = 1;
constexpr size_t kTrailerSize = 13;
constexpr uint8_t kStopRecord = 0, kHighScoresRecord = 1;
constexpr int kMaxHighScores = 16;
// No demo is read beyond this size: some hundred hours of play. What a demo
// takes in memory is a small multiple of its size.
constexpr size_t kMaxFileSize = 64u << 20;
// More readings than the game can take of its clock within one millisecond:
// a demo whose clock stands still for this many readings (or whose readings
// outnumber this many per millisecond of its recorded time) was not made by
// the game, and would keep a wait spinning forever.
constexpr uint64_t kMaxReadingsPerMs = 4u << 20;

enum Kind : uint8_t {
  kOther = 0,
  kClock = 1,
  kKeys = 2,
  kEscape = 3,
  kMessage = 4,
  kClock8 = 5,
  kClock4 = 6,
  kEnd = 7
};

struct Header {
  uint8_t format = kFormat;
  std::string game_version;
  uint64_t data_checksum = 0;
  uint32_t seed = 0;
  uint8_t flags = 0;
};
constexpr uint8_t kRecordedHeadless = 1;

// A demo read into memory: the header and, per kind, its runs. Nothing is
// expanded: a run of a million equal events stays one entry.
struct Demo {
  // `count` readings: all `delta` apart, or (`listed`) apart by the
  // differences clock_deltas[first ...].
  struct ClockRun {
    uint32_t delta;
    bool listed;
    uint32_t first;
    uint64_t count;
  };
  struct KeysRun {
    uint32_t first;  // index of its first change in `key_changes`
    uint32_t changes;
    uint64_t count;
  };
  struct ValueRun {
    uint8_t value;
    uint64_t count;
  };
  Header header;
  std::vector<ClockRun> clock;
  std::vector<uint32_t> clock_deltas;
  std::vector<KeysRun> keys;
  std::vector<uint8_t> key_changes;  // (scan code, value) pairs
  std::vector<ValueRun> escape;
  std::vector<ValueRun> messages;
  bool stopped_in_wait = false;  // a stop record
  bool has_high_scores = false;
  std::vector<int32_t> high_scores;
};

enum class Verdict { ok, not_a_demo, truncated, damaged_checksum, damaged, other_version };

// Reads a demo from memory, made by this version of the game. On refusal, `detail` holds what
// follows the file name in the refusal line (see refusal()).
Verdict parse(const uint8_t* data, size_t size, Demo& out, std::string& detail);

// The one line that refuses a demo, without the program's name:
// "FILE: not a Tidemarrow demo", "FILE: truncated", ...
std::string refusal(const std::string& file, const std::string& detail);

// Reads a demo file whole (bounded by kMaxFileSize) and parses it.
Verdict load(const std::string& file, Demo& out, std::string& detail);

// Walks a demo's events, each kind on its own. A next_* returns false once
// its kind has no more events.
class Cursor {
 public:
  explicit Cursor(const Demo& demo) : demo_(&demo) {}
  bool next_clock(uint32_t& reading);
  bool next_keys(uint8_t state[256]);
  bool next_escape(bool& down);
  bool next_message(uint8_t& message);
  // True once every clock reading has been taken.
  bool clock_done() const { return clock_.run >= demo_->clock.size(); }

 private:
  struct Position {
    size_t run = 0;
    uint64_t used = 0;  // events taken from the current run
  };
  // Takes the next event of a run list: its run and its index in the run;
  // false at the end.
  template <class Run>
  static bool step(const std::vector<Run>& runs, Position& p, const Run*& run, uint64_t& index);

  const Demo* demo_;
  Position clock_, keys_, escape_, messages_;
  uint32_t reading_ = 0;
  uint8_t state_[256] = {};
};

// Writes a demo as the game runs: runs of equal events are held back until
// they end, everything else goes into a buffer written out in blocks.
class Writer {
 public:
  Writer() = default;
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  // Without finish() nothing takes the file's name: whatever had it stays.
  ~Writer();

  // Opens the recording; the demo takes its name only when finished.
  bool create(const std::string& file, std::string& error);
  // Writes the header and puts it on disk at once.
  bool write_header(const Header& header);
  void clock(uint32_t reading);
  void keys(const uint8_t state[256]);
  void escape(bool down);
  void message(uint8_t message);
  // The run is being stopped at the end of the wait that took the last
  // reading.
  void stopped_in_wait() { stopped_in_wait_ = true; }
  // The high-score table the game started from (the first call counts).
  void high_scores(const int32_t* table, int count);
  // Ends the pending runs, writes the trailer, closes the file and puts it
  // in place; false (`error` saying why, the old file kept) when anything
  // could not be written.
  bool finish(std::string& error);

 private:
  struct Pending {
    uint8_t value = 0;
    uint64_t count = 0;
  };
  void put(uint8_t byte);
  template <class T>
  void put_le(T value);  // little-endian, in sizeof(T) bytes
  void put_varint(uint64_t value);
  void put_tag(Kind kind, uint64_t count);
  void end_clock_run();
  void write_listed_deltas();
  void end_keys_run();
  void end_value_run(Kind kind, Pending& run);
  void flush_buffer();

  NewFile out_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  int write_errno_ = 0;
  bool stopped_in_wait_ = false;
  bool high_scores_written_ = false;
  std::vector<uint8_t> buffer_;
  uint32_t crc_ = 0;
  uint64_t length_ = 0;

  // Clock readings: differences too few to be worth a run wait in a list,
  // followed by the run of equal differences still growing.
  uint32_t last_reading_ = 0;
  std::vector<uint32_t> listed_;
  uint32_t clock_delta_ = 0;
  uint64_t clock_count_ = 0;
  uint8_t keys_written_[256] = {};  // the snapshot the written records end on
  uint8_t keys_pending_[256] = {};  // the snapshot of the pending run
  uint64_t keys_count_ = 0;
  Pending escape_, message_;
};

// The game's version as demos carry it; a demo made by another is refused.
std::string game_version();

// CRC-32 (the zip polynomial), continuing from `crc`.
uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

// FNV-1a 64 over the files under graphics/ and sounds/ of `folder`, in sorted
// order of their paths: each path, a zero byte, the length and the bytes.
uint64_t data_checksum(const std::string& folder);

}  // namespace platform::demo
