// Damaged data files: the built game, headless, plays a scripted game from a
// scratch folder in which one picture, one sound or the high-score file is
// missing, empty, cut short, overwritten with noise, a folder or unreadable,
// and, for pictures and sounds, has each header byte inverted in turn. Every
// run must end cleanly (exit 0, nothing from the sanitizers), play exactly
// the game the undamaged data plays (a bad file only leaves a picture unfilled
// or a sound silent) and never lose a readable highscores.dat.
//
// The keys come from the level autopilot: it wins levels 1 to 4 and stands
// under the falling wrecks in level 5 until the destroyer is sunk, so one game
// loads every picture, starts every sound the game plays and reaches the
// game-over screen and the table. Each run stops a little after the damaged
// file is first needed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/data_files.h"
#include "tests/common/launch.h"
#include "tests/flow/flow_util.h"
#include "tests/flow/test_levels_autopilot.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kSeed = 1;
// The autopilot's game: levels 1 to 4 won, level 5 lost under the wrecks.
constexpr int kWreckedLevel = 5;
// Passes a run goes on after the damaged file is first needed: a sound is
// mixed for about a second, a picture drawn many times.
constexpr int kMargin = 30;
// highscores.dat before every run.
const char* const kTable = "50\n40\n30\n20\n10\n";

// What in the game first needs a picture, read off the trace.
enum class Need {
  story,           // the story's water background, pass 1
  level_1,         // level 1's set-up: backgrounds, hull, projectiles, submarines
  submarine_sunk,  // the first sinking submarine
  level_2,         // the planes' set-up
  plane_shot,      // the first falling plane
  plane_in_water,  // the first plane wreck in the sea
  level_3,
  level_4,
  hull_damaged,
  hull_sunk,
  game_over,  // the game-over picture and the table
};

struct Picture {
  data_files::Picture picture;
  Need need;
  std::string file() const { return data_files::path(picture); }
};

// Every picture the game loads (graphics/icon.bmp is only the window's icon).
const Picture kPictures[] = {
    {data_files::water2, Need::story},          {data_files::sky1, Need::level_1},
    {data_files::water1, Need::level_1},        {data_files::boat1, Need::level_1},
    {data_files::bullet2, Need::level_1},       {data_files::charge1, Need::level_1},
    {data_files::submarine1, Need::level_1},    {data_files::submarine2, Need::submarine_sunk},
    {data_files::plane1, Need::level_2},        {data_files::plane2, Need::plane_shot},
    {data_files::plane3, Need::plane_in_water}, {data_files::water3, Need::level_3},
    {data_files::water4, Need::level_4},        {data_files::boat2, Need::hull_damaged},
    {data_files::boat3, Need::hull_sunk},       {data_files::gameover_picture, Need::game_over},
};

const char* const kNeedNames[] = {
    "the story",   "level 1",         "a sinking submarine",
    "level 2",     "a falling plane", "a plane wreck in the sea",
    "level 3",     "level 4",         "a damaged hull",
    "a sunk hull", "the game over",
};

bool is_root() {
  return ::geteuid() == 0;
}

// --- Running the built game -------------------------------------------------------------

struct Run {
  int exit_code = -1;  // 128 + signal when killed by one
  bool hung = false;
  std::string errors;
  std::vector<std::string> trace;
};

// The user a run is made as: 0, as the test runs.
struct RunAs {
  uid_t user = 0;
  gid_t group = 0;
};

// Runs the built game headless in `dir` with keys.txt for `passes` passes,
// killing it once `limit` has gone by.
Run run_game(const fs::path& dir, int passes, Clock::duration limit, RunAs as = {}) {
  tm_test::Launch game;
  game.program = fs::path(TM_BUILD_DIR) / "tidemarrow";
  game.args = {"--headless", "--seed",       std::to_string(kSeed),  "--script",
               "keys.txt",   "--max-frames", std::to_string(passes), "--trace",
               "trace.jsonl"};
  game.cwd = dir;
  game.limit = std::chrono::duration_cast<std::chrono::milliseconds>(limit);
  game.run_as = as.user;
  game.run_as_group = as.group;
  const tm_test::Outcome outcome = tm_test::launch(game);
  Run run;
  run.exit_code = outcome.exit_code;
  run.hung = outcome.hung;
  run.errors = outcome.errors;
  run.trace = flow::read_lines(dir / "trace.jsonl");
  return run;
}

// The trace line without what a bad file may rightly change: the sounds
// started (a sound that failed to load is started as id -1) and the scores
// read from highscores.dat.
std::string gameplay(std::string line) {
  for (const std::string key : {"sounds", "high_scores"}) {
    const std::string quoted = "\"" + key + "\":";
    const size_t at = line.find(quoted);
    if (at != std::string::npos) {
      line.erase(at, quoted.size() + flow::json_value(line, key).size());
    }
  }
  return line;
}

bool sanitizer_report(const std::string& errors) {
  return errors.find("Sanitizer") != std::string::npos ||
         errors.find("runtime error") != std::string::npos;
}

// highscores.dat as the game writes it: five integers, best first.
bool holds_table(const fs::path& file, std::vector<long long>* scores) {
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return false;
  std::ifstream in(file);
  if (!in) return false;
  scores->clear();
  for (long long v; in >> v;) scores->push_back(v);
  return in.eof() && scores->size() == 5 && std::is_sorted(scores->rbegin(), scores->rend());
}

// A scratch data folder: graphics/ and sounds/ hold links to the build's
// files (so that one of them can be replaced), fonts/ is a link, and
// highscores.dat holds kTable.
bool make_data_folder(const fs::path& dir) {
  std::error_code error;
  for (const char* sub : {"graphics", "sounds"}) {
    fs::create_directories(dir / sub, error);
    for (const auto& entry : fs::directory_iterator(fs::path(TM_BUILD_DIR) / sub, error)) {
      fs::create_symlink(entry.path(), dir / sub / entry.path().filename(), error);
    }
  }
  flow::link_build_folder(dir, "fonts");
  std::ofstream(dir / "highscores.dat") << kTable;
  return !error;
}

// --- The undamaged game --------------------------------------------------------------------

struct Baseline {
  std::string keys;                // the key script
  std::vector<std::string> trace;  // one line per pass
  std::map<Need, int> need_pass;   // the pass in which each need first arises
  int sound_pass[data_files::sound_count] =
      {};                  // the pass in which each sound is first started, 0: never
  int game_over_pass = 0;  // the pass that shows the game over and the table
  Clock::duration limit = std::chrono::seconds(60);  // a run taking longer has hung
  std::string problem;                               // why there is no baseline
};

// How a trace's "sounds" list starts a sound: "[ID,". (Built by appending:
// GCC 12 warns falsely, -Wrestrict, about "[" + std::to_string(id) here.)
std::string sound_start(int id) {
  std::string start = "[";
  start += std::to_string(id);
  start += ',';
  return start;
}

void find_needs(Baseline& b) {
  b.need_pass.clear();
  auto first = [&](Need need, const std::function<bool(const std::string&)>& test) {
    for (size_t i = 0; i < b.trace.size(); ++i) {
      if (test(b.trace[i])) {
        b.need_pass[need] = static_cast<int>(i) + 1;
        return;
      }
    }
  };
  auto state = [](const std::string& line) { return flow::json_int(line, "game_state"); };
  auto any = [](const std::string& line, const char* kind, int value) {
    return flow::json_value(line, kind).find("{\"state\":" + std::to_string(value) + ",") !=
           std::string::npos;
  };
  auto damage = [](const std::string& line) {
    return flow::json_int(flow::json_value(line, "ship"), "damage");
  };
  b.need_pass[Need::story] = 1;
  first(Need::level_1, [&](const std::string& l) { return state(l) == 1; });
  first(Need::level_2, [&](const std::string& l) { return state(l) == 3; });
  first(Need::level_3, [&](const std::string& l) { return state(l) == 5; });
  first(Need::level_4, [&](const std::string& l) { return state(l) == 7; });
  first(Need::submarine_sunk, [&](const std::string& l) { return any(l, "submarines", 2); });
  first(Need::plane_shot, [&](const std::string& l) { return any(l, "planes", 2); });
  first(Need::plane_in_water, [&](const std::string& l) { return any(l, "planes", 4); });
  first(Need::hull_damaged, [&](const std::string& l) { return damage(l) >= 1; });
  // The hull sinks inside the pass that then shows the game over, and the
  // trace is written after it: the strike (EXP2, id 11) on a damaged hull.
  for (size_t i = 1; i < b.trace.size(); ++i) {
    if (damage(b.trace[i - 1]) == 1 &&
        (damage(b.trace[i]) >= 2 ||
         flow::json_value(b.trace[i], "sounds").find("[11,") != std::string::npos)) {
      b.need_pass[Need::hull_sunk] = static_cast<int>(i) + 1;
      break;
    }
  }
  b.game_over_pass = 0;
  for (size_t i = 1; i < b.trace.size(); ++i) {
    if (state(b.trace[i - 1]) % 2 == 1 && state(b.trace[i]) == 0) {
      b.game_over_pass = static_cast<int>(i) + 1;
      b.need_pass[Need::game_over] = b.game_over_pass;
      break;
    }
  }
  for (size_t i = 0; i < b.trace.size(); ++i) {
    const std::string sounds = flow::json_value(b.trace[i], "sounds");
    for (int id = 0; id < data_files::sound_count; ++id) {
      if (b.sound_pass[id] == 0 && sounds.find(sound_start(id)) != std::string::npos) {
        b.sound_pass[id] = static_cast<int>(i) + 1;
      }
    }
  }
}

Baseline make_baseline() {
  Baseline b;
  flow::TempDir dir;
  if (dir.path().empty() || !make_data_folder(dir.path())) {
    b.problem = "cannot make a scratch data folder";
    return b;
  }
  autopilot::Policy policy;
  policy.under_wrecks_level = kWreckedLevel;
  if (!autopilot::play(dir.path(), policy, kSeed, 6000, dir.path() / "pilot.jsonl",
                       dir.path() / "pilot_keys.txt")) {
    b.problem = "the autopilot did not finish its game";
    return b;
  }
  b.trace = flow::read_lines(dir.path() / "pilot.jsonl");
  find_needs(b);
  if (b.game_over_pass == 0) {
    b.problem = "the autopilot's game never reached the game-over screen";
    return b;
  }
  // The reference: the built game replaying the keys through the game over
  // and one pass of the next game, from an undamaged folder.
  b.keys = flow::read_file(dir.path() / "pilot_keys.txt");
  std::ofstream(dir.path() / "keys.txt") << b.keys;
  std::ofstream(dir.path() / "highscores.dat") << kTable;
  const auto start = Clock::now();
  const Run run = run_game(dir.path(), b.game_over_pass + 1, std::chrono::minutes(10));
  const auto took = Clock::now() - start;
  if (run.hung || run.exit_code != 0 || sanitizer_report(run.errors)) {
    b.problem =
        "the undamaged game failed (exit " + std::to_string(run.exit_code) + "): " + run.errors;
    return b;
  }
  b.trace = run.trace;
  find_needs(b);
  // A damaged run gets ten times the undamaged game's time, and at least a minute.
  b.limit = std::max<Clock::duration>(std::chrono::minutes(1), took * 10);
  return b;
}

// --- The undamaged game, shared by the test processes ---------------------------------------
// ctest runs each test of this file in a process of its own, and each needs the
// same undamaged game (the autopilot's game, then the built game replaying its
// keys): the first process to get there plays it and keeps it in the build
// folder; the others read it back. It is kept under the identity (inode, size,
// time of change) of this test program, the built game and every data file it
// reads, so that a rebuilt program or regenerated data plays it anew. A
// baseline that failed is not kept: every process then plays and reports it.

// "inode size mtime" of each file, one a line; "" when one is missing.
std::string identity(const std::vector<fs::path>& files) {
  std::string out;
  for (const fs::path& file : files) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return "";
    out += file.string() + " " + std::to_string(st.st_ino) + " " + std::to_string(st.st_size) +
           " " + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) +
           "\n";
  }
  return out;
}

std::string baseline_key() {
  const fs::path build(TM_BUILD_DIR);
  std::vector<fs::path> files = {fs::path("/proc/self/exe"), build / "tidemarrow"};
  std::error_code error;
  for (const char* sub : {"graphics", "sounds", "fonts"}) {
    std::vector<fs::path> in_sub;
    for (const auto& entry : fs::recursive_directory_iterator(build / sub, error)) {
      in_sub.push_back(entry.path());
    }
    if (error) return "";
    std::sort(in_sub.begin(), in_sub.end());
    files.insert(files.end(), in_sub.begin(), in_sub.end());
  }
  return identity(files);
}

// The kept form: the key's size and the key, the limit in milliseconds, the
// keys' size and the keys, then the trace, one pass a line.
std::string encode(const std::string& key, const Baseline& b) {
  std::ostringstream out;
  out << key.size() << "\n"
      << key << std::chrono::duration_cast<std::chrono::milliseconds>(b.limit).count() << "\n"
      << b.keys.size() << "\n"
      << b.keys;
  for (const std::string& line : b.trace) out << line << "\n";
  return out.str();
}

// The kept baseline, when it was kept under `key`.
bool decode(const std::string& kept, const std::string& key, Baseline* b) {
  std::istringstream in(kept);
  size_t size = 0;
  if (!(in >> size) || in.get() != '\n' || size != key.size()) return false;
  std::string stored(size, '\0');
  if (!in.read(stored.data(), static_cast<std::streamsize>(size)) || stored != key) return false;
  long long limit_ms = 0;
  if (!(in >> limit_ms) || in.get() != '\n' || !(in >> size) || in.get() != '\n') return false;
  if (size > kept.size()) return false;
  b->keys.assign(size, '\0');
  if (!in.read(b->keys.data(), static_cast<std::streamsize>(size))) return false;
  b->trace.clear();
  for (std::string line; std::getline(in, line);) b->trace.push_back(line);
  b->limit = std::chrono::milliseconds(limit_ms);
  find_needs(*b);
  return b->game_over_pass > 0;
}

Baseline shared_baseline() {
  const std::string key = baseline_key();
  if (key.empty()) return make_baseline();
  const fs::path kept = fs::path(TM_BUILD_DIR) / "tests" / "bad_files_baseline.txt";
  // One process at a time plays or reads it.
  const int lock = ::open((kept.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lock < 0) return make_baseline();
  while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
  }
  Baseline b;
  if (!decode(flow::read_file(kept), key, &b)) {
    b = make_baseline();
    if (b.problem.empty()) {
      const fs::path part = kept.string() + ".part";
      std::error_code ignored;
      fs::remove(part, ignored);
      {
        std::ofstream out(part, std::ios::binary);
        out << encode(key, b);
      }
      fs::rename(part, kept, ignored);
    }
  }
  ::close(lock);  // lets the lock go
  return b;
}

const Baseline& baseline() {
  static const Baseline b = shared_baseline();
  return b;
}

// --- The table of faults -------------------------------------------------------------------

using Damage = std::function<void(const fs::path& file, const std::string& original)>;

struct Row {
  std::string name;                // file and fault
  std::vector<std::string> files;  // the files it damages, relative to the data folder
  Damage damage;
  int passes = 0;  // how long the run goes
  // What must hold of highscores.dat after the run: kept (the scores before
  // the run are still there), a readable table, still a folder, still there.
  enum class Table { kept, readable, folder, exists } table = Table::kept;
};

void write_bytes(const fs::path& file, const std::string& bytes) {
  std::error_code ignored;
  fs::remove(file, ignored);
  std::ofstream(file, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string noise(size_t size, uint32_t seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
  return bytes;
}

void remove_file(const fs::path& file, const std::string&) {
  std::error_code ignored;
  fs::remove(file, ignored);
}

void make_folder(const fs::path& file, const std::string&) {
  remove_file(file, "");
  fs::create_directory(file);
  std::ofstream(file / "inside") << "a folder where a file should be\n";
}

void make_unreadable(const fs::path& file, const std::string& original) {
  write_bytes(file, original);
  fs::permissions(file, fs::perms::none);
}

// A named pipe with nobody writing into it: opening it for reading waits
// for a writer.
void make_fifo(const fs::path& file, const std::string&) {
  remove_file(file, "");
  ::mkfifo(file.c_str(), 0644);
}

// The faults every file gets; `cuts` are the lengths it is cut to.
std::vector<std::pair<std::string, Damage>> faults(const std::vector<size_t>& cuts, size_t size) {
  std::vector<std::pair<std::string, Damage>> out;
  out.push_back({"missing", remove_file});
  out.push_back({"empty", [](const fs::path& f, const std::string&) { write_bytes(f, ""); }});
  std::vector<size_t> lengths = cuts;
  lengths.push_back(size / 2);
  for (size_t cut : lengths) {
    if (cut == 0 || cut >= size) continue;
    out.push_back(
        {"cut to " + std::to_string(cut) + " bytes",
         [cut](const fs::path& f, const std::string& b) { write_bytes(f, b.substr(0, cut)); }});
  }
  out.push_back({"noise", [](const fs::path& f, const std::string& b) {
                   write_bytes(f, noise(b.size(), static_cast<uint32_t>(b.size())));
                 }});
  out.push_back({"a folder", make_folder});
  out.push_back({"unreadable", make_unreadable});
  return out;
}

size_t build_file_size(const std::string& relative) {
  std::error_code error;
  const auto size = fs::file_size(fs::path(TM_BUILD_DIR) / relative, error);
  return error ? 0 : static_cast<size_t>(size);
}

int pass_for(const Baseline& b, int need_pass) {
  return std::min(need_pass + kMargin, static_cast<int>(b.trace.size()));
}

std::vector<Row> picture_rows(const Baseline& b) {
  std::vector<Row> rows;
  for (const Picture& p : kPictures) {
    const std::string file = p.file();
    // A need the game never reached (a failure of its own) runs the whole game.
    const auto need = b.need_pass.find(p.need);
    const int passes = need == b.need_pass.end() || need->second == b.game_over_pass
                           ? b.game_over_pass + 1
                           : pass_for(b, need->second);
    // Cut after the file header, one byte short of the information header,
    // and half way through the pixels.
    for (auto& [fault, damage] : faults({14, 53}, build_file_size(file))) {
      rows.push_back({file + ": " + fault, {file}, damage, passes});
    }
  }
  return rows;
}

std::vector<Row> sound_rows(const Baseline& b) {
  std::vector<Row> rows;
  for (int id = 0; id < data_files::sound_count; ++id) {
    const std::string file = data_files::kSounds[id].path;
    const int passes = pass_for(b, b.sound_pass[id] ? b.sound_pass[id] : 2);
    // Cut after "WAVE", one byte short of the samples, and half way through
    // them.
    for (auto& [fault, damage] : faults({12, 43}, build_file_size(file))) {
      rows.push_back({file + ": " + fault, {file}, damage, passes});
    }
  }
  return rows;
}

std::vector<Row> high_score_rows(const Baseline& b) {
  std::vector<Row> rows;
  const std::string file = "highscores.dat";
  const int passes = b.game_over_pass + 1;
  for (auto& [fault, damage] : faults({1, 4, std::strlen(kTable) - 1}, std::strlen(kTable))) {
    Row row{file + ": " + fault, {file}, damage, passes, Row::Table::readable};
    if (fault == "a folder") row.table = Row::Table::folder;
    if (fault == "unreadable") row.table = Row::Table::exists;
    rows.push_back(row);
  }
  // Text the reader must not take at its word.
  const std::pair<const char*, const char*> texts[] = {
      {"numbers too big", "99999999999999999999\n-99999999999999999999\n2147483648\n"},
      {"words", "fifty\nforty\n"},
      {"signs alone", "-\n+\n-\n+\n-\n"},
      {"a long line of digits", nullptr},
  };
  for (const auto& [fault, text] : texts) {
    const std::string bytes = text ? text : std::string(1 << 20, '7');
    rows.push_back({file + ": " + fault,
                    {file},
                    [bytes](const fs::path& f, const std::string&) { write_bytes(f, bytes); },
                    passes,
                    Row::Table::readable});
  }
  return rows;
}

// Header byte k of every picture and every sound inverted at once (so the
// whole header is covered in 54 games, not 54 per file); each game runs
// through the game over, so every file is read.
std::vector<Row> header_rows(const Baseline& b) {
  std::vector<std::string> pictures, sounds;
  for (const Picture& p : kPictures) pictures.push_back(p.file());
  for (const data_files::DataFile& s : data_files::kSounds) sounds.push_back(s.path);
  std::vector<Row> rows;
  for (size_t k = 0; k < 54; ++k) {
    Row row;
    row.name = "header byte " + std::to_string(k) + " inverted";
    row.files = pictures;
    if (k < 44) row.files.insert(row.files.end(), sounds.begin(), sounds.end());
    row.damage = [k](const fs::path& f, const std::string& original) {
      std::string bytes = original;
      if (k < bytes.size()) bytes[k] = static_cast<char>(bytes[k] ^ 0xFF);
      write_bytes(f, bytes);
    };
    row.passes = b.game_over_pass + 1;
    rows.push_back(row);
  }
  return rows;
}

// --- Running the table ------------------------------------------------------------------------

bool damages_with_permissions(const Row& row) {
  return row.name.ends_with(": unreadable");
}

// Gives `dir` and everything in it (not what its links point to) to `as`.
bool give_folder(const fs::path& dir, RunAs as) {
  std::error_code error;
  if (::lchown(dir.c_str(), as.user, as.group) != 0) return false;
  for (fs::recursive_directory_iterator it(dir, error), end; !error && it != end;
       it.increment(error)) {
    if (::lchown(it->path().c_str(), as.user, as.group) != 0) return false;
  }
  return !error;
}

// Runs one row; returns what went wrong, or "" when nothing did. A row that
// damages a file's permissions runs as `unprivileged` when that is not 0
// (the test runs as root, whom permissions do not stop).
std::string run_row(const Baseline& b, const Row& row, RunAs unprivileged) {
  flow::TempDir scratch;
  const fs::path dir = scratch.path();
  if (dir.empty() || !make_data_folder(dir)) return "cannot make a scratch data folder";
  std::ofstream(dir / "keys.txt") << b.keys;
  for (const std::string& file : row.files) {
    const std::string original = row.files.size() == 1 && file == "highscores.dat"
                                     ? std::string(kTable)
                                     : flow::read_file(fs::path(TM_BUILD_DIR) / file);
    row.damage(dir / file, original);
  }
  RunAs as;
  if (damages_with_permissions(row) && unprivileged.user != 0) {
    as = unprivileged;
    if (!give_folder(dir, as)) return "cannot give the scratch folder to the user it runs as";
  }
  const Run run = run_game(dir, row.passes, b.limit, as);
  std::error_code ignored;
  for (const std::string& file : row.files) {
    fs::permissions(dir / file, fs::perms::owner_all, ignored);  // so the folder can go
  }
  std::ostringstream problem;
  if (run.hung) {
    problem << "the game hung (killed after "
            << std::chrono::duration_cast<std::chrono::seconds>(b.limit).count() << " s)";
    return problem.str();
  }
  if (run.exit_code != 0 || sanitizer_report(run.errors)) {
    problem << "exit code " << run.exit_code << "; stderr:\n" << run.errors.substr(0, 4000);
    return problem.str();
  }
  if (static_cast<int>(run.trace.size()) != row.passes) {
    problem << "the trace has " << run.trace.size() << " passes, not " << row.passes;
    return problem.str();
  }
  if (gameplay(run.trace.back()) != gameplay(b.trace[row.passes - 1])) {
    for (int i = 0; i < row.passes; ++i) {
      if (gameplay(run.trace[i]) != gameplay(b.trace[i])) {
        problem << "the game differs from the undamaged one from pass " << i + 1 << ":\n  "
                << run.trace[i].substr(0, 400) << "\nnot\n  " << b.trace[i].substr(0, 400);
        return problem.str();
      }
    }
  }
  // highscores.dat: never lost while it was readable.
  const fs::path table = dir / "highscores.dat";
  const bool shown = row.passes > b.game_over_pass;
  std::vector<long long> scores;
  switch (row.table) {
    case Row::Table::kept:
      if (!shown) {
        if (flow::read_file(table) != kTable) return "highscores.dat changed before the table";
      } else if (!holds_table(table, &scores)) {
        return "highscores.dat does not hold five scores after the table";
      } else {
        for (long long old : {50, 40, 30, 20}) {
          if (std::find(scores.begin(), scores.end(), old) == scores.end()) {
            return "highscores.dat lost the score " + std::to_string(old);
          }
        }
      }
      break;
    case Row::Table::readable:
      if (!holds_table(table, &scores)) return "highscores.dat does not hold five scores";
      break;
    case Row::Table::folder:
      if (!fs::is_directory(table, ignored)) return "the folder highscores.dat is gone";
      break;
    case Row::Table::exists:
      if (!fs::exists(table, ignored)) return "highscores.dat is gone";
      break;
  }
  return "";
}

// Runs the rows two at a time; one failure per row that went wrong. As root,
// whom file permissions do not stop, the "unreadable" rows run as the user
// nobody.
void run_table(const std::vector<Row>& rows) {
  const Baseline& b = baseline();
  ASSERT_TRUE(b.problem.empty()) << b.problem;
  RunAs unprivileged;
  if (is_root()) {
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr) << "running as root with no user 'nobody' to run the "
                                  "'unreadable' rows as";
    unprivileged = {nobody->pw_uid, nobody->pw_gid};
  }
  std::vector<std::string> problems(rows.size());
  std::atomic<size_t> next{0};
  auto worker = [&] {
    for (size_t i = next++; i < rows.size(); i = next++) {
      problems[i] = run_row(b, rows[i], unprivileged);
    }
  };
  std::thread other(worker);
  worker();
  other.join();
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(problems[i], "") << rows[i].name << " (" << rows[i].passes << " passes)";
  }
}

// A named pipe in place of a file: the readers refuse what is not a regular
// file, so the game neither waits for a writer nor reads without end.
TEST(BadFiles, PipeInPlaceOfAFile) {
  const Baseline& b = baseline();
  std::vector<Row> rows;
  for (const char* file : {data_files::path(data_files::water2),
                           data_files::path(data_files::sp066), "highscores.dat"}) {
    rows.push_back({std::string(file) + ": a named pipe",
                    {file},
                    make_fifo,
                    b.game_over_pass + 1,
                    Row::Table::kept});
  }
  rows.back().table = Row::Table::exists;
  run_table(rows);
}

TEST(BadFiles, TheUndamagedGameNeedsEveryFile) {
  const Baseline& b = baseline();
  ASSERT_TRUE(b.problem.empty()) << b.problem;
  std::printf("[  NOTE    ] the game over is in pass %d; first needs:", b.game_over_pass);
  for (const auto& [need, pass] : b.need_pass) {
    std::printf(" %s %d,", kNeedNames[static_cast<int>(need)], pass);
  }
  std::printf(" sounds started:");
  for (int id = 0; id < data_files::sound_count; ++id)
    std::printf(" %s %d", data_files::kSounds[id].path, b.sound_pass[id]);
  std::printf("\n");
  for (int need = 0; need <= static_cast<int>(Need::game_over); ++need) {
    EXPECT_TRUE(b.need_pass.count(static_cast<Need>(need)))
        << "the autopilot's game never shows " << kNeedNames[need]
        << ", so the pictures loaded there go untested";
  }
  // Every sound the game plays is started in it (sonar, engines and wind are
  // loaded but never played).
  for (int id = 0; id < data_files::sound_count; ++id) {
    if (id == data_files::sonar || id == data_files::engines || id == data_files::wind) continue;
    EXPECT_GT(b.sound_pass[id], 0) << data_files::kSounds[id].path << " is never started";
  }
}

TEST(BadFiles, EveryDataFileIsInTheTable) {
  // Every picture of the game's table is damaged here but the window's icon
  // (read by SDL); every sound of it is damaged by the sound rows.
  for (int p = 0; p < data_files::picture_count; ++p) {
    if (p == data_files::icon) continue;
    EXPECT_TRUE(std::any_of(std::begin(kPictures), std::end(kPictures),
                            [p](const Picture& row) { return row.picture == p; }))
        << data_files::kPictures[p].path << " is not in the table of bad files";
  }
  std::vector<std::string> known;
  for (const data_files::DataFile& f : data_files::kPictures) known.push_back(f.path);
  for (const data_files::DataFile& f : data_files::kSounds) known.push_back(f.path);
  for (const char* sub : {"graphics", "sounds"}) {
    for (const auto& entry : fs::directory_iterator(fs::path(TM_BUILD_DIR) / sub)) {
      const std::string file = std::string(sub) + "/" + entry.path().filename().string();
      EXPECT_NE(std::find(known.begin(), known.end(), file), known.end())
          << file << " is in the build but not in the game's table of files";
    }
  }
}

TEST(BadFiles, Pictures) {
  run_table(picture_rows(baseline()));
}
TEST(BadFiles, Sounds) {
  run_table(sound_rows(baseline()));
}
TEST(BadFiles, HighScoreFile) {
  run_table(high_score_rows(baseline()));
}
TEST(BadFiles, HeaderBytes) {
  run_table(header_rows(baseline()));
}

}  // namespace
