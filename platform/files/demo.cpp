// Demos: writing a recorded game, and reading one back with every length,
// count and value checked against what the file holds.
#include "platform/files/demo.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/files/bytes.h"
#include "platform/files/files.h"
#include "platform/run/terminal_text.h"

namespace platform::demo {
namespace {

constexpr size_t kHeaderMinSize = 8 + 1 + 1 + 1 + 8 + 4 + 1;
constexpr size_t kMaxVersionLength = 64;
constexpr size_t kBufferSize = 64 * 1024;
// The most of one data file the checksum reads: more than the largest
// picture the loader takes (805 MB).
constexpr size_t kMaxDataFileBytes = size_t{1} << 30;
constexpr uint8_t kMessageCount = 4;  // none, close, destroy, quit
// Equal clock differences are written as a run from this many on; fewer join
// the list, which is written out at this length.
constexpr uint64_t kMinClockRun = 8;
constexpr size_t kMaxListed = 4096;

// A demo's trailer ends at `end`: its end tag and the length `end`.
bool trailer_ends_at(const uint8_t* data, size_t end) {
  return data[end - kTrailerSize] == kEnd &&
         load_le<uint64_t>(data + end - kTrailerSize + 1) == end;
}

// Reads the file's bytes in [pos, end) in order; every read is checked.
class Input {
 public:
  Input(const uint8_t* data, size_t pos, size_t end) : data_(data), pos_(pos), end_(end) {}
  size_t pos() const { return pos_; }
  size_t left() const { return end_ - pos_; }
  bool at_end() const { return pos_ >= end_; }
  bool byte(uint8_t& out) {
    if (pos_ >= end_) return false;
    out = data_[pos_++];
    return true;
  }
  bool bytes(size_t n, const uint8_t*& out) {
    if (end_ - pos_ < n) return false;
    out = data_ + pos_;
    pos_ += n;
    return true;
  }
  // An unsigned LEB128 of at most `max_bits` bits (ten bytes at most).
  bool varint(uint64_t& out, int max_bits) {
    out = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      uint8_t b = 0;
      if (!byte(b)) return false;
      const uint64_t part = b & 0x7F;
      if (shift == 63 && part > 1) return false;
      out |= part << shift;
      if (!(b & 0x80)) return max_bits >= 64 || out < (uint64_t{1} << max_bits);
    }
    return false;
  }

 private:
  const uint8_t* data_;
  size_t pos_, end_;
};

// The version text as it may be shown in a message: printable ASCII only.
std::string printable(const uint8_t* text, size_t size) {
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(text[i]);
    out += (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  return out;
}

// Reads the header after the magic. A demo of another version or format is
// refused by its version text, whatever follows it.
Verdict parse_header(Input& in, Header& header, std::string& detail) {
  const uint8_t* p = nullptr;
  uint8_t length = 0;
  if (!in.byte(header.format) || !in.byte(length)) return Verdict::damaged;
  if (length == 0 || length > kMaxVersionLength || !in.bytes(length, p)) {
    detail = "damaged (bad header)";
    return Verdict::damaged;
  }
  header.game_version.assign(reinterpret_cast<const char*>(p), length);
  if (header.format != kFormat || header.game_version != game_version()) {
    detail = "made by version " + printable(p, length);
    if (header.game_version == game_version())
      detail += " (demo format " + std::to_string(header.format) + ")";
    return Verdict::other_version;
  }
  if (!in.bytes(8, p)) return Verdict::damaged;
  header.data_checksum = load_le<uint64_t>(p);
  if (!in.bytes(4, p)) return Verdict::damaged;
  header.seed = load_le<uint32_t>(p);
  if (!in.byte(header.flags)) return Verdict::damaged;
  return Verdict::ok;
}

// Reads one record into `out`; false when it does not make sense.
bool parse_record(Input& in, Demo& out) {
  uint8_t tag = 0;
  if (!in.byte(tag)) return false;
  const uint8_t kind = tag & 7;
  uint64_t count = tag >> 3;
  if (count == 0 && (!in.varint(count, 64) || count == 0)) return false;
  switch (kind) {
    case kOther: {
      uint8_t what = 0;
      if (count != 1 || !in.byte(what)) return false;
      if (what == kStopRecord && !out.stopped_in_wait) {
        out.stopped_in_wait = true;
        return true;
      }
      if (what != kHighScoresRecord || out.has_high_scores) return false;
      uint8_t n = 0;
      if (!in.byte(n) || n > kMaxHighScores) return false;
      for (int i = 0; i < n; ++i) {
        uint64_t zigzag = 0;
        if (!in.varint(zigzag, 32)) return false;
        const auto z = static_cast<uint32_t>(zigzag);
        out.high_scores.push_back(static_cast<int32_t>((z >> 1) ^ (0u - (z & 1))));
      }
      out.has_high_scores = true;
      return true;
    }
    case kClock: {
      uint64_t delta = 0;
      if (!in.varint(delta, 32)) return false;
      out.clock.push_back({static_cast<uint32_t>(delta), false, 0, count});
      return true;
    }
    case kClock4:
    case kClock8: {
      // Every difference takes half a byte or a byte at least: the count is
      // checked against what the file holds before anything is kept.
      if (count > in.left() * (kind == kClock4 ? 2 : 1)) return false;
      const auto first = static_cast<uint32_t>(out.clock_deltas.size());
      if (kind == kClock4) {
        const uint8_t* halves = nullptr;
        if (!in.bytes(static_cast<size_t>((count + 1) / 2), halves)) return false;
        for (uint64_t i = 0; i < count; ++i)
          out.clock_deltas.push_back((halves[i / 2] >> (4 * (i % 2))) & 0x0F);
      } else {
        for (uint64_t i = 0; i < count; ++i) {
          uint64_t delta = 0;
          if (!in.varint(delta, 32)) return false;
          out.clock_deltas.push_back(static_cast<uint32_t>(delta));
        }
      }
      out.clock.push_back({0, true, first, count});
      return true;
    }
    case kKeys: {
      uint64_t n = 0;
      if (!in.varint(n, 32) || n > 256) return false;
      const uint8_t* pairs = nullptr;
      if (!in.bytes(static_cast<size_t>(n) * 2, pairs)) return false;
      for (size_t i = 1; i < n; ++i)
        if (pairs[2 * i] <= pairs[2 * (i - 1)]) return false;  // scan codes rise
      out.keys.push_back(
          {static_cast<uint32_t>(out.key_changes.size() / 2), static_cast<uint32_t>(n), count});
      out.key_changes.insert(out.key_changes.end(), pairs, pairs + n * 2);
      return true;
    }
    case kEscape:
    case kMessage: {
      uint8_t value = 0;
      if (!in.byte(value)) return false;
      if (value >= (kind == kEscape ? 2 : kMessageCount)) return false;
      (kind == kEscape ? out.escape : out.messages).push_back({value, count});
      return true;
    }
    default:  // the end tag only stands in the trailer
      return false;
  }
}

// The clock runs can have been read by the game in the time they span: no
// run of unmoving readings, and no more readings in all, than the game could
// take within a millisecond (per millisecond of the demo's time).
bool plausible_clock(const Demo& demo) {
  constexpr uint64_t kMax = UINT64_MAX;
  uint64_t readings = 0, elapsed_ms = 0;
  for (const Demo::ClockRun& run : demo.clock) {
    if (!run.listed && run.delta == 0 && run.count > kMaxReadingsPerMs) return false;
    readings = run.count > kMax - readings ? kMax : readings + run.count;
    if (run.listed) {
      for (uint64_t i = 0; i < run.count; ++i) {
        const uint32_t d = demo.clock_deltas[run.first + i];
        if (d < 0x80000000u) elapsed_ms = std::min(kMax - d, elapsed_ms) + d;
      }
    } else if (run.delta < 0x80000000u && run.delta > 0) {
      const uint64_t span = run.count > kMax / run.delta ? kMax : run.count * run.delta;
      elapsed_ms = span > kMax - elapsed_ms ? kMax : elapsed_ms + span;
    }
  }
  const uint64_t allowed =
      elapsed_ms >= kMax / kMaxReadingsPerMs - 1 ? kMax : (elapsed_ms + 1) * kMaxReadingsPerMs;
  return readings <= allowed;
}

}  // namespace

std::string game_version() {
  return TM_VERSION;
}

uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

Verdict parse(const uint8_t* data, size_t size, Demo& out, std::string& detail) {
  out = Demo{};
  detail.clear();
  // The magic: a file that does not start like a demo is something else; one
  // that stops inside it was cut short.
  const size_t head = std::min(size, sizeof kMagic);
  if (size == 0 || size > kMaxFileSize || std::memcmp(data, kMagic, head) != 0) {
    detail = "not a Tidemarrow demo";
    return Verdict::not_a_demo;
  }
  // The trailer tells a finished recording: its end tag and the file's length.
  if (size < kHeaderMinSize + kTrailerSize || !trailer_ends_at(data, size)) {
    // Bytes added after a whole demo are damage; anything else was cut short.
    for (size_t end = size - 1; end >= kHeaderMinSize + kTrailerSize; --end) {
      if (trailer_ends_at(data, end)) {
        detail = "damaged (" + std::to_string(size - end) + " bytes after its end)";
        return Verdict::damaged;
      }
    }
    detail = "truncated";
    return Verdict::truncated;
  }
  if (crc32(data, size - 4) != load_le<uint32_t>(data + size - 4)) {
    detail = "damaged (checksum)";
    return Verdict::damaged_checksum;
  }
  Input in(data, sizeof kMagic, size - kTrailerSize);
  Verdict verdict = parse_header(in, out.header, detail);
  if (verdict != Verdict::ok) {
    if (detail.empty()) detail = "damaged (bad header)";
    return verdict;
  }
  while (!in.at_end()) {
    const size_t at = in.pos();
    if (!parse_record(in, out)) {
      detail = "damaged (bad record at byte " + std::to_string(at) + ")";
      return Verdict::damaged;
    }
  }
  // The game reads the clock before anything else: a demo without a reading
  // was not made by a game.
  if (out.clock.empty()) {
    detail = "damaged (no clock readings)";
    return Verdict::damaged;
  }
  if (!plausible_clock(out)) {
    detail = "damaged (more clock readings than its time allows)";
    return Verdict::damaged;
  }
  return Verdict::ok;
}

std::string refusal(const std::string& file, const std::string& detail) {
  return escaped(file) + ": " + detail;
}

Verdict load(const std::string& file, Demo& out, std::string& detail) {
  // Through the reader every data file takes: a pipe, a device or a folder is
  // refused, never waited on, and no more than a demo may hold is read.
  std::string bytes;
  const ReadStatus read = read_file(file, kMaxFileSize, bytes);
  if (read == ReadStatus::too_large) {
    detail = "not a Tidemarrow demo (too large)";
    return Verdict::not_a_demo;
  }
  if (read != ReadStatus::ok) {
    detail = std::string("cannot read the demo (") + describe(read) + ")";
    return Verdict::not_a_demo;
  }
  return parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, detail);
}

// ---- Cursor ------------------------------------------------------------------

template <class Run>
bool Cursor::step(const std::vector<Run>& runs, Position& p, const Run*& run, uint64_t& index) {
  if (p.run >= runs.size()) return false;
  run = &runs[p.run];
  index = p.used;
  if (++p.used == run->count) {
    ++p.run;
    p.used = 0;
  }
  return true;
}

bool Cursor::next_clock(uint32_t& reading) {
  const Demo::ClockRun* run = nullptr;
  uint64_t index = 0;
  if (!step(demo_->clock, clock_, run, index)) return false;
  reading_ += run->listed ? demo_->clock_deltas[run->first + index] : run->delta;
  reading = reading_;
  return true;
}

bool Cursor::next_keys(uint8_t state[256]) {
  const Demo::KeysRun* run = nullptr;
  uint64_t index = 0;
  if (!step(demo_->keys, keys_, run, index)) return false;
  if (index == 0) {  // a run's changes apply once, as it starts
    const uint8_t* pairs = demo_->key_changes.data() + static_cast<size_t>(run->first) * 2;
    for (uint32_t i = 0; i < run->changes; ++i) state_[pairs[2 * i]] = pairs[2 * i + 1];
  }
  std::memcpy(state, state_, 256);
  return true;
}

bool Cursor::next_escape(bool& down) {
  const Demo::ValueRun* run = nullptr;
  uint64_t index = 0;
  if (!step(demo_->escape, escape_, run, index)) return false;
  down = run->value != 0;
  return true;
}

bool Cursor::next_message(uint8_t& message) {
  const Demo::ValueRun* run = nullptr;
  uint64_t index = 0;
  if (!step(demo_->messages, messages_, run, index)) return false;
  message = run->value;
  return true;
}

// ---- Writer ------------------------------------------------------------------

Writer::~Writer() {
  if (file_) abandon_file(out_);
}

bool Writer::create(const std::string& file, std::string& error) {
  buffer_.reserve(kBufferSize);
  if (!begin_file(file, out_, error)) return false;
  file_ = out_.file;
  return true;
}

template <class T>
void Writer::put_le(T value) {
  uint8_t field[sizeof(T)];
  store_le(field, value);
  for (const uint8_t b : field) put(b);
}

bool Writer::write_header(const Header& header) {
  for (uint8_t b : kMagic) put(b);
  put(header.format);
  const size_t length = std::min(header.game_version.size(), kMaxVersionLength);
  put(static_cast<uint8_t>(length));
  for (size_t i = 0; i < length; ++i) put(static_cast<uint8_t>(header.game_version[i]));
  put_le(header.data_checksum);
  put_le(header.seed);
  put(header.flags);
  flush_buffer();
  if (file_ && !failed_ && std::fflush(file_) != 0) {
    failed_ = true;
    write_errno_ = errno;
  }
  return file_ && !failed_;
}

void Writer::put(uint8_t byte) {
  buffer_.push_back(byte);
  if (buffer_.size() >= kBufferSize) flush_buffer();
}

void Writer::put_varint(uint64_t value) {
  while (value >= 0x80) {
    put(static_cast<uint8_t>(value | 0x80));
    value >>= 7;
  }
  put(static_cast<uint8_t>(value));
}

void Writer::put_tag(Kind kind, uint64_t count) {
  if (count < 32) {
    put(static_cast<uint8_t>(kind | (count << 3)));
  } else {
    put(kind);
    put_varint(count);
  }
}

void Writer::flush_buffer() {
  if (buffer_.empty()) return;
  crc_ = crc32(buffer_.data(), buffer_.size(), crc_);
  length_ += buffer_.size();
  if (file_ && !failed_ &&
      std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
    failed_ = true;
    write_errno_ = errno;
  }
  buffer_.clear();
}

void Writer::clock(uint32_t reading) {
  const uint32_t delta = reading - last_reading_;
  last_reading_ = reading;
  if (clock_count_ && delta == clock_delta_) {
    ++clock_count_;
    return;
  }
  end_clock_run();
  clock_delta_ = delta;
  clock_count_ = 1;
}

// The run of equal differences is over: long enough, it is written as a run;
// otherwise it joins the list.
void Writer::end_clock_run() {
  if (!clock_count_) return;
  if (clock_count_ >= kMinClockRun) {
    write_listed_deltas();
    put_tag(kClock, clock_count_);
    put_varint(clock_delta_);
  } else {
    listed_.insert(listed_.end(), clock_count_, clock_delta_);
    if (listed_.size() >= kMaxListed) write_listed_deltas();
  }
  clock_count_ = 0;
}

// The list goes out two differences a byte when all are small (a screen
// polling the keyboard), otherwise as varints.
void Writer::write_listed_deltas() {
  if (listed_.empty()) return;
  const bool small = std::all_of(listed_.begin(), listed_.end(), [](uint32_t d) { return d < 16; });
  put_tag(small ? kClock4 : kClock8, listed_.size());
  if (small) {
    for (size_t i = 0; i < listed_.size(); i += 2) {
      const uint32_t high = i + 1 < listed_.size() ? listed_[i + 1] : 0;
      put(static_cast<uint8_t>(listed_[i] | (high << 4)));
    }
  } else {
    for (uint32_t d : listed_) put_varint(d);
  }
  listed_.clear();
}

void Writer::keys(const uint8_t state[256]) {
  if (keys_count_ && std::memcmp(state, keys_pending_, 256) == 0) {
    ++keys_count_;
    return;
  }
  end_keys_run();
  std::memcpy(keys_pending_, state, 256);
  keys_count_ = 1;
}

void Writer::end_keys_run() {
  if (!keys_count_) return;
  put_tag(kKeys, keys_count_);
  int changed = 0;
  for (int i = 0; i < 256; ++i) changed += keys_pending_[i] != keys_written_[i];
  put_varint(static_cast<uint64_t>(changed));
  for (int i = 0; i < 256; ++i) {
    if (keys_pending_[i] == keys_written_[i]) continue;
    put(static_cast<uint8_t>(i));
    put(keys_pending_[i]);
  }
  std::memcpy(keys_written_, keys_pending_, 256);
  keys_count_ = 0;
}

void Writer::escape(bool down) {
  const uint8_t value = down ? 1 : 0;
  if (escape_.count && escape_.value != value) end_value_run(kEscape, escape_);
  escape_.value = value;
  ++escape_.count;
}

void Writer::message(uint8_t message) {
  if (message_.count && message_.value != message) end_value_run(kMessage, message_);
  message_.value = message;
  ++message_.count;
}

void Writer::high_scores(const int32_t* table, int count) {
  if (high_scores_written_) return;
  high_scores_written_ = true;
  count = std::clamp(count, 0, kMaxHighScores);
  put_tag(kOther, 1);
  put(kHighScoresRecord);
  put(static_cast<uint8_t>(count));
  for (int i = 0; i < count; ++i) {
    const auto v = static_cast<uint32_t>(table[i]);
    put_varint((v << 1) ^ (0u - (v >> 31)));  // zigzag: small magnitudes, few bytes
  }
}

void Writer::end_value_run(Kind kind, Pending& run) {
  if (!run.count) return;
  put_tag(kind, run.count);
  put(run.value);
  run.count = 0;
}

bool Writer::finish(std::string& error) {
  if (!file_) {
    error = "not open";
    return false;
  }
  end_clock_run();
  write_listed_deltas();
  end_keys_run();
  end_value_run(kEscape, escape_);
  end_value_run(kMessage, message_);
  if (stopped_in_wait_) {
    put_tag(kOther, 1);
    put(kStopRecord);
  }
  flush_buffer();
  const uint64_t length = length_ + kTrailerSize;
  put(kEnd);
  put_le(length);
  put_le(crc32(buffer_.data(), buffer_.size(), crc_));
  flush_buffer();
  file_ = nullptr;
  if (failed_) {
    error = std::strerror(write_errno_ ? write_errno_ : EIO);
    abandon_file(out_);
    return false;
  }
  return commit_file(out_, error);
}

// ---- The pictures and sounds -------------------------------------------------

uint64_t data_checksum(const std::string& folder) {
  namespace fs = std::filesystem;
  const fs::path root = folder.empty() ? fs::path(".") : fs::path(folder);
  std::vector<std::string> files;
  for (const char* sub : {"graphics", "sounds"}) {
    std::error_code error;
    fs::recursive_directory_iterator it(root / sub, error), end;
    for (; !error && it != end; it.increment(error)) {
      std::error_code ignored;
      // Named from the data folder down, whatever links lead there.
      if (it->is_regular_file(ignored))
        files.push_back(
            (fs::path(sub) / it->path().lexically_relative(root / sub)).generic_string());
    }
  }
  std::sort(files.begin(), files.end());
  uint64_t hash = 0xcbf29ce484222325ull;
  auto mix = [&hash](const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) hash = (hash ^ p[i]) * 0x100000001b3ull;
  };
  for (const std::string& name : files) {
    mix(reinterpret_cast<const uint8_t*>(name.c_str()), name.size() + 1);
    uint64_t length = 0;
    // Through the bounded reader: no data file the game reads is larger
    // than a picture may be.
    read_file_blocks(utf8_from_path(root / name), kMaxDataFileBytes,
                     [&](const char* bytes, size_t count) {
                       mix(reinterpret_cast<const uint8_t*>(bytes), count);
                       length += count;
                     });
    uint8_t le[8];
    store_le(le, length);
    mix(le, 8);
  }
  return hash;
}

}  // namespace platform::demo
