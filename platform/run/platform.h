// The platform layer: the only code that talks to the operating system.
// Window and its messages, the millisecond clock and sleeping, the keyboard
// state, the audio device and showing the visible surface. Two backends sit
// behind these free functions: a window on SDL2 and a headless one on a
// virtual clock. The engine and the game call only what is declared here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"  // the game's files: reading, creating, replacing

namespace platform {

// Window messages as the game's message loop sees them, one at a time.
enum class Message { none, close, destroy, quit };

// A scripted key event (the --script file), already parsed.
struct ScriptEvent {
  enum class When { ms, frame };
  enum class Action { down, up, tap };
  When when = When::ms;
  uint32_t at = 0;  // game-clock milliseconds or pass number
  Action action = Action::down;
  uint8_t key = 0;  // keyboard scan code
  int line = 0;     // line in the script file, for messages
};

struct Screenshot {
  bool at_ms = false;  // true: "Nms" (game clock), false: "N" (after pass N)
  uint32_t at = 0;
  std::string file;
  bool done = false;
};

// How the window scales the frame: "fit" fills the window as far as the
// 4:3 picture allows, sharply; "integer" keeps whole factors, letterboxed.
enum class Scaling { fit, integer };

// Everything the command line can ask of the platform.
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

// Thrown out of any wait when --max-frames or --max-ms says the run is over;
// the entry point catches it and runs the shutdown sequence.
struct StopRun {};

// Parses the command line. Returns 0 to run, 1 when the program should exit 0
// at once (--help, --version; text already printed), 2 for a bad option or
// script (one line already printed to stderr), 3 for --version --verbose
// (the version is printed; the caller prints where each file is, exit 0).
int parse_command_line(int argc, char** argv, Options& options);

// The largest key script read: a million events and more.
constexpr std::size_t kMaxScriptBytes = 16u << 20;

// `text` as it may be shown in a line on the terminal: control characters
// (tabs, line ends, escape sequences, DEL) become \xNN escapes; other
// bytes, UTF-8 included, are kept.
std::string escaped(std::string_view text);

// Parses a key script; on failure returns false and sets `error` to one line
// naming the file and line.
bool parse_script(const std::string& file, const std::string& text, std::vector<ScriptEvent>& out,
                  std::string& error);

// Brings the chosen backend up on a configuration of `options` alone: the
// default settings, every file in the working directory (see run_config.h
// for a whole configuration). Returns false, with one line on stderr, when
// the window backend has no display to open.
bool open(const Options& options);
// True when the last open failed because of a demo: a --replay file that is
// not a good demo of this version, or a --record file that cannot be written
// (the line saying so is already on stderr). The program then exits 2.
bool demo_refused();
// Something the run was asked for failed on the way: a demo whose clock
// stops or runs backwards, an output file (--trace, --audio-out,
// --screenshot, --record) that could not be written whole. The line naming
// the file is already on stderr; the game shuts down as usual and the
// program then exits 2. Cleared by open().
void report_run_failure();
bool run_failed();
void close();
const Options& options();

// --- Clock ------------------------------------------------------------------
// The millisecond tick count (wraps at 2^32).
uint32_t ticks();
// Sleep(ms): the window shows the visible surface meanwhile.
void sleep_ms(uint32_t ms);
// Waits until (ticks() - start) mod 2^32 >= ms, then returns a fresh reading.
uint32_t wait_clock(uint32_t start, uint32_t ms);
// The game clock's origin: the value start_clock() returned at start-up.
void set_game_clock_origin(uint32_t t0);
uint32_t game_clock();

// --- Keyboard -----------------------------------------------------------------
// One snapshot: the script's held keys OR'ed with the physical keys while the
// window has the focus; 0x80 for a held key. Pumps the window's events.
void read_keys(uint8_t state[256]);
// The asynchronous Escape state: the Escape byte of the last snapshot.
bool escape_down();

// --- Messages -----------------------------------------------------------------
// Takes at most one waiting message (pumping the window's events first).
Message peek_message();
// PostMessage(WM_DESTROY) and PostQuitMessage(0).
void post_destroy();
void post_quit();

// --- Passes of the frame function ---------------------------------------------
// The message loop tells the platform which pass is running (from 1).
void begin_pass(uint64_t pass);
uint64_t current_pass();
// After pass `pass` completed: takes pass screenshots, stops at --max-frames.
void end_pass(uint64_t pass);

// --- Demos ----------------------------------------------------------------------
// The high-score table the game starts from belongs to a demo: the game hands
// it over once it has read it. Recording, it goes into the demo; replaying,
// the recorded table is put in its place.
void demo_high_scores(int32_t* table, int count);
// True for the whole of a --replay run: the game then leaves the player's
// files (the high-score table) as they are.
bool replaying_demo();
// The run failed before the game began (the trace cannot be written): the
// recording is dropped, and a demo that had its name stays as it was.
void abandon_recording();

// --- The visible surface ------------------------------------------------------
// The visible ("primary") surface: 640 x 480 16-bit 5.6.5 pixels that the
// window shows whenever the game waits. `mark_visible_changed` is called after
// every present into it.
void set_visible_surface(const uint16_t* pixels, int pitch_bytes, int width, int height);
void mark_visible_changed();
// Saves the visible surface as a PNG; false (with a line on stderr) on failure.
bool save_screenshot(const std::string& file);

// --- Audio ----------------------------------------------------------------------
// The mixer fills interleaved signed 16-bit stereo frames at `rate` Hz.
using MixCallback = void (*)(int16_t* out, int frames, void* user);
// Opens the output: the window backend's audio device, or the headless
// backend's virtual device driven by the virtual clock. Returns the output
// rate, or 0 when no device could be opened (the game then runs silently).
int open_audio(MixCallback mix, void* user);
// Why open_audio last gave 0, in the system's words (empty when unknown).
std::string audio_error();
void close_audio();
// Guards mixer state shared with the audio thread.
void lock_audio();
void unlock_audio();
// Master volume 0..100 and mute, applied to the output.
int audio_volume();
bool audio_muted();

}  // namespace platform
