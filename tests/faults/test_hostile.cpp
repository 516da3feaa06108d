// Hostile input and a hostile environment: the built game run against pipes,
// devices, full disks, crafted demos, planted links and a missing display.
// Every row asserts the exit code, the one line the game says, and that no
// file outside the game's own files changed (a bystander file is laid in the
// run's folder and must keep its bytes).
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "game/data_files.h"
#include "platform/files/demo.h"
#include "tests/common/launch.h"
#include "tests/flow/flow_util.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const char* const kBystander = "bystander.txt";
const char* const kBystanderText = "a file of the player's that no run may touch\n";

using tm_test::Outcome;

// How a row runs the game; the paths in `args` are relative to the row's
// folder, which is also the player's data and settings folder.
struct RunSetup {
  std::vector<std::string> args;
  std::string data_dir = TM_BUILD_DIR;  // the pictures, sounds and font
  uint64_t file_size_limit = 0;         // RLIMIT_FSIZE, 0: none (SIGXFSZ is ignored)
  bool no_display = false;              // DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER unset
  uid_t run_as = 0;                     // 0: as the test runs
  gid_t run_as_group = 0;
};

// Runs the built game in `dir` with its own environment, killing it after
// `limit`.
Outcome run_game(const fs::path& dir, const RunSetup& setup,
                 std::chrono::milliseconds limit = std::chrono::seconds(120)) {
  tm_test::Launch game;
  game.program = fs::path(TM_BUILD_DIR) / "tidemarrow";
  game.args = {"--data-dir", setup.data_dir};
  game.args.insert(game.args.end(), setup.args.begin(), setup.args.end());
  game.cwd = dir;
  game.inherit_env = false;
  game.env = {"HOME=" + dir.string(), "XDG_DATA_HOME=" + dir.string(),
              "XDG_CONFIG_HOME=" + dir.string(), "PATH=/usr/bin:/bin"};
  for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* v = std::getenv(keep)) game.env.push_back(std::string(keep) + "=" + v);
  if (!setup.no_display) game.env.push_back("SDL_VIDEODRIVER=dummy");
  game.limit = limit;
  game.file_size_limit = setup.file_size_limit;
  game.run_as = setup.run_as;
  game.run_as_group = setup.run_as_group;
  return tm_test::launch(game);
}

void write(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// --- Crafted demos ----------------------------------------------------------------------

void put_varint(Bytes& b, uint64_t v) {
  while (v >= 0x80) {
    b.push_back(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  b.push_back(static_cast<uint8_t>(v));
}

// A clock run: `count` readings each `delta` after the one before.
void clock_run(Bytes& b, uint64_t count, uint32_t delta) {
  b.push_back(platform::demo::kClock);
  put_varint(b, count);
  put_varint(b, delta);
}

// A demo of this version with the build's data, holding `clock` and keys,
// Escape states and messages enough for any replay; its checksum is good.
Bytes crafted_demo(const Bytes& clock) {
  using namespace platform::demo;
  Bytes b(kMagic, kMagic + 8);
  b.push_back(kFormat);
  const std::string version = game_version();
  b.push_back(static_cast<uint8_t>(version.size()));
  b.insert(b.end(), version.begin(), version.end());
  const uint64_t data = data_checksum(TM_BUILD_DIR);
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(data >> (8 * i)));
  for (int i = 0; i < 4; ++i) b.push_back(1);  // the seed
  b.push_back(kRecordedHeadless);
  b.insert(b.end(), clock.begin(), clock.end());
  constexpr uint64_t kPlenty = uint64_t{1} << 40;
  b.push_back(kKeys);
  put_varint(b, kPlenty);
  put_varint(b, 0);
  for (const Kind kind : {kEscape, kMessage}) {
    b.push_back(kind);
    put_varint(b, kPlenty);
    b.push_back(0);
  }
  const uint64_t length = b.size() + kTrailerSize;
  b.push_back(kEnd);
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(length >> (8 * i)));
  const uint32_t crc = crc32(b.data(), b.size());
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(crc >> (8 * i)));
  return b;
}

void write_demo(const fs::path& file, const Bytes& clock) {
  const Bytes b = crafted_demo(clock);
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// --- The table ----------------------------------------------------------------------------

struct Case {
  const char* name;
  // Prepares the row's folder and says how to run.
  std::function<RunSetup(const fs::path& dir)> prepare;
  int exit_code;
  std::string line;  // what stderr must hold ("DIR" stands for the row's folder)
  // Further checks on the folder after the run ("" when all is well).
  std::function<std::string(const fs::path& dir)> check = nullptr;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

// Thirty passes into the story and level 1, by the keys of go.txt (laid in
// every row's folder); a row's own --script comes later and wins.
const std::vector<std::string> kShortRun = {"--headless", "--seed",   "1",     "--max-frames",
                                            "30",         "--script", "go.txt"};

RunSetup short_run(std::vector<std::string> more) {
  RunSetup s;
  s.args = kShortRun;
  s.args.insert(s.args.end(), more.begin(), more.end());
  return s;
}

std::string lines(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// A copy of the build's data in `dir`/data, for a row to spoil; the run
// reads it.
RunSetup with_data_copy(const fs::path& dir, std::vector<std::string> more) {
  fs::create_directories(dir / "data");
  for (const char* sub : {"graphics", "sounds", "fonts"})
    fs::copy(fs::path(TM_BUILD_DIR) / sub, dir / "data" / sub, fs::copy_options::recursive);
  RunSetup s = short_run(std::move(more));
  s.data_dir = (dir / "data").string();
  return s;
}

std::string le(uint32_t v, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i));
  return out;
}

std::string unchanged(const fs::path& file, const std::string& bytes) {
  return flow::read_file(file) == bytes ? "" : file.filename().string() + " changed";
}

const Case kCases[] = {
    // Scripts and demos are read only as bounded regular files.
    {"script_from_a_pipe",
     [](const fs::path& d) {
       ::mkfifo((d / "keys.fifo").c_str(), 0600);
       return short_run({"--script", "keys.fifo"});
     },
     2, "tidemarrow: keys.fifo: cannot read the script (not a regular file)\n"},
    {"script_from_dev_zero",
     [](const fs::path&) {
       return short_run({"--script", "/dev/zero"});
     },
     2, "tidemarrow: /dev/zero: cannot read the script (not a regular file)\n"},
    {"script_is_a_folder",
     [](const fs::path& d) {
       fs::create_directory(d / "keys");
       return short_run({"--script", "keys"});
     },
     2, "tidemarrow: keys: cannot read the script (not a regular file)\n"},
    {"script_over_the_limit",
     [](const fs::path& d) {
       write(d / "big.txt", lines("f1 tap SPACE\n", (17 << 20) / 13));
       return short_run({"--script", "big.txt"});
     },
     2, "tidemarrow: big.txt: cannot read the script (too large, more than 16 MiB)\n"},
    {"a_million_taps_at_one_pass",
     [](const fs::path& d) {
       write(d / "taps.txt", lines("f1 tap SPACE\n", 1000000));
       return short_run({"--script", "taps.txt"});
     },
     0, ""},
    {"control_characters_in_a_script_are_escaped",
     [](const fs::path& d) {
       write(d / "keys.txt", "f1 tap \x1b[2J\x07\n");
       return short_run({"--script", "keys.txt"});
     },
     2,
     "tidemarrow: keys.txt:1: unknown key '\\x1b[2J\\x07' (want SPACE ESCAPE Z X UP DOWN LEFT "
     "RIGHT)\n"},
    {"demo_from_a_pipe",
     [](const fs::path& d) {
       ::mkfifo((d / "a.demo").c_str(), 0600);
       return short_run({"--replay", "a.demo"});
     },
     2, "a.demo: cannot read the demo (not a regular file)\n"},
    // Crafted demos with good checksums.
    {"demo_clock_stands_still_for_ever",
     [](const fs::path& d) {
       Bytes clock;
       clock_run(clock, uint64_t{1} << 40, 0);
       write_demo(d / "a.demo", clock);
       return RunSetup{
           {"--headless", "--replay", "a.demo", "--max-ms", "1000", "--max-frames", "1"}};
     },
     2, "a.demo: damaged (more clock readings than its time allows)\n"},
    {"demo_clock_stops_during_the_replay",
     [](const fs::path& d) {
       Bytes clock;
       clock_run(clock, 1, 0);
       clock_run(clock, 500, 1);
       for (int i = 0; i < 3; ++i) clock_run(clock, 3000000, 0);  // each run short enough
       write_demo(d / "a.demo", clock);
       return RunSetup{
           {"--headless", "--replay", "a.demo", "--max-ms", "1000", "--max-frames", "1"}};
     },
     2, "a.demo: damaged (its clock stops)\n"},
    {"demo_clock_runs_backwards",
     [](const fs::path& d) {
       Bytes clock;
       clock_run(clock, 1, 1000);
       clock_run(clock, 1, 0xFFFFFFF0u);
       clock_run(clock, 100000, 1);
       write_demo(d / "a.demo", clock);
       return RunSetup{{"--headless", "--replay", "a.demo", "--max-frames", "100"}};
     },
     2, "a.demo: damaged (its clock runs backwards)\n"},
    {"replay_with_seed_and_script",
     [](const fs::path& d) {
       write(d / "keys.txt", "f1 tap SPACE\n");
       return RunSetup{{"--headless", "--replay", TM_SOURCE_DIR "/demos/quit_with_escape.demo",
                        "--seed", "5", "--script", "keys.txt", "--max-frames", "3"}};
     },
     0, "tidemarrow: the demo's own seed and keys are used; --seed and --script are ignored\n"},
    // Outputs that cannot be written whole: one line, exit 2.
    {"trace_into_a_full_disk",
     [](const fs::path&) {
       return short_run({"--trace", "/dev/full"});
     },
     2, "tidemarrow: cannot write the whole trace to /dev/full\n"},
    {"sound_into_a_full_disk",
     [](const fs::path&) {
       return short_run({"--audio-out", "/dev/full"});
     },
     2, "tidemarrow: cannot write the whole sound to /dev/full\n"},
    {"screenshot_into_a_device",
     [](const fs::path&) {
       return short_run({"--screenshot", "5:/dev/full"});
     },
     2, "tidemarrow: screenshot /dev/full: not a regular file\n"},
    {"trace_cut_by_a_file_size_limit",
     [](const fs::path&) {
       RunSetup s = short_run({"--trace", "trace.jsonl"});
       s.file_size_limit = 4096;
       return s;
     },
     2, "tidemarrow: cannot write the whole trace to DIR/trace.jsonl\n"},
    {"sound_cut_by_a_file_size_limit",
     [](const fs::path&) {
       RunSetup s = short_run({"--audio-out", "sound.wav"});
       s.file_size_limit = 4096;
       return s;
     },
     2, "tidemarrow: cannot write the whole sound to DIR/sound.wav\n"},
    {"demo_cut_by_a_file_size_limit_keeps_the_old_demo",
     [](const fs::path& d) {
       write(d / "a.demo", "the old demo\n");
       RunSetup s = short_run({"--record", "a.demo"});
       s.args[4] = "3000";  // --max-frames: a demo of some kB
       s.file_size_limit = 512;
       return s;
     },
     2, "tidemarrow: DIR/a.demo: cannot write the demo: File too large\n",
     [](const fs::path& d) { return unchanged(d / "a.demo", "the old demo\n"); }},
    {"a_failed_run_keeps_the_old_demo",
     [](const fs::path& d) {
       write(d / "a.demo", "the old demo\n");
       return short_run({"--record", "a.demo", "--trace", "no/such/folder/trace.jsonl"});
     },
     2, "tidemarrow: cannot write the trace DIR/no/such/folder/trace.jsonl\n",
     [](const fs::path& d) {
       std::string problem = unchanged(d / "a.demo", "the old demo\n");
       for (const auto& entry : fs::directory_iterator(d))
         if (entry.path().filename().string().rfind("a.demo.", 0) == 0)
           problem += " a temporary file was left: " + entry.path().string();
       return problem;
     }},
    // Files from common tools, and a data folder missing half its data: the
    // game plays on and says so once.
    {"a_16_bit_stereo_48_kHz_wave",
     [](const fs::path& d) {
       RunSetup s = with_data_copy(d, {});
       const std::string samples(4800 * 4, '\x40');
       write(d / "data" / data_files::path(data_files::sp066),
             "RIFF" + le(36 + static_cast<uint32_t>(samples.size()), 4) + "WAVEfmt " + le(16, 4) +
                 le(1, 2) + le(2, 2) + le(48000, 4) + le(192000, 4) + le(4, 2) + le(16, 2) +
                 "data" + le(static_cast<uint32_t>(samples.size()), 4) + samples);
       return s;
     },
     0,
     std::string("tidemarrow: ") + data_files::path(data_files::sp066) +
         " is 16-bit, 2-channel, 48000 Hz; every sound plays as 8-bit mono 11025 Hz PCM, so it "
         "will not sound right\n"},
    {"a_run_length_compressed_picture",
     [](const fs::path& d) {
       RunSetup s = with_data_copy(d, {});
       std::string bmp = flow::read_file(d / "data/graphics/water2.bmp");
       bmp.replace(28, 6, le(8, 2) + le(1, 4));  // 8 bits a pixel, RLE8
       write(d / "data/graphics/water2.bmp", bmp);
       return s;
     },
     0,
     "tidemarrow: graphics/water2.bmp is run-length compressed; only uncompressed 8- and "
     "24-bit pictures are read, so it will not look right\n"},
    {"no_sounds_folder",
     [](const fs::path& d) {
       RunSetup s = with_data_copy(d, {});
       fs::remove_all(d / "data/sounds");
       return s;
     },
     0, "/data holds no sounds/ folder: the game will be silent\n"},
    {"an_empty_graphics_folder",
     [](const fs::path& d) {
       RunSetup s = with_data_copy(d, {});
       fs::remove_all(d / "data/graphics");
       fs::create_directory(d / "data/graphics");
       return s;
     },
     0, "/data/graphics/ is empty: pictures will be missing\n"},
    // The font, like every file the game reads, only as a bounded regular
    // file: a pipe in its place leaves the game without text, never waiting.
    {"the_font_a_pipe",
     [](const fs::path& d) {
       RunSetup s = with_data_copy(d, {});
       const fs::path font = d / "data/fonts/LiberationSans-Regular.ttf";
       fs::remove(font);
       ::mkfifo(font.c_str(), 0600);
       return s;
     },
     0, "cannot open the font fonts/LiberationSans-Regular.ttf; text is not drawn\n"},
    // No display: the window build refuses rather than run unseen.
    {"no_display",
     [](const fs::path&) {
       RunSetup s;
       s.args = {"--max-ms", "1000"};
       s.no_display = true;
       return s;
     },
     // SDL either finds no driver at all or only one that shows nothing.
     1, "Try --headless.\n"},
};

class Hostile : public ::testing::TestWithParam<Case> {};

TEST_P(Hostile, RefusedWithOneLine) {
  const Case& c = GetParam();
  flow::TempDir dir;
  ::chmod(dir.path().c_str(), 0777);
  write(dir.path() / kBystander, kBystanderText);
  write(dir.path() / "go.txt", "f1 down SPACE\nf2 up SPACE\nf5 down X\n");
  const RunSetup setup = c.prepare(dir.path());
  const Outcome out = run_game(dir.path(), setup);
  ASSERT_FALSE(out.hung) << "still running after two minutes; stderr:\n" << out.errors;
  EXPECT_EQ(out.exit_code, c.exit_code) << out.errors;
  std::string line = c.line;
  if (const size_t at = line.find("DIR"); at != std::string::npos)
    line.replace(at, 3, dir.path().string());
  if (line.empty()) {
    EXPECT_EQ(out.errors.find("tidemarrow:"), std::string::npos) << out.errors;
  } else {
    EXPECT_NE(out.errors.find(line), std::string::npos) << "want: " << line << "got:\n"
                                                        << out.errors;
    // One line from the game about it, not a screenful.
    EXPECT_LE(std::count(out.errors.begin(), out.errors.end(), '\n'), 2) << out.errors;
  }
  EXPECT_EQ(out.errors.find("Sanitizer"), std::string::npos) << out.errors;
  EXPECT_EQ(out.errors.find("runtime error"), std::string::npos) << out.errors;
  EXPECT_EQ(flow::read_file(dir.path() / kBystander), kBystanderText);
  if (c.check) {
    EXPECT_EQ(c.check(dir.path()), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Hostile, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The planted link -------------------------------------------------------------------

// A player without privileges keeps the table in a folder everyone may write
// to; someone else has planted highscores.dat.tmp there as a link to the
// player's own file. A lost game saves its score: the table is saved, and the
// player's file keeps every byte.
TEST(HostileLink, APlantedLinkNeverRedirectsTheSave) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run the game as another user";
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user 'nobody' to run the game as";
  flow::TempDir dir;
  const fs::path shared = dir.path() / "shared";
  fs::create_directory(shared);
  ::chmod(dir.path().c_str(), 0755);
  ::chmod(shared.c_str(), 01777);  // like /tmp
  const fs::path victim = shared / "victim.txt";
  write(victim, kBystanderText);
  ASSERT_EQ(::chown(victim.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  // The player's data folder is the shared one: the table lives there.
  fs::create_directory(shared / "tidemarrow");
  ::chmod((shared / "tidemarrow").c_str(), 01777);
  fs::create_symlink(victim, shared / "tidemarrow" / "highscores.dat.tmp");
  fs::copy_file(TM_SOURCE_DIR "/demos/lose_level_1.script", shared / "keys.txt");
  ::chmod((shared / "keys.txt").c_str(), 0644);

  RunSetup setup;
  setup.args = {"--headless", "--seed", "1", "--script", "keys.txt", "--max-ms", "600000"};
  setup.run_as = nobody->pw_uid;
  setup.run_as_group = nobody->pw_gid;
  const Outcome out = run_game(shared, setup);
  ASSERT_FALSE(out.hung) << out.errors;
  EXPECT_EQ(out.exit_code, 0) << out.errors;
  EXPECT_EQ(flow::read_file(victim), kBystanderText);
  const std::string table = flow::read_file(shared / "tidemarrow" / "highscores.dat");
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 5) << "the table was not saved";
}

}  // namespace
