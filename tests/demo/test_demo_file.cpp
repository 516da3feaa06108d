// The demo file: what is written is read back event for event, kind by kind;
// a ten-minute game stays small; and every file that is not a whole demo of
// this version is refused with the one line that says why.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "game/data_files.h"
#include "platform/files/demo.h"
#include "tests/flow/flow_util.h"

namespace {

namespace fs = std::filesystem;
using namespace platform::demo;
using Snapshot = std::array<uint8_t, 256>;
using Bytes = std::vector<uint8_t>;

// What a game read, kind by kind.
struct Events {
  std::vector<uint32_t> clock;
  std::vector<Snapshot> keys;
  std::vector<bool> escape;
  std::vector<uint8_t> messages;
};

Header test_header(const std::string& version = game_version()) {
  Header h;
  h.game_version = version;
  h.data_checksum = 0x0123456789ABCDEFull;
  h.seed = 0xDEADBEEF;
  return h;
}

// Writes the events interleaved, one of each kind in turn, as a game would.
Bytes write_demo(const fs::path& file, const Events& e, const Header& header = test_header()) {
  Writer w;
  std::string error;
  EXPECT_TRUE(w.create(file.string(), error)) << error;
  EXPECT_TRUE(w.write_header(header));
  const size_t longest =
      std::max({e.clock.size(), e.keys.size(), e.escape.size(), e.messages.size()});
  for (size_t i = 0; i < longest; ++i) {
    if (i < e.clock.size()) w.clock(e.clock[i]);
    if (i < e.keys.size()) w.keys(e.keys[i].data());
    if (i < e.escape.size()) w.escape(e.escape[i]);
    if (i < e.messages.size()) w.message(e.messages[i]);
  }
  EXPECT_TRUE(w.finish(error));
  const std::string text = flow::read_file(file);
  return Bytes(text.begin(), text.end());
}

Events read_back(const Demo& demo) {
  Events e;
  Cursor c(demo);
  uint32_t reading;
  Snapshot keys;
  bool escape;
  uint8_t message;
  while (c.next_clock(reading)) e.clock.push_back(reading);
  while (c.next_keys(keys.data())) e.keys.push_back(keys);
  while (c.next_escape(escape)) e.escape.push_back(escape);
  while (c.next_message(message)) e.messages.push_back(message);
  return e;
}

Snapshot held(std::initializer_list<uint8_t> codes) {
  Snapshot s{};
  for (uint8_t c : codes) s[c] = 0x80;
  return s;
}

// ---- Round trips ---------------------------------------------------------------

struct RoundTrip {
  const char* name;
  std::function<Events()> make;
};
// Named by its row in test output.
void PrintTo(const RoundTrip& row, std::ostream* out) {
  *out << row.name;
}

Events level_frames() {
  // Per frame: the frame's start, the keyboard read, a cool-down check and
  // the frame wait, with keys changing now and then.
  Events e;
  uint32_t t = 13000;
  const Snapshot keys[] = {held({}), held({0x2D}), held({0x2D, 0xD0}), held({0xCB})};
  for (int f = 0; f < 500; ++f) {
    e.clock.insert(e.clock.end(), {t, t + 1, t + 1, t + 33});
    t += 33;
    e.keys.push_back(keys[(f / 7) % 4]);
    e.escape.push_back(f == 499);
    e.messages.push_back(f == 499 ? 2 : 0);
  }
  e.messages.push_back(3);
  return e;
}

Events across_the_wrap() {
  Events e;
  for (uint32_t t = 4294967290u, i = 0; i < 40; ++i, t += 1 + (i % 3) * 7) e.clock.push_back(t);
  return e;
}

Events long_runs() {
  // A screen polled headless for minutes: the same difference, the same
  // snapshot, no Escape, no message, a very long time.
  Events e;
  for (uint32_t t = 0; t < 200000; ++t) e.clock.push_back(t);
  e.keys.assign(150000, held({}));
  e.keys.push_back(held({0x39}));
  e.escape.assign(70000, false);
  e.escape.push_back(true);
  e.messages.assign(90000, 0);
  return e;
}

Events gaps_and_jitter() {
  // Pauses of seconds, a clock that jumps by half its range, and a window's
  // uneven polling, all mixed.
  Events e;
  std::mt19937 random(7);
  uint32_t t = 99;
  for (int i = 0; i < 20000; ++i) {
    const uint32_t r = random() % 100;
    t += r < 60 ? random() % 4 : r < 95 ? 30 + random() % 6 : r < 99 ? 3000 : 0x80000000u;
    e.clock.push_back(t);
  }
  return e;
}

Events every_key_byte() {
  // Any byte value at any scan code, 0 and 255 included.
  Events e;
  std::mt19937 random(11);
  Snapshot s{};
  for (int i = 0; i < 300; ++i) {
    for (int k = 0; k < 1 + i % 40; ++k) s[random() % 256] = static_cast<uint8_t>(random());
    s[0] = static_cast<uint8_t>(i);
    s[255] = static_cast<uint8_t>(255 - i);
    e.keys.push_back(s);
  }
  e.clock.push_back(5);
  for (uint8_t m = 0; m < 4; ++m) e.messages.insert(e.messages.end(), m + 1u, m);
  return e;
}

class DemoRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(DemoRoundTrip, EveryEventComesBackInOrder) {
  flow::TempDir dir;
  const Events written = GetParam().make();
  const Bytes bytes = write_demo(dir.path() / "a.demo", written);
  Demo demo;
  std::string detail;
  ASSERT_EQ(parse(bytes.data(), bytes.size(), demo, detail), Verdict::ok) << detail;
  EXPECT_EQ(demo.header.seed, 0xDEADBEEFu);
  EXPECT_EQ(demo.header.data_checksum, 0x0123456789ABCDEFull);
  EXPECT_EQ(demo.header.game_version, game_version());
  const Events got = read_back(demo);
  EXPECT_EQ(got.clock, written.clock);
  EXPECT_EQ(got.keys, written.keys);
  EXPECT_EQ(got.escape, written.escape);
  EXPECT_EQ(got.messages, written.messages);
}

INSTANTIATE_TEST_SUITE_P(Demos, DemoRoundTrip,
                         ::testing::Values(RoundTrip{"level_frames", level_frames},
                                           RoundTrip{"across_the_wrap", across_the_wrap},
                                           RoundTrip{"long_runs", long_runs},
                                           RoundTrip{"gaps_and_jitter", gaps_and_jitter},
                                           RoundTrip{"every_key_byte", every_key_byte}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DemoFile, TheHighScoreTableComesBackWhole) {
  flow::TempDir dir;
  const std::vector<int32_t> table = {2147483647, 1200, 0, -5, INT32_MIN, 7};
  const fs::path file = dir.path() / "a.demo";
  Writer w;
  std::string error;
  ASSERT_TRUE(w.create(file.string(), error));
  ASSERT_TRUE(w.write_header(test_header()));
  w.clock(0);
  w.high_scores(table.data(), 6);
  const int32_t later[6] = {};
  w.high_scores(later, 6);  // only the table the game started from counts
  ASSERT_TRUE(w.finish(error));
  Demo demo;
  std::string detail;
  ASSERT_EQ(load(file.string(), demo, detail), Verdict::ok) << detail;
  EXPECT_TRUE(demo.has_high_scores);
  EXPECT_EQ(demo.high_scores, table);
}

TEST(DemoFile, RunsOfEqualEventsTakeAFewBytes) {
  flow::TempDir dir;
  const Bytes bytes = write_demo(dir.path() / "runs.demo", long_runs());
  EXPECT_LT(bytes.size(), 200u);  // 500 000 events
}

// Ten minutes in the window: the clock read unevenly, keys changing several
// times a second, two minutes of screens polled for SPACE every 2 or 3 ms.
TEST(DemoFile, TenMinutesInTheWindowStayUnderOneMegabyte) {
  flow::TempDir dir;
  Writer w;
  std::string error;
  ASSERT_TRUE(w.create((dir.path() / "ten.demo").string(), error));
  ASSERT_TRUE(w.write_header(test_header()));
  std::mt19937 random(3);
  uint32_t t = 5000000;
  Snapshot keys{};
  for (int f = 0; f < 8 * 60 * 30; ++f) {  // eight minutes of level frames
    w.message(0);
    t += random() % 2;
    w.clock(t);  // the frame's start
    t += random() % 3;
    w.clock(t);  // the keyboard read
    if (random() % 10 == 0) keys[0xCB + random() % 5] ^= 0x80;
    w.keys(keys.data());
    if (random() % 4 == 0) w.clock(t);  // a cool-down check
    w.escape(false);
    t += 33 + random() % 3;
    w.clock(t);  // the frame wait
  }
  for (int p = 0; p < 2 * 60 * 400; ++p) {  // two minutes of polling
    t += random() % 2;
    w.clock(t);
    t += 2 + random() % 2;
    w.clock(t);
    w.keys(keys.data());
  }
  ASSERT_TRUE(w.finish(error));
  EXPECT_LT(fs::file_size(dir.path() / "ten.demo"), 1000000u);
}

// ---- The file's frame -----------------------------------------------------------

TEST(DemoFile, Crc32IsTheZipChecksum) {
  const char* check = "123456789";
  EXPECT_EQ(crc32(reinterpret_cast<const uint8_t*>(check), 9), 0xCBF43926u);
  // Continued over pieces, it is the checksum of the whole.
  EXPECT_EQ(crc32(reinterpret_cast<const uint8_t*>(check + 4), 5,
                  crc32(reinterpret_cast<const uint8_t*>(check), 4)),
            0xCBF43926u);
}

uint64_t le(const Bytes& b, size_t at, int n) {
  uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}

TEST(DemoFile, StartsWithTheMagicAndEndsWithLengthAndChecksum) {
  flow::TempDir dir;
  Events e;
  e.clock = {42};
  const Bytes b = write_demo(dir.path() / "a.demo", e);
  ASSERT_GT(b.size(), 40u);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 8), Bytes(kMagic, kMagic + 8));
  EXPECT_EQ(b[8], kFormat);
  const size_t n = b[9];
  EXPECT_EQ(std::string(b.begin() + 10, b.begin() + 10 + static_cast<long>(n)), game_version());
  EXPECT_EQ(le(b, 10 + n + 8, 4), 0xDEADBEEFu);  // the seed, after the data checksum
  EXPECT_EQ(b[b.size() - 13], kEnd);
  EXPECT_EQ(le(b, b.size() - 12, 8), b.size());
  EXPECT_EQ(le(b, b.size() - 4, 4), crc32(b.data(), b.size() - 4));
}

// ---- Refusals --------------------------------------------------------------------

// A whole demo to spoil.
Bytes good_demo(const fs::path& dir, const Header& header = test_header()) {
  return write_demo(dir / "good.demo", level_frames(), header);
}

// A recording that is never finished (the run failed) leaves the demo that had
// its name as it was, and nothing else in the folder.
TEST(DemoFile, AnUnfinishedRecordingKeepsTheOldDemo) {
  flow::TempDir dir;
  const fs::path file = dir.path() / "old.demo";
  const Bytes old = good_demo(dir.path());
  fs::rename(dir.path() / "good.demo", file);
  {
    Writer w;
    std::string error;
    ASSERT_TRUE(w.create(file.string(), error));
    ASSERT_TRUE(w.write_header(test_header()));
    for (uint32_t t = 0; t < 100000; t += 33) w.clock(t);
    // The run fails here: no finish().
  }
  const std::string kept = flow::read_file(file);
  EXPECT_EQ(Bytes(kept.begin(), kept.end()), old);
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);
}

// Adds the trailer: a file the checksum vouches for, whatever it holds.
Bytes seal(Bytes b) {
  const uint64_t length = b.size() + kTrailerSize;
  b.push_back(kEnd);
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(length >> (8 * i)));
  const uint32_t crc = crc32(b.data(), b.size());
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(crc >> (8 * i)));
  return b;
}

// A header of this version followed by `records`, sealed.
Bytes sealed_with_records(const Bytes& records, uint8_t format = kFormat) {
  Bytes b(kMagic, kMagic + 8);
  b.push_back(format);
  const std::string v = game_version();
  b.push_back(static_cast<uint8_t>(v.size()));
  b.insert(b.end(), v.begin(), v.end());
  b.insert(b.end(), 13, 0);  // data checksum, seed, flags
  b.insert(b.end(), records.begin(), records.end());
  return seal(b);
}

// Where the records start after a header of this version, and the refusal
// of a bad record `n` bytes into them.
size_t records_start() {
  return 8 + 1 + 1 + game_version().size() + 8 + 4 + 1;
}
std::string bad_record(size_t n) {
  return "damaged (bad record at byte " + std::to_string(records_start() + n) + ")";
}

struct Refusal {
  const char* name;
  std::function<Bytes(const fs::path& dir)> make;
  Verdict verdict;
  std::string detail;
};
// Named by its row in test output.
void PrintTo(const Refusal& row, std::ostream* out) {
  *out << row.name;
}

Bytes cut(Bytes b, size_t keep) {
  b.resize(std::min(keep, b.size()));
  return b;
}
Bytes flip(Bytes b, long at) {
  b[static_cast<size_t>(at < 0 ? static_cast<long>(b.size()) + at : at)] ^= 0x10;
  return b;
}

const Refusal kRefusals[] = {
    {"empty", [](const fs::path&) { return Bytes{}; }, Verdict::not_a_demo,
     "not a Tidemarrow demo"},
    {"a_picture", [](const fs::path&) { return Bytes{'B', 'M', 0x36, 0, 0, 0, 0, 0, 0, 0, 0x36}; },
     Verdict::not_a_demo, "not a Tidemarrow demo"},
    {"text",
     [](const fs::path&) {
       const std::string t = "f1 down SPACE\nf2 up SPACE\n";
       return Bytes(t.begin(), t.end());
     },
     Verdict::not_a_demo, "not a Tidemarrow demo"},
    {"cut_inside_the_magic", [](const fs::path& d) { return cut(good_demo(d), 5); },
     Verdict::truncated, "truncated"},
    {"cut_after_the_header", [](const fs::path& d) { return cut(good_demo(d), 40); },
     Verdict::truncated, "truncated"},
    {"cut_in_the_middle",
     [](const fs::path& d) {
       const Bytes b = good_demo(d);
       return cut(b, b.size() / 2);
     },
     Verdict::truncated, "truncated"},
    {"last_byte_missing",
     [](const fs::path& d) {
       const Bytes b = good_demo(d);
       return cut(b, b.size() - 1);
     },
     Verdict::truncated, "truncated"},
    {"bytes_after_the_end",
     [](const fs::path& d) {
       Bytes b = good_demo(d);
       b.insert(b.end(), {1, 2, 3});
       return b;
     },
     Verdict::damaged, "damaged (3 bytes after its end)"},
    {"a_record_changed", [](const fs::path& d) { return flip(good_demo(d), 60); },
     Verdict::damaged_checksum, "damaged (checksum)"},
    {"the_seed_changed",
     [](const fs::path& d) { return flip(good_demo(d), static_cast<long>(records_start()) - 5); },
     Verdict::damaged_checksum, "damaged (checksum)"},
    {"the_checksum_changed", [](const fs::path& d) { return flip(good_demo(d), -1); },
     Verdict::damaged_checksum, "damaged (checksum)"},
    {"another_game_version",
     [](const fs::path& d) { return good_demo(d, test_header("0.9.7-beta")); },
     Verdict::other_version, "made by version 0.9.7-beta"},
    {"another_demo_format",
     [](const fs::path&) {
       return sealed_with_records({0x09, 0x00}, kFormat + 1);
     },
     Verdict::other_version, "made by version " + game_version() + " (demo format 2)"},
    {"no_clock_readings",
     [](const fs::path&) {
       return sealed_with_records({0x0C, 0x00});
     },
     Verdict::damaged, "damaged (no clock readings)"},
    {"a_second_stop",
     [](const fs::path&) {
       return sealed_with_records({0x09, 0x00, 0x08, 0x00, 0x08, 0x00});
     },
     Verdict::damaged, bad_record(4)},
    {"a_stop_with_a_count",
     [](const fs::path&) {
       return sealed_with_records({0x09, 0x00, 0x10, 0x00});
     },
     Verdict::damaged, bad_record(2)},
    {"an_unknown_other_record",
     [](const fs::path&) {
       return sealed_with_records({0x09, 0x00, 0x08, 0x07});
     },
     Verdict::damaged, bad_record(2)},
    {"a_high_score_table_of_17",
     [](const fs::path&) {
       Bytes records = {0x09, 0x00, 0x08, 0x01, 17};
       records.insert(records.end(), 17, 0);
       return sealed_with_records(records);
     },
     Verdict::damaged, bad_record(2)},
    {"an_end_tag_among_the_records",
     [](const fs::path&) {
       return sealed_with_records({0x09, 0x00, 0x07, 0x09, 0x00});
     },
     Verdict::damaged, bad_record(2)},
    {"a_message_the_loop_does_not_know",
     [](const fs::path&) {
       return sealed_with_records({0x09, 0x00, 0x0C, 0x04});
     },
     Verdict::damaged, bad_record(2)},
    {"keys_out_of_order",
     [](const fs::path&) {
       return sealed_with_records({0x09, 0x00, 0x0A, 2, 0x40, 0x80, 0x30, 0x80});
     },
     Verdict::damaged, bad_record(2)},
    {"more_differences_than_bytes",
     // 2^40 differences claimed, two bytes of them there: nothing is
     // allocated for the claim.
     [](const fs::path&) {
       return sealed_with_records({0x09, 0x00, 0x06, 0x80, 0x80, 0x80, 0x80, 0x80, 0x20, 1, 2});
     },
     Verdict::damaged, bad_record(2)},
    {"a_varint_beyond_64_bits",
     [](const fs::path&) {
       return sealed_with_records(
           {0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x00});
     },
     Verdict::damaged, bad_record(0)},
    {"a_clock_that_stands_still",
     // 2^40 readings that never move the clock: no game reads its clock that
     // often in a millisecond, and a replay of them would never end.
     [](const fs::path&) {
       return sealed_with_records({0x01, 0x80, 0x80, 0x80, 0x80, 0x80, 0x20, 0x00});
     },
     Verdict::damaged, "damaged (more clock readings than its time allows)"},
    {"more_readings_than_its_time_allows",
     // Runs each short enough, but 30 million readings in 5 ms.
     [](const fs::path&) {
       Bytes records = {0x09, 0x05};
       for (int i = 0; i < 10; ++i)
         records.insert(records.end(), {0x01, 0xC0, 0x8D, 0xB7, 0x01, 0x00});
       return sealed_with_records(records);
     },
     Verdict::damaged, "damaged (more clock readings than its time allows)"},
    {"a_difference_beyond_32_bits",
     [](const fs::path&) {
       return sealed_with_records({0x09, 0x80, 0x80, 0x80, 0x80, 0x10});
     },
     Verdict::damaged, bad_record(0)},
};

class DemoRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(DemoRefusal, SaysWhyInOneLine) {
  flow::TempDir dir;
  const Bytes bytes = GetParam().make(dir.path());
  const fs::path file = dir.path() / "x.demo";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  Demo demo;
  std::string detail;
  EXPECT_EQ(load(file.string(), demo, detail), GetParam().verdict);
  EXPECT_EQ(refusal("x.demo", detail), "x.demo: " + GetParam().detail);
}

INSTANTIATE_TEST_SUITE_P(Demos, DemoRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DemoFile, AFileLargerThanAnyDemoIsRefusedUnread) {
  flow::TempDir dir;
  const fs::path file = dir.path() / "huge.demo";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(kMagic), 8);
  fs::resize_file(file, kMaxFileSize + 1);  // sparse: takes no room on the disk
  Demo demo;
  std::string detail;
  EXPECT_EQ(load(file.string(), demo, detail), Verdict::not_a_demo);
  EXPECT_EQ(detail, "not a Tidemarrow demo (too large)");
}

// Anything but a regular file is refused at once: a named pipe is never
// waited on, a device never read.
TEST(DemoFile, OnlyARegularFileIsRead) {
  flow::TempDir dir;
  const fs::path fifo = dir.path() / "pipe.demo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string path;
    const char* detail;
  } cases[] = {
      {"/nonexistent/folder/x.demo", "cannot read the demo (no such file)"},
      {dir.path().string(), "cannot read the demo (not a regular file)"},
      {fifo.string(), "cannot read the demo (not a regular file)"},
      {"/dev/zero", "cannot read the demo (not a regular file)"},
  };
  for (const auto& c : cases) {
    Demo demo;
    std::string detail;
    EXPECT_EQ(load(c.path, demo, detail), Verdict::not_a_demo) << c.path;
    EXPECT_EQ(detail, c.detail) << c.path;
  }
}

// ---- The pictures and sounds checksum ----------------------------------------------

struct DataChange {
  const char* name;
  std::function<void(const fs::path& root)> change;
  bool same;
};
// Named by its row in test output.
void PrintTo(const DataChange& row, std::ostream* out) {
  *out << row.name;
}

void put_file(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

void standard_data(const fs::path& root) {
  put_file(root / "graphics/boat1.bmp", "BM boat");
  put_file(root / "graphics/sky1.bmp", "BM sky");
  put_file(root / data_files::path(data_files::exp1), "RIFF boom");
}

const DataChange kDataChanges[] = {
    {"nothing", [](const fs::path&) {}, true},
    {"a_file_outside_graphics_and_sounds",
     [](const fs::path& r) { put_file(r / "fonts/a.ttf", "font"); }, true},
    {"highscores_beside_the_data", [](const fs::path& r) { put_file(r / "highscores.dat", "9"); },
     true},
    {"a_byte_of_a_picture", [](const fs::path& r) { put_file(r / "graphics/sky1.bmp", "BM skY"); },
     false},
    {"a_sound_longer",
     [](const fs::path& r) { put_file(r / data_files::path(data_files::exp1), "RIFF boom!"); },
     false},
    {"a_picture_renamed",
     [](const fs::path& r) { fs::rename(r / "graphics/sky1.bmp", r / "graphics/sky2.bmp"); },
     false},
    {"a_file_moved_to_sounds",
     [](const fs::path& r) { fs::rename(r / "graphics/sky1.bmp", r / "sounds/sky1.bmp"); }, false},
    {"a_file_added", [](const fs::path& r) { put_file(r / "graphics/x.bmp", ""); }, false},
    {"a_file_removed",
     [](const fs::path& r) { fs::remove(r / data_files::path(data_files::exp1)); }, false},
    {"content_moved_between_files",
     [](const fs::path& r) {
       put_file(r / "graphics/boat1.bmp", "BM boatBM");
       put_file(r / "graphics/sky1.bmp", " sky");
     },
     false},
};

class DemoDataChecksum : public ::testing::TestWithParam<DataChange> {};

TEST_P(DemoDataChecksum, ChangesWithThePicturesAndSoundsOnly) {
  flow::TempDir a, b;
  standard_data(a.path());
  standard_data(b.path());
  GetParam().change(b.path());
  EXPECT_EQ(data_checksum(a.path().string()) == data_checksum(b.path().string()), GetParam().same);
}

TEST(DemoDataChecksumPlaces, TheSameDataSeenThroughLinksFromAnotherFolderIsTheSame) {
  flow::TempDir a, b;
  standard_data(a.path());
  fs::create_directory_symlink(a.path() / "graphics", b.path() / "graphics");
  fs::create_directory_symlink(a.path() / "sounds", b.path() / "sounds");
  EXPECT_EQ(data_checksum(a.path().string()), data_checksum(b.path().string()));
}

INSTANTIATE_TEST_SUITE_P(Demos, DemoDataChecksum, ::testing::ValuesIn(kDataChanges),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
