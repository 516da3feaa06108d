// The trace writer. Keys and their order are fixed: tools and tests read them.
#include "game/trace.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/sound/sound.h"
#include "game/globals.h"
#include "game/high_scores.h"
#include "game/plane.h"
#include "game/player_ship.h"
#include "game/submarine.h"
#include "platform/files/files.h"
#include "platform/run/clock.h"
#include "platform/run/terminal_text.h"
#include "platform/settings/numbers.h"

namespace {

// Written to a fresh file beside the name asked for, which takes the name
// once the run is over and the whole trace is out: a trace never replaces
// anything half-way, nor writes through a link.
platform::NewFile trace_out;
std::FILE* trace_file = nullptr;

// Whole values print as integers, others with enough digits to read back
// (as printf's "%.9g"), the same bytes on every system.
void put_number(std::string& out, float value) {
  platform::append_number(out, value);
}

void put_int(std::string& out, long long value) {
  out += std::to_string(value);
}

void put_sprite_xy(std::string& out, const Sprite& s) {
  out += "\"x\":";
  put_number(out, s.x);
  out += ",\"y\":";
  put_number(out, s.y);
}

// The submarines and the planes are written alike: state, position, speed.
template <typename Enemy, size_t N>
void put_enemies(std::string& out, const Enemy (&enemies)[N]) {
  for (size_t i = 0; i < N; ++i) {
    out += i ? ",{\"state\":" : "{\"state\":";
    put_int(out, enemies[i].state);
    out += ",";
    put_sprite_xy(out, enemies[i].sprite);
    out += ",\"xv\":";
    put_number(out, enemies[i].sprite.xv);
    out += "}";
  }
}

}  // namespace

namespace {
std::string trace_name;
bool trace_write_failed = false;
bool trace_real_time = false;
}  // namespace

bool open_trace(const std::string& file, bool real_time) {
  trace_name = file;
  trace_real_time = real_time;
  trace_write_failed = false;
  // Binary: the same bytes, "\n" line ends, on every system.
  std::string error;
  if (!platform::begin_output(file, trace_out, error)) {
    std::fprintf(stderr, "tidemarrow: cannot write the trace %s: %s\n",
                 platform::escaped(file).c_str(), error.c_str());
    return false;
  }
  trace_file = trace_out.file;
  return true;
}

void trace_pass(uint64_t pass) {
  const auto sounds = take_play_log();
  if (!trace_file) return;
  std::string out;
  out.reserve(4096);
  out += "{\"frame\":";
  put_int(out, static_cast<long long>(pass));
  out += ",\"clock\":";
  put_int(out, platform::game_clock());
  out += ",\"game_state\":";
  put_int(out, game_state);
  out += ",\"total_score\":";
  put_int(out, total_score);
  out += ",\"level_score\":";
  put_int(out, level_score);
  out += ",\"passed_count\":";
  put_int(out, passed_count);
  out += ",\"cursors\":[";
  put_int(out, cursor_a);
  out += ",";
  put_int(out, cursor_b);
  out += ",";
  put_int(out, submarine_cursor_a);
  out += ",";
  put_int(out, submarine_cursor_b);
  out += "],\"ship\":{\"x\":";
  put_int(out, player_ship.x);
  out += ",\"y\":";
  put_int(out, player_ship.y);
  out += ",\"turret_angle\":";
  put_int(out, player_ship.turret_angle);
  out += ",\"damage\":";
  put_int(out, player_ship.damage);
  out += ",\"barrel\":[";
  put_int(out, player_ship.barrel_x0);
  out += ",";
  put_int(out, player_ship.barrel_y0);
  out += ",";
  put_int(out, player_ship.barrel_x1);
  out += ",";
  put_int(out, player_ship.barrel_y1);
  out += "]},\"shells\":[";
  for (int k = 0; k < 2; ++k) {
    const TurretShell& shell = player_ship.shells[k];
    out += k ? ",{\"live\":" : "{\"live\":";
    put_int(out, shell.live);
    out += ",";
    put_sprite_xy(out, shell.sprite);
    out += ",\"xv\":";
    put_number(out, shell.sprite.xv);
    out += ",\"yv\":";
    put_number(out, shell.sprite.yv);
    out += "}";
  }
  out += "],\"charges\":[";
  for (int k = 0; k < 3; ++k) {
    const DepthCharge& charge = player_ship.charges[k];
    out += k ? ",{\"live\":" : "{\"live\":";
    put_int(out, charge.live);
    out += ",";
    put_sprite_xy(out, charge.sprite);
    out += "}";
  }
  out += "],\"submarines\":[";
  put_enemies(out, submarines);
  out += "],\"planes\":[";
  put_enemies(out, planes);
  out += "],\"sounds\":[";
  for (size_t i = 0; i < sounds.size(); ++i) {
    out += i ? ",[" : "[";
    put_int(out, sounds[i].first);
    out += ",";
    put_int(out, sounds[i].second);
    out += "]";
  }
  out += "],\"high_scores\":[";
  for (int i = 0; i < 5; ++i) {
    if (i) out += ",";
    put_int(out, high_scores[i]);
  }
  out += "]";
  if (trace_real_time) {
    out += ",\"real_us\":";
    put_int(out, std::chrono::duration_cast<std::chrono::microseconds>(
                     std::chrono::steady_clock::now().time_since_epoch())
                     .count());
  }
  out += "}\n";
  // After a failed write the rest of the trace is dropped: the run goes on
  // and the failure is told at the end. Each pass goes out as it ends, so
  // whoever watches a running game's trace sees every pass as soon as it is
  // played (not a block of them some passes later), and a game that dies
  // leaves its trace whole to its last pass.
  if (!trace_write_failed && (std::fwrite(out.data(), 1, out.size(), trace_file) != out.size() ||
                              std::fflush(trace_file) != 0))
    trace_write_failed = true;
}

void abandon_trace() {
  trace_file = nullptr;
  platform::abandon_file(trace_out);
}

bool close_trace() {
  if (!trace_file) return true;
  trace_file = nullptr;
  std::string error;
  if (!trace_write_failed && platform::commit_file(trace_out, error)) return true;
  // A trace not written whole leaves whatever had the name as it was.
  platform::abandon_file(trace_out);
  std::fprintf(stderr, "tidemarrow: cannot write the whole trace to %s\n",
               platform::escaped(trace_name).c_str());
  return false;
}
