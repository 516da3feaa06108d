// The run: the platform opened on a backend and an event source, its
// configuration, how it ended, and the pieces the platform's own files share
// (the open backend, the event source in use, the stop conditions at the end
// of every wait).
#pragma once

#include <memory>
#include <string>

namespace platform {

class Backend;
class EventSource;
struct Options;
struct RunConfig;

// Brings the platform up on the chosen backend, which it keeps until close
// (or until a refused open lets it go).
bool open_with(std::unique_ptr<Backend> backend, const RunConfig& config);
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

// The configuration the platform was opened with, as it was given.
const RunConfig& run_config();
const Options& options();

// The path of one of the player's files in the places of the run, e.g.
// user_file("highscores.dat") (see user_file in paths.h).
std::string user_file(const char* name);

}  // namespace platform

namespace platform::run {

// The backend while the platform is open, else nullptr.
Backend* backend();
EventSource& events();
// `next` takes the input over at once; the source that hands over stays
// alive until the run ends, so that it can finish the call it is in.
void switch_events(std::unique_ptr<EventSource> next);
// True once the run's first source has handed over (a replay to the player
// with --replay-then-play).
bool events_handed_over();
// True while a demo (--replay) gives the game its keys and its clock: its
// reads are paced to the demo's readings, with no rest of a backend's own.
bool replay_has_the_keys();

// The end of every wait: a stop pending, a quit, the screenshots due by the
// game clock and --max-ms.
void after_wait();
// A replay that was stopped before the game's loop began: the run stops at
// the next wait once the loop runs, or at the loop's first message.
void stop_at_next_wait();
bool stop_pending();
void clear_stop_pending();
bool loop_started();
void note_loop_started();

}  // namespace platform::run
