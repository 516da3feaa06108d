// The command line: every option of the game, checked before anything starts.
#include "platform/settings/command_line.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/files/files.h"
#include "platform/run/script.h"
#include "platform/run/terminal_text.h"
#include "platform/settings/numbers.h"

namespace platform {
namespace {

// Walks the argument words once, looks each up in a single table and lets the matching row check
// its value and store it in the caller's Options. The help text is built from the same rows, so a
// new row is parsed and listed together. A row answers with a Refusal: an empty message means
// taken, and the first other one ends the walk with a line on stderr. Rules that join several
// options wait until the walk is over, so word order does not affect them. Options is filled in
// place and not rolled back on a refusal, so callers look at the result first.
constexpr const char* kAbout =
    "Usage: tidemarrow [options]\n"
    "A side-view naval arcade shooter: sail the destroyer (Z, X), aim the turret\n"
    "(LEFT, RIGHT), fire shells (UP) at planes and drop depth charges (DOWN) on\n"
    "submarines. SPACE leaves a screen, Escape quits.\n"
    "\n"
    "Options:\n";

// The column where --help's option texts start.
constexpr std::size_t kHelpColumn = 25;

// A number as the command line writes it: decimal digits only, 32 bits.
bool number(const char* text, uint32_t& out) {
  // A missing value arrives as null, so it is tested before the digits are parsed; the caller then
  // refuses both cases with one message.
  return text && parse_digits(text, 10, out);
}

// The value of an option that names a file or folder: anything but nothing.
bool named(const char* value) {
  // Null means the line ended early, "" that an empty word was given. Both are refused because an
  // empty name in Options stands for "not asked for", as in the checks at the end of
  // parse_command_line.
  return value && *value;
}

// The default Refusal has an empty message, which the parser reads as success.
Refusal ok() {
  return {};
}

// The message must not be empty, or the parser would take the refusal for success. Faults in a
// script's content are built by hand instead, without the pointer to --help.
Refusal bad(std::string message) {
  return {std::move(message), true};
}

// Splits at the first colon, so the file name may hold more of them: "120:a:b.png" gives pass 120
// and the file "a:b.png".
Refusal take_screenshot(const char* v, Options& options) {
  if (!v) return bad("--screenshot needs WHEN:FILE.png");
  const std::string shot_arg = v;
  const auto colon = shot_arg.find(':');
  // Refuses a value with no colon and one that ends at its first colon, such as "120:", which
  // would leave the file without a name.
  if (colon == std::string::npos || colon + 1 >= shot_arg.size())
    return bad("--screenshot needs WHEN:FILE.png, got '" + shot_arg + "'");
  std::string when = shot_arg.substr(0, colon);
  Screenshot shot;
  shot.file = shot_arg.substr(colon + 1);
  // "250ms" becomes 250 on the game clock. The size test wants something before the suffix, so a
  // bare "ms" keeps its letters and is refused as a number.
  if (when.size() > 2 && when.compare(when.size() - 2, 2, "ms") == 0) {
    shot.at_ms = true;
    when.resize(when.size() - 2);
  }
  // Pass 0 is refused, but "0ms" is a valid clock time. The message cuts WHEN from the whole
  // argument again because `when` may have lost its suffix.
  if (!number(when.c_str(), shot.at) || (!shot.at_ms && shot.at == 0))
    return bad("--screenshot: bad WHEN '" + shot_arg.substr(0, colon) + "' (want N or Nms)");
  // Adds to the list, so repeated options add up; a repeated option that holds a single value
  // keeps the last one.
  options.screenshots.push_back(shot);
  return ok();
}

// Reads and parses the script during the walk, so a bad one is refused before the platform opens.
// The relative name works here because start() changes folder only later.
Refusal take_script(const char* v, Options& options) {
  if (!named(v)) return bad("--script needs a file name");
  options.script_file = v;
  // Through the reader every data file takes: a pipe, a device, a folder or a
  // file over the limit is refused, never waited on or swallowed.
  std::string text;
  const ReadStatus read = read_file(v, kMaxScriptBytes, text);
  // The option itself was written correctly, so these refusals leave out "(see --help)". The 16
  // MiB in the text repeats kMaxScriptBytes (16 << 20 bytes) and has to change with it.
  if (read != ReadStatus::ok) {
    return {std::string(v) + ": cannot read the script (" + describe(read) +
                (read == ReadStatus::too_large ? ", more than 16 MiB" : "") + ")",
            false};
  }
  std::string error;
  // A second --script replaces the events of the first instead of mixing with them.
  options.script.clear();
  if (!parse_script(v, text, options.script, error)) return {error, false};
  return ok();
}

// A row with a value text makes the parser consume the next word, so that field decides parsing as
// well as help. The lambdas capture nothing, which lets them convert to the plain function
// pointers in `take`.
constexpr CommandLineOption kOptions[] = {
    {"--headless", nullptr, nullptr, "run without a window on a virtual clock",
     [](const char*, Options& o) {
       o.headless = true;
       return ok();
     }},
    {"--seed", nullptr, "N", "seed the game's random numbers with N",
     [](const char* v, Options& o) {
       if (!number(v, o.seed)) return bad("--seed needs a number 0-4294967295");
       // 0 is a valid seed, so a separate flag records that one was given.
       o.have_seed = true;
       return ok();
     }},
    {"--script", nullptr, "FILE", "scripted keys, one '<N>ms|f<N> down|up|tap KEY' a line",
     take_script},
    {"--max-frames", nullptr, "N", "stop cleanly after pass N of the frame function",
     [](const char* v, Options& o) {
       uint32_t n = 0;
       // 0 is refused here, so this limit needs no flag beside it, unless --max-ms, where 0 is
       // accepted and have_max_ms marks it as given.
       if (!number(v, n) || n == 0) return bad("--max-frames needs a number >= 1");
       o.max_frames = n;
       return ok();
     }},
    {"--max-ms", nullptr, "N", "stop cleanly once the game clock reads N ms",
     [](const char* v, Options& o) {
       if (!number(v, o.max_ms)) return bad("--max-ms needs a number of milliseconds");
       o.have_max_ms = true;
       return ok();
     }},
    {"--screenshot", nullptr, "WHEN:FILE",
     "save the visible frame as PNG after pass N ('N')\n"
     "or at game clock N ms ('Nms'); repeatable",
     take_screenshot},
    {"--trace", nullptr, "FILE", "write one JSON line per pass of the frame function",
     [](const char* v, Options& o) {
       if (!named(v)) return bad("--trace needs a file name");
       o.trace_file = v;
       return ok();
     }},
    {"--trace-real-time", nullptr, nullptr, "add real_us (a steady clock) to every trace line",
     [](const char*, Options& o) {
       o.trace_real_time = true;
       return ok();
     }},
    {"--audio-out", nullptr, "FILE.wav", "headless: write everything the game played",
     [](const char* v, Options& o) {
       if (!named(v)) return bad("--audio-out needs a file name");
       o.audio_out = v;
       return ok();
     }},
    {"--clock-start", nullptr, "N", "headless: the virtual clock's first reading",
     [](const char* v, Options& o) {
       if (!number(v, o.clock_start)) return bad("--clock-start needs a number 0-4294967295");
       return ok();
     }},
    {"--scale", nullptr, "N", "window size: N times 640 x 480\n(reduced to fit the desktop)",
     [](const char* v, Options& o) {
       uint32_t n = 0;
       // The range is tested only once the number has parsed, and before the cast to int.
       if (!number(v, n) || n < 1 || n > 16) return bad("--scale needs a number 1-16");
       o.scale = static_cast<int>(n);
       // Marks the scale as chosen on the command line, which the value alone cannot show; the
       // other set_ flags work the same way.
       o.set_scale = true;
       return ok();
     }},
    {"--scaling", nullptr, "fit|integer", "fill the window sharply (fit) or whole factors only",
     [](const char* v, Options& o) {
       // A missing value becomes "", which matches neither mode and ends in the refusal.
       const std::string mode = v ? v : "";
       if (mode == "fit") {
         o.scaling = Scaling::fit;
       } else if (mode == "integer") {
         o.scaling = Scaling::integer;
       } else {
         return bad("--scaling needs fit or integer");
       }
       o.set_scaling = true;
       return ok();
     }},
    {"--fullscreen", nullptr, nullptr, "start in fullscreen (Alt+Enter or F11 toggles)",
     [](const char*, Options& o) {
       o.fullscreen = o.set_fullscreen = true;
       return ok();
     }},
    {"--mute", nullptr, nullptr, "sound off (M toggles in the window)",
     [](const char*, Options& o) {
       o.mute = o.set_mute = true;
       return ok();
     }},
    {"--volume", nullptr, "N", "master volume 0-100",
     [](const char* v, Options& o) {
       uint32_t n = 0;
       if (!number(v, n) || n > 100) return bad("--volume needs a number 0-100");
       o.volume = static_cast<int>(n);
       o.set_volume = true;
       return ok();
     }},
    {"--data-dir", nullptr, "DIR", "read graphics/, sounds/ and fonts/ from DIR",
     [](const char* v, Options& o) {
       if (!named(v)) return bad("--data-dir needs a folder");
       o.data_dir = v;
       return ok();
     }},
    {"--config", nullptr, "FILE", "read settings from FILE",
     [](const char* v, Options& o) {
       if (!named(v)) return bad("--config needs a file name");
       o.config_file = v;
       return ok();
     }},
    {"--no-config", nullptr, nullptr, "read no settings file",
     [](const char*, Options& o) {
       o.no_config = true;
       return ok();
     }},
    {"--record", nullptr, "FILE", "record the game as a demo",
     [](const char* v, Options& o) {
       if (!named(v)) return bad("--record needs a file name");
       o.record_file = v;
       return ok();
     }},
    {"--replay", nullptr, "FILE", "play a recorded demo back",
     [](const char* v, Options& o) {
       if (!named(v)) return bad("--replay needs a file name");
       o.replay_file = v;
       return ok();
     }},
    {"--replay-then-play", nullptr, nullptr, "after the demo, hand the keyboard to the player",
     [](const char*, Options& o) {
       o.replay_then_play = true;
       return ok();
     }},
    {"--verbose", nullptr, nullptr, "with --version: where each file is",
     [](const char*, Options& o) {
       o.verbose = true;
       return ok();
     }},
    {"--help", "-h", nullptr, "print this help", nullptr},
    {"--version", nullptr, nullptr, "print the name and version",
     [](const char*, Options& o) {
       o.show_version = true;
       return ok();
     }},
};

const CommandLineOption* find_option(const std::string& arg) {
  for (const CommandLineOption& option : kOptions) {
    // Whole words only: "--seed=5" is an unknown option. A null alias is skipped first, since
    // comparing a string with null is undefined.
    if (arg == option.name || (option.alias && arg == option.alias)) return &option;
  }
  return nullptr;
}

CommandLine refuse(const Refusal& refusal) {
  // File names and words from the command line shown as they may be on a
  // terminal.
  std::fprintf(stderr, "tidemarrow: %s%s\n", escaped(refusal.message).c_str(),
               refusal.see_help ? " (see --help)" : "");
  return CommandLine::refused;
}

}  // namespace

std::span<const CommandLineOption> command_line_options() {
  return kOptions;
}

std::string help_text() {
  std::string text = kAbout;
  for (const CommandLineOption& option : kOptions) {
    std::string left = std::string("  ") + option.name;
    if (option.value) left += std::string(" ") + option.value;
    // Pads to column 25 but leaves at least one space: "  --screenshot WHEN:FILE" is 24 characters
    // and becomes 25, while a left part of 30 would become 31 and push its text right.
    left.resize(std::max(left.size() + 1, kHelpColumn), ' ');
    text += left;
    for (const char* c = option.help; *c; ++c) {
      text += *c;
      // Indents the continuation so it lines up under the first line's text.
      if (*c == '\n') text.append(kHelpColumn, ' ');
    }
    text += '\n';
  }
  return text;
}

namespace {

// --help and --version: what went to the standard output reached it whole
// (not a full disk, not a closed output); otherwise one line says so.
bool standard_output_written(const char* what) {
  // Output is buffered, so a failed write may show only at the flush; ferror also catches one that
  // failed earlier.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  std::fprintf(stderr, "tidemarrow: cannot write the %s to the standard output\n", what);
  return false;
}

}  // namespace

CommandLine parse_command_line(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const CommandLineOption* option = find_option(arg);
    if (!option) return refuse(bad("unknown option '" + arg + "'"));
    // Help ends the walk at once: words before it have been checked, words after it are not looked
    // at. --version only sets a flag, so the rest of its line is still checked.
    if (!option->take) {
      std::fputs(help_text().c_str(), stdout);
      return standard_output_written("help") ? CommandLine::answered : CommandLine::refused;
    }
    // The value is the next word, whatever it looks like; at the end of the
    // line the option gets none and says what it needs.
    const char* value = nullptr;
    // "--seed --mute" hands "--mute" to --seed, which refuses it as a number; the word is not read
    // again as an option.
    if (option->value && i + 1 < argc) value = argv[++i];
    const Refusal refusal = option->take(value, options);
    if (!refusal.message.empty()) return refuse(refusal);
  }
  if (!options.audio_out.empty() && !options.headless)
    return refuse(bad("--audio-out works with --headless only"));
  if (!options.record_file.empty() && !options.replay_file.empty())
    return refuse(bad("--record and --replay cannot be used together"));
  if (options.replay_then_play && options.replay_file.empty())
    return refuse(bad("--replay-then-play needs --replay FILE"));
  if (!options.replay_file.empty()) {
    // The demo holds its own seed and keys: what stands aside is said once.
    const bool script_unused = !options.script_file.empty() && !options.replay_then_play;
    // Only a notice, and the run goes on. With --replay-then-play the script is not counted as
    // unused, but a given seed is still reported.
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
  // Comes after the checks above, so a faulty line is refused even when it asks for the version.
  if (options.show_version) {
    std::printf("tidemarrow %s\n", TM_VERSION);
    if (!standard_output_written("version")) return CommandLine::refused;
    return options.verbose ? CommandLine::show_places : CommandLine::answered;
  }
  return CommandLine::run;
}

}  // namespace platform
