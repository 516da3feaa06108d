// Everything the command line can ask of the platform: one field per option,
// filled by the command line's table (command_line.cpp) and by the settings
// file where the command line is silent. Read-only once the run starts; what
// the run changes as it goes is its state (run/run_state.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/run/script.h"
#include "platform/settings/scaling.h"

namespace platform {

// A screenshot the command line asks for (--screenshot WHEN:FILE).
struct Screenshot {
  bool at_ms = false;  // true: "Nms" (game clock), false: "N" (after pass N)
  uint32_t at = 0;
  std::string file;
};

struct Options {
  bool headless = false;
  bool have_seed = false;
  uint32_t seed = 0;
  std::string script_file;
  std::vector<ScriptEvent> script;
  uint64_t max_frames = 0;  // 0: no limit
  bool have_max_ms = false;
  uint32_t max_ms = 0;
  std::vector<Screenshot> screenshots;
  std::string trace_file;
  // --trace-real-time: the trace also holds "real_us", microseconds of a
  // steady clock at the end of each pass (for pacing measurements; it
  // differs from run to run, so it is off by default).
  bool trace_real_time = false;
  std::string audio_out;
  uint32_t clock_start = 0;
  int scale = 0;  // 0: the largest whole factor up to 2 that fits the desktop
  bool fullscreen = false;
  Scaling scaling = Scaling::fit;
  bool mute = false;
  int volume = 100;
  // Where files live and the settings file.
  std::string data_dir;     // --data-dir: overrides the data folder
  std::string config_file;  // --config: another settings file
  bool no_config = false;   // --no-config: read no settings file
  bool verbose = false;     // with --version: where each file is
  bool show_version = false;
  // Demos.
  std::string record_file;  // --record
  std::string replay_file;  // --replay
  bool replay_then_play = false;
  // Which options the command line set (they override the settings file).
  bool set_scale = false, set_fullscreen = false, set_mute = false, set_volume = false;
  bool set_scaling = false;
};

}  // namespace platform
