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
// The keys of go.txt, laid in every row's folder.
const char* const kGoKeys = "f1 down SPACE\nf2 up SPACE\nf5 down X\n";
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
  std::string redirect =
      "";  // shell redirections of the game's own descriptors (">/dev/full", "2>&-")
  std::vector<std::string> env = {};  // more of the game's environment
};

// Runs the built game in `dir` with its own environment, killing it after
// `limit`.
Outcome run_game(const fs::path& dir, const RunSetup& setup,
                 std::chrono::milliseconds limit = std::chrono::seconds(120)) {
  tm_test::Launch game;
  game.program = fs::path(TM_BUILD_DIR) / "tidemarrow";
  game.args = {"--data-dir", setup.data_dir};
  game.args.insert(game.args.end(), setup.args.begin(), setup.args.end());
  if (!setup.redirect.empty()) {
    // Through the shell, which sets the game's descriptors up and then
    // becomes the game.
    game.args.insert(game.args.begin(),
                     {"-c", "exec \"$0\" \"$@\" " + setup.redirect, game.program.string()});
    game.program = "/bin/sh";
  }
  game.cwd = dir;
  game.inherit_env = false;
  game.env = {"HOME=" + dir.string(), "XDG_DATA_HOME=" + dir.string(),
              "XDG_CONFIG_HOME=" + dir.string(), "PATH=/usr/bin:/bin"};
  for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    const std::string name = std::string(keep) + "=";
    const bool set_here = std::any_of(setup.env.begin(), setup.env.end(),
                                      [&](const std::string& e) { return e.starts_with(name); });
    if (const char* v = std::getenv(keep); v && !set_here) game.env.push_back(name + v);
  }
  if (!setup.no_display) game.env.push_back("SDL_VIDEODRIVER=dummy");
  game.env.insert(game.env.end(), setup.env.begin(), setup.env.end());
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

std::string same_as_demo(const fs::path& file, const char* demo) {
  return unchanged(file, flow::read_file(fs::path(TM_SOURCE_DIR "/demos") / demo));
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
    // The sound, as everything the game writes to a file, goes to a fresh
    // file renamed into place, so a device is refused; the trace may go to a
    // stream (a pipe, /dev/stdout, the browser's trace device), written as it
    // goes, and a stream that takes nothing fails the run.
    {"trace_into_a_device_that_takes_nothing",
     [](const fs::path&) {
       return short_run({"--trace", "/dev/full"});
     },
     2, "tidemarrow: cannot write the whole trace to /dev/full\n"},
    {"trace_into_a_device_that_takes_it",
     [](const fs::path&) {
       return short_run({"--trace", "/dev/null"});
     },
     0, ""},
    {"sound_into_a_device",
     [](const fs::path&) {
       return short_run({"--audio-out", "/dev/full"});
     },
     2, "tidemarrow: cannot write the sound /dev/full: not a regular file\n"},
    {"screenshot_into_a_device",
     [](const fs::path&) {
       return short_run({"--screenshot", "5:/dev/full"});
     },
     2, "tidemarrow: screenshot /dev/full: not a regular file\n"},
    {"trace_cut_by_a_file_size_limit_keeps_the_old_trace",
     [](const fs::path& d) {
       write(d / "trace.jsonl", "the old trace\n");
       RunSetup s = short_run({"--trace", "trace.jsonl"});
       s.file_size_limit = 4096;
       return s;
     },
     2, "tidemarrow: cannot write the whole trace to DIR/trace.jsonl\n",
     [](const fs::path& d) { return unchanged(d / "trace.jsonl", "the old trace\n"); }},
    {"sound_cut_by_a_file_size_limit_keeps_the_old_sound",
     [](const fs::path& d) {
       write(d / "sound.wav", "the old sound\n");
       RunSetup s = short_run({"--audio-out", "sound.wav"});
       s.file_size_limit = 4096;
       return s;
     },
     2, "tidemarrow: cannot write the whole sound to DIR/sound.wav\n",
     [](const fs::path& d) { return unchanged(d / "sound.wav", "the old sound\n"); }},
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
     2,
     "tidemarrow: cannot write the trace DIR/no/such/folder/trace.jsonl: No such file or "
     "directory\n",
     [](const fs::path& d) {
       std::string problem = unchanged(d / "a.demo", "the old demo\n");
       for (const auto& entry : fs::directory_iterator(d))
         if (entry.path().filename().string().rfind("a.demo.", 0) == 0)
           problem += " a temporary file was left: " + entry.path().string();
       return problem;
     }},
    // One name for two files: an output over an input would destroy it, two
    // outputs on one name would lose one. Refused before anything is
    // written, however the name is spelt.
    {"trace_over_the_demo_replayed",
     [](const fs::path& d) {
       fs::copy_file(TM_SOURCE_DIR "/demos/quit_with_escape.demo", d / "my.demo");
       return RunSetup{{"--headless", "--replay", "my.demo", "--trace", "my.demo"}};
     },
     2, "tidemarrow: --replay and --trace name one file (DIR/my.demo): each needs its own\n",
     [](const fs::path& d) { return same_as_demo(d / "my.demo", "quit_with_escape.demo"); }},
    {"sound_over_the_script",
     [](const fs::path&) {
       return short_run({"--audio-out", "go.txt"});
     },
     2, "tidemarrow: --script and --audio-out name one file (DIR/go.txt): each needs its own\n",
     [](const fs::path& d) { return unchanged(d / "go.txt", kGoKeys); }},
    {"trace_and_sound_on_one_name_by_two_spellings",
     [](const fs::path& d) {
       fs::create_directory(d / "sub");
       return short_run({"--trace", "out.bin", "--audio-out", "sub/../out.bin"});
     },
     2, "tidemarrow: --trace and --audio-out name one file (DIR/out.bin): each needs its own\n",
     [](const fs::path& d) { return fs::exists(d / "out.bin") ? "out.bin was written" : ""; }},
    {"trace_and_demo_on_one_name_through_a_linked_folder",
     [](const fs::path& d) {
       fs::create_directory(d / "real");
       fs::create_directory_symlink("real", d / "alias");
       return short_run({"--trace", "real/x", "--record", "alias/x"});
     },
     2, "tidemarrow: --trace and --record name one file (DIR/alias/x): each needs its own\n",
     [](const fs::path& d) { return fs::exists(d / "real/x") ? "real/x was written" : ""; }},
    {"trace_through_a_link_to_the_script",
     [](const fs::path& d) {
       fs::create_symlink("go.txt", d / "link.jsonl");
       return short_run({"--trace", "link.jsonl"});
     },
     2, "tidemarrow: --script and --trace name one file (DIR/link.jsonl): each needs its own\n",
     [](const fs::path& d) { return unchanged(d / "go.txt", kGoKeys); }},
    {"trace_over_the_high_score_table",
     [](const fs::path& d) {
       fs::create_directory(d / "tidemarrow");
       write(d / "tidemarrow/highscores.dat", "9\n8\n7\n6\n5\n");
       return short_run({"--trace", "tidemarrow/highscores.dat"});
     },
     2,
     "tidemarrow: --trace and the high-score table name one file (DIR/tidemarrow/highscores.dat): "
     "each needs its own\n",
     [](const fs::path& d) {
       return unchanged(d / "tidemarrow/highscores.dat", "9\n8\n7\n6\n5\n");
     }},
    // A link planted under the trace's name is replaced, never written
    // through: the file it names keeps its bytes.
    {"trace_named_by_a_planted_link",
     [](const fs::path& d) {
       fs::create_symlink(kBystander, d / "planted.jsonl");
       return short_run({"--trace", "planted.jsonl"});
     },
     0, "",
     [](const fs::path& d) {
       return fs::is_symlink(d / "planted.jsonl") ? "the link is still there" : "";
     }},
    // A temporary of the game's own naming left by a killed run is removed
    // when the file is next written; one held by a running game stays.
    {"stale_temporaries_are_removed",
     [](const fs::path& d) {
       write(d / "keep.demo.tmp.Ab12Cd", "left by a killed game");
       write(d / "keep.demo.tmp.not-ours", "someone else's");
       return short_run({"--record", "keep.demo", "--trace", "t.jsonl"});
     },
     0, "",
     [](const fs::path& d) {
       std::string problem;
       if (fs::exists(d / "keep.demo.tmp.Ab12Cd")) problem += "the stale temporary is left; ";
       if (!fs::exists(d / "keep.demo.tmp.not-ours")) problem += "another name was removed; ";
       if (!fs::exists(d / "keep.demo")) problem += "no demo; ";
       return problem;
     }},
    // --data-dir that cannot be looked at: one line, exit 2, never an abort.
    {"data_dir_a_link_loop",
     [](const fs::path& d) {
       fs::create_symlink("loop", d / "loop");
       RunSetup s = short_run({});
       s.data_dir = (d / "loop").string();
       return s;
     },
     2, "is not a folder: Too many levels of symbolic links (see --help)\n"},
    {"data_dir_longer_than_a_path_may_be",
     [](const fs::path& d) {
       RunSetup s = short_run({});
       s.data_dir = (d / std::string(5000, 'x')).string();
       return s;
     },
     2, "is not a folder: File name too long (see --help)\n"},
    // Names with control characters are shown escaped, C1 controls and
    // right-to-left overrides included.
    {"a_file_name_with_control_characters",
     [](const fs::path&) {
       return short_run({"--script", "a\x1b[2J\nb\xc2\x9b\xe2\x80\xaetxt"});
     },
     2,
     "tidemarrow: a\\x1b[2J\\x0ab\\xc2\\x9b\\xe2\\x80\\xaetxt: cannot read the script (no such "
     "file)\n"},
    // A replay leaves the table alone, even a missing one.
    {"a_replay_makes_no_table",
     [](const fs::path&) {
       return RunSetup{{"--headless", "--replay", TM_SOURCE_DIR "/demos/quit_with_escape.demo"}};
     },
     0, "",
     [](const fs::path& d) {
       return fs::exists(d / "tidemarrow/highscores.dat") ? "highscores.dat was made" : "";
     }},
    {"help_into_a_full_disk",
     [](const fs::path&) {
       return RunSetup{{"--help"}, TM_BUILD_DIR, 0, false, 0, 0, ">/dev/full"};
     },
     2, "tidemarrow: cannot write the help to the standard output\n"},
    {"version_into_a_full_disk",
     [](const fs::path&) {
       return RunSetup{{"--version"}, TM_BUILD_DIR, 0, false, 0, 0, ">/dev/full"};
     },
     2, "tidemarrow: cannot write the version to the standard output\n"},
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
    // A display is named but no X server answers there (one that went away,
    // or was still starting): said as that, not as "no display".
    // SDL starts its D-Bus connection on the way and leaves libdbus's own
    // data for the process's end (it never shuts libdbus down): the leak
    // checker is told that much, and only that.
    {"a_display_that_does_not_answer",
     [](const fs::path& d) {
       RunSetup s;
       s.args = {"--max-ms", "1000"};
       s.no_display = true;
       write(d / "lsan.supp", "leak:libdbus-1.so\n");
       s.env = {"DISPLAY=:64999",
                "LSAN_OPTIONS=print_suppressions=0:suppressions=" + (d / "lsan.supp").string()};
       return s;
     },
     1, "tidemarrow: cannot open a window: the display :64999 does not answer. Try --headless.\n"},
};

class Hostile : public ::testing::TestWithParam<Case> {};

TEST_P(Hostile, RefusedWithOneLine) {
  const Case& c = GetParam();
  flow::TempDir dir;
  ::chmod(dir.path().c_str(), 0777);
  write(dir.path() / kBystander, kBystanderText);
  write(dir.path() / "go.txt", kGoKeys);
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

// --- Closed descriptors ------------------------------------------------------------------

// The game started with some of descriptors 0 to 2 closed: its lines must
// not land in the files it writes. A 16-bit wave makes it say one line once
// the trace and the demo are open.
struct ClosedCase {
  const char* name;
  const char* redirect;
};

class ClosedDescriptors : public ::testing::TestWithParam<ClosedCase> {};

TEST_P(ClosedDescriptors, TheGamesLinesNeverLandInItsFiles) {
  flow::TempDir dir;
  write(dir.path() / "go.txt", kGoKeys);
  RunSetup setup = with_data_copy(dir.path(), {"--trace", "t.jsonl", "--record", "r.demo"});
  const std::string samples(4800 * 4, '\x40');
  write(dir.path() / "data" / data_files::path(data_files::sp066),
        "RIFF" + le(36 + static_cast<uint32_t>(samples.size()), 4) + "WAVEfmt " + le(16, 4) +
            le(1, 2) + le(2, 2) + le(48000, 4) + le(192000, 4) + le(4, 2) + le(16, 2) + "data" +
            le(static_cast<uint32_t>(samples.size()), 4) + samples);
  setup.redirect = GetParam().redirect;
  const Outcome out = run_game(dir.path(), setup);
  ASSERT_FALSE(out.hung);
  EXPECT_EQ(out.exit_code, 0) << out.errors;
  const auto lines = flow::read_lines(dir.path() / "t.jsonl");
  EXPECT_EQ(lines.size(), 30u);
  for (const std::string& line : lines) EXPECT_EQ(line.rfind("{\"frame\":", 0), 0u) << line;
  // The demo is whole: it replays to the same trace.
  RunSetup replay;
  replay.args = {"--headless", "--replay", "r.demo", "--trace", "u.jsonl"};
  replay.data_dir = setup.data_dir;
  const Outcome again = run_game(dir.path(), replay);
  EXPECT_EQ(again.exit_code, 0) << again.errors;
  EXPECT_TRUE(flow::read_file(dir.path() / "u.jsonl") == flow::read_file(dir.path() / "t.jsonl"));
}

INSTANTIATE_TEST_SUITE_P(Cases, ClosedDescriptors,
                         ::testing::Values(ClosedCase{"error_output_closed", "2>&-"},
                                           ClosedCase{"both_outputs_closed", ">&- 2>&-"},
                                           ClosedCase{"all_three_closed", "<&- >&- 2>&-"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Signals in headless runs -------------------------------------------------------------

// A recording headless run asked to quit by a signal stops at its next wait
// through the normal shutdown, as the window does: exit 0, the demo whole up
// to there (it replays), no temporary left beside it.
struct SignalCase {
  const char* name;
  const char* signal;
};

class HeadlessSignals : public ::testing::TestWithParam<SignalCase> {};

TEST_P(HeadlessSignals, StopTheRunThroughItsShutdown) {
  flow::TempDir dir;
  write(dir.path() / "go.txt", kGoKeys);
  tm_test::Launch shell;
  shell.program = "/bin/sh";
  shell.args = {"-c",
                // Once the recording has begun (the handlers are in place by then).
                std::string("\"$0\" \"$@\" & game=$!; "
                            "while ! ls keep.demo.tmp.* >/dev/null 2>&1; do sleep 0.1; done; "
                            "sleep 0.5; kill -") +
                    GetParam().signal + " $game; wait $game; echo \"exit $?\"",
                (fs::path(TM_BUILD_DIR) / "tidemarrow").string(), "--data-dir", TM_BUILD_DIR,
                "--headless", "--seed", "1", "--script", "go.txt", "--max-ms", "4000000000",
                "--record", "keep.demo"};
  shell.cwd = dir.path();
  shell.env = {"HOME=" + dir.path().string(), "XDG_DATA_HOME=" + dir.path().string(),
               "SDL_VIDEODRIVER=dummy"};
  shell.limit = std::chrono::seconds(60);
  const Outcome out = tm_test::launch(shell);
  ASSERT_FALSE(out.hung) << "the game did not stop";
  EXPECT_EQ(out.out, "exit 0\n") << out.errors;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
        << "left: " << entry.path();
  RunSetup replay;
  replay.args = {"--headless", "--replay", "keep.demo", "--max-frames", "50"};
  const Outcome again = run_game(dir.path(), replay);
  EXPECT_EQ(again.exit_code, 0) << again.errors;
}

INSTANTIATE_TEST_SUITE_P(Cases, HeadlessSignals,
                         ::testing::Values(SignalCase{"term", "TERM"}, SignalCase{"int", "INT"},
                                           SignalCase{"hup", "HUP"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Tables and folders the player may not read -------------------------------------------

// Run as `nobody`: a table it cannot read is never replaced (its scores
// would be lost); a data folder it may not enter is refused in one line.
struct UnreadableCase {
  const char* name;
  std::function<RunSetup(const fs::path& dir)> prepare;
  int exit_code;
  const char* line;
  std::function<std::string(const fs::path& dir)> check;
};

void PrintTo(const UnreadableCase& c, std::ostream* out) {
  *out << c.name;
}

const char* const kTable = "100\n90\n80\n70\n60\n";

RunSetup lose_a_game() {
  RunSetup s;
  s.args = {"--headless", "--seed", "5", "--script", "lose.txt", "--max-ms", "600000"};
  return s;
}

const UnreadableCase kUnreadable[] = {
    {"a_table_of_mode_000",
     [](const fs::path& d) {
       write(d / "tidemarrow/highscores.dat", kTable);
       ::chmod((d / "tidemarrow/highscores.dat").c_str(), 0);
       return lose_a_game();
     },
     0,
     "tidemarrow: cannot read the high scores in DIR/tidemarrow/highscores.dat (Permission "
     "denied): this run's scores will not be saved over them\n",
     [](const fs::path& d) { return unchanged(d / "tidemarrow/highscores.dat", kTable); }},
    {"data_dir_under_a_folder_of_mode_700",
     [](const fs::path& d) {
       fs::create_directories(d / "private/data");
       ::chown((d / "private").c_str(), 0, 0);
       ::chmod((d / "private").c_str(), 0700);
       RunSetup s = lose_a_game();
       s.data_dir = (d / "private/data").string();
       return s;
     },
     2, "is not a folder: Permission denied (see --help)\n", nullptr},
};

class Unreadable : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(Unreadable, NeverReplacedAndSaidInOneLine) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run the game as another user";
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user 'nobody' to run the game as";
  const UnreadableCase& c = GetParam();
  flow::TempDir dir;
  ::chmod(dir.path().c_str(), 0777);
  fs::create_directory(dir.path() / "tidemarrow");
  ::chmod((dir.path() / "tidemarrow").c_str(), 0777);
  fs::copy_file(TM_SOURCE_DIR "/demos/lose_level_1.script", dir.path() / "lose.txt");
  ::chmod((dir.path() / "lose.txt").c_str(), 0644);
  RunSetup setup = c.prepare(dir.path());
  setup.run_as = nobody->pw_uid;
  setup.run_as_group = nobody->pw_gid;
  const Outcome out = run_game(dir.path(), setup);
  ASSERT_FALSE(out.hung) << out.errors;
  EXPECT_EQ(out.exit_code, c.exit_code) << out.errors;
  std::string line = c.line;
  if (const size_t at = line.find("DIR"); at != std::string::npos)
    line.replace(at, 3, dir.path().string());
  EXPECT_NE(out.errors.find(line), std::string::npos) << "want: " << line << "got:\n" << out.errors;
  EXPECT_EQ(std::count(out.errors.begin(), out.errors.end(), '\n'), 1) << out.errors;
  if (c.check) {
    EXPECT_EQ(c.check(dir.path()), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Unreadable, ::testing::ValuesIn(kUnreadable),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
