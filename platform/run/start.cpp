// The program's start and end around the game: the command line, the data
// folder and the player's files, the settings, the platform brought up and
// closed again, and the exit code.
#include "platform/run/start.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/files/files.h"
#include "platform/files/paths.h"
#include "platform/run/open.h"
#include "platform/run/process.h"
#include "platform/run/run.h"
#include "platform/run/run_config.h"
#include "platform/run/terminal_text.h"
#include "platform/settings/command_line.h"
#include "platform/settings/config.h"

namespace platform {
namespace {

// --version --verbose: where each file is.
void print_file_places(const Options& options, const Places& places,
                       const std::string& working_dir) {
  std::printf("data folder:      %s%s\n", places.data_folder.c_str(),
              places.data_found ? "" : " (holds no graphics/: pictures will be missing)");
  std::printf("high scores:      %s\n", places.high_scores.c_str());
  const bool default_file = options.config_file.empty();
  const std::string config =
      default_file ? places.config_file : absolute_from(working_dir, options.config_file);
  if (options.no_config) {
    std::printf("settings:         none (--no-config)\n");
  } else if (!settings_file_applies(options)) {
    std::printf("settings:         %s (not read by --headless, --script or --replay runs)\n",
                config.c_str());
  } else {
    const bool missing = !file_exists(config);
    std::printf("settings:         %s%s\n", config.c_str(),
                !missing       ? ""
                : default_file ? " (written with the defaults on the first run in a window)"
                               : " (missing: the defaults are used)");
  }
  std::printf("gamepad mappings: %s/gamecontrollerdb.txt%s\n", places.config_folder.c_str(),
              options.no_config ? " (not read: --no-config)" : "");
  std::printf("screenshots:      %s/\n", places.screenshot_folder.c_str());
}

// Every file the run reads or writes under its own name: an output on an
// input's name would destroy the input, two outputs on one name lose one.
bool names_are_distinct(const Options& options, const Places& places) {
  std::vector<NamedFile> files = {
      {"--script", options.script_file},
      {"--replay", options.replay_file},
      {"--config", options.config_file},
      {"--trace", options.trace_file},
      {"--audio-out", options.audio_out},
      {"--record", options.record_file},
      {"the high-score table", places.high_scores},
  };
  for (const Screenshot& shot : options.screenshots) files.push_back({"--screenshot", shot.file});
  int second = 0;
  const int first = find_file_named_twice(files, second);
  if (first < 0) return true;
  const auto& a = files[static_cast<size_t>(first)];
  const auto& b = files[static_cast<size_t>(second)];
  std::fprintf(stderr, "tidemarrow: %s and %s name one file (%s): each needs its own\n",
               a.what.c_str(), b.what.c_str(), escaped(b.path).c_str());
  return false;
}

// A file named on the command line is relative to where the game was started.
void make_absolute(std::string& path, const std::string& base) {
  path = absolute_from(base, path);
}

}  // namespace

int start(int argc, char** argv, GameEntry game) {
  start_process(&argc, &argv);
  // A closed descriptor 0, 1 or 2 would be taken by the first file the game
  // opens, and the game's lines would land in it.
  open_missing_standard_streams();
  RunConfig run;
  Options& options = run.options;
  const CommandLine parsed = parse_command_line(argc, argv, options);
  if (parsed == CommandLine::answered) return 0;
  if (parsed == CommandLine::refused) return 2;

  const PlaceInputs inputs = current_place_inputs(options.data_dir);
  run.places = choose_places(inputs);
  const Places& places = run.places;
  if (!options.data_dir.empty()) {
    // A link loop, a name too long, a folder that may not be entered: one
    // line, as for anything else that is not a folder.
    std::error_code error;
    if (!std::filesystem::is_directory(path_from_utf8(places.data_folder), error)) {
      std::fprintf(stderr, "tidemarrow: --data-dir: %s is not a folder%s%s (see --help)\n",
                   escaped(options.data_dir).c_str(), error ? ": " : "",
                   error ? error.message().c_str() : "");
      return 2;
    }
  }
  for (const std::string& ignored : inputs.ignored) {
    std::fprintf(stderr, "tidemarrow: %s is not an absolute path: it is ignored\n",
                 escaped(ignored).c_str());
  }
  if (parsed == CommandLine::show_places) {
    print_file_places(options, places, inputs.working_dir);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fprintf(stderr, "tidemarrow: cannot write the version to the standard output\n");
      return 2;
    }
    return 0;
  }

  // The game runs in its data folder: the command line's files are made
  // absolute first.
  const std::string& started_in = inputs.working_dir;
  make_absolute(options.trace_file, started_in);
  make_absolute(options.audio_out, started_in);
  make_absolute(options.record_file, started_in);
  make_absolute(options.replay_file, started_in);
  make_absolute(options.config_file, started_in);
  make_absolute(options.script_file, started_in);
  for (Screenshot& shot : options.screenshots) make_absolute(shot.file, started_in);
  if (!names_are_distinct(options, places)) return 2;

  // The settings file. The default one, when missing, is written once the
  // window is open: its first run.
  bool first_run = false;
  if (settings_file_applies(options)) {
    const bool default_file = options.config_file.empty();
    std::error_code error;
    first_run = default_file &&
                !std::filesystem::exists(path_from_utf8(places.config_file), error) && !error;
    run.settings =
        first_run ? Settings()
                  : load_settings(default_file ? places.config_file : options.config_file, false);
    apply_settings(run.settings, options);
  }

  if (!places.data_found) {
    std::fprintf(stderr,
                 "tidemarrow: no data folder found (%s holds no graphics/); try --data-dir DIR\n",
                 places.data_folder.c_str());
  } else {
    // A data folder missing half its data still runs: said once, each.
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path data(places.data_folder);
    if (fs::is_empty(data / "graphics", error) && !error) {
      std::fprintf(stderr, "tidemarrow: %s/graphics/ is empty: pictures will be missing\n",
                   places.data_folder.c_str());
    }
    if (!fs::is_directory(data / "sounds", error)) {
      std::fprintf(stderr, "tidemarrow: %s holds no sounds/ folder: the game will be silent\n",
                   places.data_folder.c_str());
    }
  }
  if (!places.data_is_working_dir) {
    // highscores.dat is created at start-up: its folder must exist.
    if (!make_folder(places.user_folder)) {
      std::fprintf(stderr, "tidemarrow: cannot create %s for the high scores\n",
                   places.user_folder.c_str());
    }
    std::string error;
    if (!change_directory(places.data_folder, error)) {
      std::fprintf(stderr, "tidemarrow: cannot enter the data folder %s: %s\n",
                   places.data_folder.c_str(), error.c_str());
      return 1;
    }
  }

  // A --replay or --record file the demo code refused: exit 2, as a bad option.
  if (!open(run)) return demo_refused() ? 2 : 1;
  if (first_run) write_default_settings(places.config_file);
  const int code = game({options.trace_file, options.trace_real_time});
  close();
  // An output asked for that could not be written whole, or a demo refused
  // on the way: the line naming the file is out, the game shut down as usual.
  if (code == 0 && run_failed()) return 2;
  return code;
}

}  // namespace platform
