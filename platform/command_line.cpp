// The command line: every option of the game, checked before anything starts.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/platform.h"

namespace platform {
namespace {

// Printed whole by --help. Nothing ties this text to the comparisons in parse_command_line, so a
// new option or a changed range there has to be carried over here by hand.
constexpr const char* kHelp =
    "Usage: tidemarrow [options]\n"
    "A side-view naval arcade shooter: sail the destroyer (Z, X), aim the turret\n"
    "(LEFT, RIGHT), fire shells (UP) at planes and drop depth charges (DOWN) on\n"
    "submarines. SPACE leaves a screen, Escape quits.\n"
    "\n"
    "Options:\n"
    "  --headless             run without a window on a virtual clock\n"
    "  --seed N               seed the game's random numbers with N\n"
    "  --script FILE          scripted keys, one '<N>ms|f<N> down|up|tap KEY' a line\n"
    "  --max-frames N         stop cleanly after pass N of the frame function\n"
    "  --max-ms N             stop cleanly once the game clock reads N ms\n"
    "  --screenshot WHEN:FILE save the visible frame as PNG after pass N ('N')\n"
    "                         or at game clock N ms ('Nms'); repeatable\n"
    "  --trace FILE           write one JSON line per pass of the frame function\n"
    "  --trace-real-time      add real_us (a steady clock) to every trace line\n"
    "  --audio-out FILE.wav   headless: write everything the game played\n"
    "  --clock-start N        headless: the virtual clock's first reading\n"
    "  --scale N              window size: N times 640 x 480 (reduced to fit the desktop)\n"
    "  --scaling fit|integer  fill the window sharply (fit) or whole factors only\n"
    "  --fullscreen           start in fullscreen (Alt+Enter or F11 toggles)\n"
    "  --mute                 sound off (M toggles in the window)\n"
    "  --volume N             master volume 0-100\n"
    "  --data-dir DIR         read graphics/, sounds/ and fonts/ from DIR\n"
    "  --config FILE          read settings from FILE\n"
    "  --no-config            read no settings file\n"
    "  --record FILE          record the game as a demo\n"
    "  --replay FILE          play a recorded demo back\n"
    "  --replay-then-play     after the demo, hand the keyboard to the player\n"
    "  --verbose              with --version: where each file is\n"
    "  --help                 print this help\n"
    "  --version              print the name and version\n";

// Takes plain decimal digits only: null, an empty string, a sign, a space or a hex prefix is
// refused. On failure out keeps its old value.
bool parse_u32(const char* text, uint32_t& out) {
  // Ten characters is the length of 4294967295, the largest value accepted. The cap also keeps the
  // sum below 10^10, so the 64-bit value cannot overflow in the loop. Leading zeros count towards
  // the ten.
  if (!text || !*text || std::strlen(text) > 10) return false;
  uint64_t value = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + static_cast<uint64_t>(*p - '0');
  }
  // Ten digits can still be too many: 4294967296 passes the loop and is refused here, before the
  // cast would turn it into 0.
  if (value > UINT32_MAX) return false;
  out = static_cast<uint32_t>(value);
  return true;
}

// Returns the exit status of a refused command line, so that a caller can report and leave in one
// statement.
int bad(const std::string& message) {
  std::fprintf(stderr, "tidemarrow: %s (see --help)\n", message.c_str());
  return 2;
}

}  // namespace

// Returns 0 to go on, 1 when help or the version was printed and nothing is left to do, 2 for a
// refused line, 3 for --version with --verbose. Options are stored as they are met, so after a 2
// they may be partly filled. A repeated option overwrites its earlier value, except --screenshot,
// which adds one more.
int parse_command_line(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Steps i onto the value, so the loop does not read it again as an option. Whatever follows is
    // taken, even if it starts with dashes: "--trace --mute" names a trace file "--mute". At the
    // end of the line it returns false and leaves i alone.
    auto value = [&](const char*& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    const char* v = nullptr;
    uint32_t n = 0;
    // Leaves at once: arguments before it have been checked, those after it are not looked at.
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return 1;
    } else if (arg == "--version") {
      // Only noted here and answered after the loop, so --verbose may come on either side of it
      // and the rest of the line is still checked.
      options.show_version = true;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--fullscreen") {
      // The set_ flag records that the command line gave this setting, which the value alone does
      // not show.
      options.fullscreen = options.set_fullscreen = true;
    } else if (arg == "--mute") {
      options.mute = options.set_mute = true;
    } else if (arg == "--trace-real-time") {
      options.trace_real_time = true;
    } else if (arg == "--no-config") {
      options.no_config = true;
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--replay-then-play") {
      options.replay_then_play = true;
    } else if (arg == "--data-dir") {
      // The order of the tests matters: v is still null until value succeeds, so it may be
      // dereferenced only after that. An empty argument is refused like a missing one.
      if (!value(v) || !*v) return bad("--data-dir needs a folder");
      options.data_dir = v;
    } else if (arg == "--config") {
      if (!value(v) || !*v) return bad("--config needs a file name");
      options.config_file = v;
    } else if (arg == "--record") {
      if (!value(v) || !*v) return bad("--record needs a file name");
      options.record_file = v;
    } else if (arg == "--replay") {
      if (!value(v) || !*v) return bad("--replay needs a file name");
      options.replay_file = v;
    } else if (arg == "--seed") {
      if (!value(v) || !parse_u32(v, n)) return bad("--seed needs a number 0-4294967295");
      options.have_seed = true;
      options.seed = n;
    } else if (arg == "--max-frames") {
      if (!value(v) || !parse_u32(v, n) || n == 0) return bad("--max-frames needs a number >= 1");
      options.max_frames = n;
    } else if (arg == "--max-ms") {
      // Unlike --max-frames, 0 is accepted here, so have_max_ms is what tells a given 0 from no
      // limit asked for.
      if (!value(v) || !parse_u32(v, n)) return bad("--max-ms needs a number of milliseconds");
      options.have_max_ms = true;
      options.max_ms = n;
    } else if (arg == "--clock-start") {
      if (!value(v) || !parse_u32(v, n)) return bad("--clock-start needs a number 0-4294967295");
      options.clock_start = n;
    } else if (arg == "--scale") {
      if (!value(v) || !parse_u32(v, n) || n < 1 || n > 16)
        return bad("--scale needs a number 1-16");
      options.scale = static_cast<int>(n);
      options.set_scale = true;
    } else if (arg == "--scaling") {
      // A missing value becomes an empty mode, which matches neither name and ends in the same
      // error as a wrong one.
      const std::string mode = value(v) ? v : "";
      if (mode == "fit") {
        options.scaling = Scaling::fit;
      } else if (mode == "integer") {
        options.scaling = Scaling::integer;
      } else {
        return bad("--scaling needs fit or integer");
      }
      options.set_scaling = true;
    } else if (arg == "--volume") {
      if (!value(v) || !parse_u32(v, n) || n > 100) return bad("--volume needs a number 0-100");
      options.volume = static_cast<int>(n);
      options.set_volume = true;
    } else if (arg == "--trace") {
      if (!value(v) || !*v) return bad("--trace needs a file name");
      options.trace_file = v;
    } else if (arg == "--audio-out") {
      if (!value(v) || !*v) return bad("--audio-out needs a file name");
      options.audio_out = v;
    } else if (arg == "--screenshot") {
      if (!value(v)) return bad("--screenshot needs WHEN:FILE.png");
      const std::string shot_arg = v;
      // The first colon splits, so the file name may hold more of them: "120:C:/a.png" gives pass
      // 120 and "C:/a.png".
      const auto colon = shot_arg.find(':');
      if (colon == std::string::npos || colon + 1 >= shot_arg.size())
        return bad("--screenshot needs WHEN:FILE.png, got '" + shot_arg + "'");
      std::string when = shot_arg.substr(0, colon);
      Screenshot shot;
      shot.file = shot_arg.substr(colon + 1);
      // "500ms" is cut to "500" and marked as clock time. A bare "ms" is too short to be cut and
      // then fails as a number.
      if (when.size() > 2 && when.compare(when.size() - 2, 2, "ms") == 0) {
        shot.at_ms = true;
        when.resize(when.size() - 2);
      }
      // Pass 0 is refused but 0ms is accepted. The message takes WHEN from shot_arg again because
      // when may have lost its suffix.
      if (!parse_u32(when.c_str(), shot.at) || (!shot.at_ms && shot.at == 0))
        return bad("--screenshot: bad WHEN '" + shot_arg.substr(0, colon) + "' (want N or Nms)");
      options.screenshots.push_back(shot);
    } else if (arg == "--script") {
      if (!value(v) || !*v) return bad("--script needs a file name");
      options.script_file = v;
      // Through the reader every data file takes: a pipe, a device, a folder
      // or a file over the limit is refused, never waited on or swallowed.
      std::string text;
      const ReadStatus read = read_file(v, kMaxScriptBytes, text);
      if (read != ReadStatus::ok) {
        std::fprintf(stderr, "tidemarrow: %s: cannot read the script (%s%s)\n", v, describe(read),
                     read == ReadStatus::too_large ? ", more than 16 MiB" : "");
        return 2;
      }
      std::string error;
      // Emptied so that a second --script replaces the keys of the first instead of adding to
      // them.
      options.script.clear();
      if (!parse_script(v, text, options.script, error)) {
        std::fprintf(stderr, "tidemarrow: %s\n", error.c_str());
        return 2;
      }
    } else {
      return bad("unknown option '" + arg + "'");
    }
  }
  // Checks between options wait until the whole line is read, so their order does not matter:
  // "--audio-out a.wav --headless" is accepted.
  if (!options.audio_out.empty() && !options.headless)
    return bad("--audio-out works with --headless only");
  if (!options.record_file.empty() && !options.replay_file.empty())
    return bad("--record and --replay cannot be used together");
  if (options.replay_then_play && options.replay_file.empty())
    return bad("--replay-then-play needs --replay FILE");
  if (!options.replay_file.empty()) {
    // The demo holds its own seed and keys: what stands aside is said once.
    const bool script_unused = !options.script_file.empty() && !options.replay_then_play;
    // Only a notice: the run goes on. With --replay-then-play a script is not reported as ignored,
    // but a seed still is.
    if (options.have_seed || script_unused) {
      std::fprintf(stderr, "tidemarrow: the demo's own %s used; %s ignored\n",
                   options.have_seed && script_unused ? "seed and keys are"
                   : options.have_seed                ? "seed is"
                                                      : "keys are",
                   options.have_seed && script_unused ? "--seed and --script are"
                   : options.have_seed                ? "--seed is"
                                                      : "--script is");
    }
  }
  // Comes after the checks above, so a conflicting line returns 2 even when it asks for the
  // version.
  if (options.show_version) {
    std::printf("tidemarrow %s\n", TM_VERSION);
    return options.verbose ? 3 : 1;
  }
  return 0;
}

}  // namespace platform
