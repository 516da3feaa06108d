// A player for the level flow tests: it runs the whole game in a child
// process on the headless platform and, at the first keyboard read of every
// pass, looks at the destroyer, the enemies and the shots in flight and holds
// the keys that sink submarines and down planes (or, on request, lets chosen
// submarines pass, stays idle in a level, or stands under falling wrecks).
// Every key it held is written out as a key script, which the built game
// then replays pass for pass.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/display/display.h"
#include "engine/input/keyboard.h"
#include "game/globals.h"
#include "game/plane.h"
#include "game/player_ship.h"
#include "game/projectiles.h"
#include "game/shell.h"
#include "game/submarine.h"
#include "game/trace.h"
#include "platform/run/backend.h"
#include "platform/run/passes.h"
#include "platform/run/run.h"
#include "platform/run/run_config.h"
#include "platform/settings/keys.h"

namespace autopilot {

namespace fs = std::filesystem;

struct Policy {
  std::set<int> spared_in_level_1;  // submarine records let pass in level 1
  int idle_level = 0;               // a level in which no key but SPACE is held
  int under_wrecks_level = 0;       // a level in which it fires straight up and stays below
};

using Keys = std::set<uint8_t>;

// ---- What the level holds, as the player sees it at the keyboard read -------------

constexpr int kSubmarineCount[5] = {13, 0, 8, 10, 15};
constexpr int kPlaneCount[5] = {0, 10, 7, 15, 15};
constexpr int kCoolDown = 400;

struct Enemy {
  int index;
  float x, y, v;
};

// Records in play: at a cursor below the count, cruising or about to enter.
template <class Record>
std::vector<Enemy> in_play(Record* records, int a, int b, int count) {
  std::vector<Enemy> out;
  for (int c : {std::min(a, b), std::max(a, b)}) {
    if (c < count && (records[c].state == 0 || records[c].state == 1)) {
      out.push_back({c, records[c].sprite.x, records[c].sprite.y, records[c].sprite.xv});
    }
  }
  return out;
}

struct Hit {
  int index = -1;  // -1: none
  int frame = 0;   // frames after this one
  float x = 0;     // the enemy's x when hit
};

// A charge at column cx whose row after this frame's update is cy0 sinks 2
// rows a frame; the first submarine box it enters, lowest index first.
inline Hit charge_hit(float cx, float cy0, const std::vector<Enemy>& subs,
                      const std::vector<std::pair<int, int>>& doomed) {
  for (int f = 0; cy0 + 2 * f <= 479; ++f) {
    const float cy = cy0 + 2 * f;
    for (const Enemy& s : subs) {
      bool gone = false;
      for (auto [i, when] : doomed) gone |= i == s.index && when <= f;
      if (gone || s.x + s.v * f >= 638) continue;  // sunk, or got past before
      const float sx = s.x + s.v * (f + 1);
      if (sx + 36 < cx && cx < sx + 168 && s.y - 6 < cy && cy < s.y + 24) {
        return {s.index, f, sx};
      }
    }
  }
  return {};
}

// A shell fired now at `angle` from a destroyer at x: its first plane box.
inline Hit shell_hit(int x, int angle, const std::vector<Enemy>& flyers,
                     const std::vector<std::pair<int, int>>& doomed) {
  const double theta = turret_radians(angle);
  const int vx = static_cast<int>(std::cos(theta) * 6);
  const int vy = static_cast<int>(std::sin(theta) * 6);
  float hx = static_cast<float>(static_cast<int>(std::cos(theta) * 12 + (x + 75) - 3)) + vx;
  float hy = static_cast<float>(static_cast<int>(std::sin(theta) * 12 + 191 - 4)) + vy;
  auto outside = [&] { return hx > 640 || hx < -3 || hy < -3 || hy > 480; };
  if (outside()) return {};
  for (int f = 0; f < 200; ++f) {
    hx += vx;
    hy += vy;
    if (outside()) return {};
    for (const Enemy& p : flyers) {
      bool gone = false;
      for (auto [i, when] : doomed) gone |= i == p.index && when <= f;
      if (gone || p.x + p.v * f >= 638) continue;
      const float px = p.x + p.v * (f + 1);
      if (px + 6 < hx && hx < px + 72 && p.y - 4 < hy && hy < p.y + 34) return {p.index, f, px};
    }
  }
  return {};
}

// The player.
class Pilot {
 public:
  explicit Pilot(Policy policy) : policy_(std::move(policy)) {}

  Keys decide() {
    Keys keys = {DIK_SPACE};
    if (game_state < 1 || game_state > 9 || game_state % 2 == 0) return keys;
    const int level = (game_state + 1) / 2;
    if (level == policy_.idle_level) return keys;
    const bool under = level == policy_.under_wrecks_level;
    const bool spare = level == 1 && !policy_.spared_in_level_1.empty();
    auto spared = [&](int index) { return spare && policy_.spared_in_level_1.count(index) > 0; };
    const uint32_t now = get_clock();
    const PlayerShip& ship = player_ship;

    // The enemies in play.
    const int sub_count = kSubmarineCount[level - 1];
    const int plane_count = kPlaneCount[level - 1];
    std::vector<Enemy> subs, flyers;
    if (sub_count > 0) {
      subs = level == 1 ? in_play(submarines, cursor_a, cursor_b, sub_count)
                        : in_play(submarines, submarine_cursor_a, submarine_cursor_b, sub_count);
    }
    if (plane_count > 0) flyers = in_play(planes, cursor_a, cursor_b, plane_count);

    // Hits the shots in flight will make.
    std::vector<std::pair<int, int>> doomed_subs, doomed_planes;
    std::vector<Zone> zones;  // of falling wrecks, and of wrecks the shells in flight will make
    for (const DepthCharge& c : ship.charges) {
      if (!c.live) continue;
      const Hit h = charge_hit(c.sprite.x, c.sprite.y + 2, subs, doomed_subs);
      if (h.index >= 0) doomed_subs.push_back({h.index, h.frame});
    }
    for (const TurretShell& s : ship.shells) {
      if (!s.live) continue;
      const Hit h = flight_hit(s.sprite.x, s.sprite.y, s.sprite.xv, s.sprite.yv, flyers);
      if (h.index >= 0) {
        doomed_planes.push_back({h.index, h.frame});
        zones.push_back(zone(static_cast<int>(h.x), static_cast<int>(flyers_y(flyers, h.index))));
      }
    }
    auto doomed = [](const std::vector<std::pair<int, int>>& list, int index) {
      for (auto [i, when] : list) {
        if (i == index) return true;
      }
      return false;
    };

    // Falling wrecks: the columns where they would strike the hull while they
    // fall through its rows. Stay on the side of each one the destroyer is on.
    int min_x = 0, max_x = 494;
    int dodge = 0;  // -1 sail left, +1 right, to get out from under a wreck
    int follow_x = -1;
    for (int j = 0; j < 20; ++j) {
      const Plane& p = planes[j];
      if (p.state != 2 || p.sprite.y >= 208) continue;
      zones.push_back(zone(static_cast<int>(p.sprite.x), static_cast<int>(p.sprite.y)));
    }
    for (const Zone& z : zones) {
      if (under) {
        follow_x = z.left + 80;
        continue;
      }
      if (ship.x <= z.left) {
        max_x = std::min(max_x, z.left);
      } else if (ship.x >= z.right) {
        min_x = std::max(min_x, z.right);
      } else {
        const bool can_left = z.left >= 0, can_right = z.right <= 494;
        dodge = (can_left && (ship.x - z.left <= z.right - ship.x || !can_right)) ? -1 : 1;
      }
    }

    // Submarines: sail for the one that will soonest be out of reach, and
    // drop when a charge would sink one.
    int wanted_x = -1;
    bool drop = false;
    if (!subs.empty() && dodge == 0) {
      int best_deadline = 1 << 30;
      for (const Enemy& s : subs) {
        if (doomed(doomed_subs, s.index) || spared(s.index)) continue;
        const Meeting m = meeting(s, ship.x);
        if (m.x >= 0 && m.deadline < best_deadline) {
          best_deadline = m.deadline;
          wanted_x = m.x;
        }
      }
      // Nothing to sail for: wait where the next submarine to enter can be met.
      const int next = std::max(level == 1 ? std::max(cursor_a, cursor_b)
                                           : std::max(submarine_cursor_a, submarine_cursor_b),
                                subs.back().index) +
                       1;
      if (wanted_x < 0 && next < sub_count && !spared(next)) {
        const Submarine& n = submarines[next];
        wanted_x = meeting({next, -170, n.sprite.y, n.sprite.xv}, ship.x).x;
      }
      const bool charge_ready =
          now - last_charge_time >= kCoolDown &&
          (ship.charges[0].live == 0 || ship.charges[1].live == 0 || ship.charges[2].live == 0);
      if (charge_ready) {
        const Hit h = charge_hit(static_cast<float>(ship.x + 43), 236, subs, doomed_subs);
        drop = h.index >= 0 && !spared(h.index) && !doomed(doomed_subs, h.index) &&
               !may_hit_a_spared_one(ship.x + 43, level);
      }
    }
    const int heading = wanted_x >= 0 ? wanted_x : ship.x;

    // Planes: fire when a shell would down one whose wreck falls clear of
    // where the destroyer is heading; otherwise swing toward the next one.
    int aim = 0;
    bool fire = false;
    if (!flyers.empty() && dodge == 0) {
      const bool shell_ready = now - last_shell_time >= kCoolDown &&
                               (ship.shells[0].live == 0 || ship.shells[1].live == 0);
      if (shell_ready) {
        for (int option : {0, -5, 5}) {
          const int angle = ship.turret_angle + option;
          if (angle < 0 || angle > 180) continue;
          const Hit h = shell_hit(ship.x, angle, flyers, doomed_planes);
          if (h.index < 0 || doomed(doomed_planes, h.index)) continue;
          const Zone z = zone(static_cast<int>(h.x), static_cast<int>(flyers_y(flyers, h.index)));
          const int lo = std::min(ship.x, heading);
          const int hi = std::max(ship.x, heading);
          const bool clear = hi < z.left - 5 || lo > z.right + 5;
          if (!under && !clear) continue;
          aim = option;
          fire = true;
          if (!under && hi < z.left - 5) max_x = std::min(max_x, z.left);
          if (!under && lo > z.right + 5) min_x = std::max(min_x, z.right);
          break;
        }
      }
      if (!fire) {
        const Enemy* t = nullptr;
        for (const Enemy& p : flyers) {
          if (!doomed(doomed_planes, p.index) && (!t || p.x > t->x)) t = &p;
        }
        if (t) {
          int wanted = 90;
          if (!under) {
            const double ahead = 12;
            const double dx = t->x + t->v * ahead + 39 - (ship.x + 75);
            const double up = 187 - (t->y + 15);
            wanted = static_cast<int>(180 - std::atan2(up, dx) * 180 / 3.14159265358979);
            wanted = std::clamp((wanted + 2) / 5 * 5, 10, 170);
          }
          if (ship.turret_angle < wanted) aim = 5;
          if (ship.turret_angle > wanted) aim = -5;
        }
      }
    }
    if (under) {
      if (follow_x >= 0) {
        wanted_x = follow_x;
      } else if (!flyers.empty()) {
        wanted_x = static_cast<int>(flyers[0].x + flyers[0].v * 20) - 32;
      }
    }

    if (aim < 0) keys.insert(DIK_LEFT);
    if (aim > 0) keys.insert(DIK_RIGHT);
    if (fire) keys.insert(DIK_UP);
    if (drop) keys.insert(DIK_DOWN);
    if (dodge < 0) keys.insert(DIK_Z);
    if (dodge > 0) keys.insert(DIK_X);
    if (dodge == 0 && wanted_x >= 0) {
      wanted_x = std::clamp(wanted_x, std::min(min_x, max_x), max_x);
      if (wanted_x < ship.x - 2 && ship.x - 5 >= min_x) keys.insert(DIK_Z);
      if (wanted_x > ship.x + 2 && ship.x + 5 <= max_x) keys.insert(DIK_X);
    }
    return keys;
  }

 private:
  // Where a falling wreck at (px, py) can strike the hull: a destroyer at x
  // is struck while px - 110 < x < px + 62 as the wreck falls through rows
  // 158 to 207, drifting a pixel right a frame. Outside [left, right] it is safe.
  struct Zone {
    int left, right;
  };
  static Zone zone(int px, int py) {
    int last = 0;  // frames until it is in the water
    while (py + 2 * last < 208) ++last;
    return {px - 110, px + last + 62};
  }

  static float flyers_y(const std::vector<Enemy>& flyers, int index) {
    for (const Enemy& p : flyers) {
      if (p.index == index) return p.y;
    }
    return 0;
  }

  // A shell in flight from (hx, hy): the first plane box it enters.
  static Hit flight_hit(float hx, float hy, float vx, float vy, const std::vector<Enemy>& flyers) {
    for (int f = 0; f < 200; ++f) {
      hx += vx;
      hy += vy;
      if (hx > 640 || hx < -3 || hy < -3 || hy > 480) return {};
      for (const Enemy& p : flyers) {
        const float px = p.x + p.v * (f + 1);
        if (px + 6 < hx && hx < px + 72 && p.y - 4 < hy && hy < p.y + 34) return {p.index, f, px};
      }
    }
    return {};
  }

  struct Meeting {
    int x = -1;        // where to sail, or -1 when it can no longer be reached
    int deadline = 0;  // the last frame from now at which a drop can still sink it
  };

  // A charge dropped t frames from now at x sinks the submarine when x lies
  // in (low + v t, high + v t): the columns its box covers while the charge
  // sinks through its rows. The destroyer sails 5 pixels a frame.
  static Meeting meeting(const Enemy& s, int x_now) {
    int f0 = 0;
    while (236 + 2 * f0 <= s.y - 6) ++f0;
    int f1 = f0;
    while (236 + 2 * (f1 + 1) < s.y + 24) ++f1;
    const float low = s.x + s.v * (f0 + 1) + 36 - 43 + 3;
    const float high = s.x + s.v * (f1 + 1) + 168 - 43 - 3;
    Meeting m;
    for (int t = 0; t < 400; ++t) {
      if (s.x + s.v * (t + f0) >= 638) break;  // past before the charge gets there
      const float lo = std::max({low + s.v * t, 0.0f, static_cast<float>(x_now - 5 * t)});
      const float hi = std::min({high + s.v * t, 494.0f, static_cast<float>(x_now + 5 * t)});
      if (lo > hi) {
        if (low + s.v * t > 494) break;  // out of the destroyer's reach for good
        continue;
      }
      if (m.x < 0) {
        const float mid = std::clamp((low + high) / 2 + s.v * t, lo, hi);
        m.x = static_cast<int>(mid);
      }
      m.deadline = t;
    }
    return m;
  }

  // A spared submarine that has not entered yet could run into a charge
  // dropped at column cx if it entered at once.
  bool may_hit_a_spared_one(int cx, int level) const {
    if (level != 1) return false;
    for (int s : policy_.spared_in_level_1) {
      const Submarine& sub = submarines[s];
      if (s == cursor_a || s == cursor_b || sub.state != 0 || s < std::max(cursor_a, cursor_b)) {
        continue;
      }
      for (int f = 0; 236 + 2 * f <= 479; ++f) {
        const float cy = 236.0f + 2 * f;
        if (!(sub.sprite.y - 6 < cy && cy < sub.sprite.y + 24)) continue;
        if (-170 + sub.sprite.xv * (f + 1) > cx - 168) return true;
      }
    }
    return false;
  }

  Policy policy_;
};

// The headless platform with the pilot's hands on the keyboard.
class PilotBackend final : public platform::Backend {
 public:
  PilotBackend(std::unique_ptr<platform::Backend> inner, Policy policy)
      : inner_(std::move(inner)), pilot_(std::move(policy)) {}
  bool open(const platform::RunConfig& config) override { return inner_->open(config); }
  void close() override { inner_->close(); }
  uint32_t ticks() override { return inner_->ticks(); }
  void sleep(uint32_t ms) override { inner_->sleep(ms); }
  void wait_until(uint32_t start, uint32_t ms) override { inner_->wait_until(start, ms); }
  void on_read_keys(bool polling) override { inner_->on_read_keys(polling); }
  void physical_keys(uint8_t state[256]) override {
    const uint64_t pass = platform::current_pass();
    if (pass != decided_pass_) {
      decided_pass_ = pass;
      keys_ = pilot_.decide();
      log_.push_back({pass, keys_});
    }
    for (uint8_t key : keys_) state[key] = 0x80;
  }
  void pump() override { inner_->pump(); }
  int open_audio() override { return inner_->open_audio(); }
  void close_audio() override { inner_->close_audio(); }
  void lock_audio() override { inner_->lock_audio(); }
  void unlock_audio() override { inner_->unlock_audio(); }

  // The keys as a script: what changed, at the pass it changed.
  std::string script() const {
    std::string out;
    Keys held;
    for (const auto& [pass, keys] : log_) {
      for (const auto& [name, key] : platform::kScriptKeys) {
        const bool was = held.count(key) > 0, is = keys.count(key) > 0;
        if (was == is) continue;
        char line[64];
        std::snprintf(line, sizeof line, "f%llu %s %s\n", static_cast<unsigned long long>(pass),
                      is ? "down" : "up", name);
        out += line;
      }
      held = keys;
    }
    return out;
  }

 private:
  std::unique_ptr<platform::Backend> inner_;
  Pilot pilot_;
  uint64_t decided_pass_ = 0;
  Keys keys_;
  std::vector<std::pair<uint64_t, Keys>> log_;
};

// Plays the game in a child process in `folder` (which holds the game's data)
// with --seed `seed` for `frames` passes, writing the trace to `trace` and the
// keys it held to `script`. True when the child finished cleanly.
inline bool play(const fs::path& folder, const Policy& policy, uint32_t seed, uint64_t frames,
                 const fs::path& trace, const fs::path& script) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(3);
    platform::Options options;
    options.headless = true;
    options.have_seed = true;
    options.seed = seed;
    options.max_frames = frames;
    options.trace_file = trace.string();
    auto owned = std::make_unique<PilotBackend>(platform::make_headless_backend(), policy);
    PilotBackend* backend = owned.get();  // the platform keeps it until close
    if (!platform::open_with(std::move(owned), {options, {}, {}})) ::_exit(4);
    if (!open_trace(trace.string())) ::_exit(5);
    game_main();
    close_trace();
    std::ofstream(script) << backend->script();
    platform::close();
    ::_exit(0);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace autopilot
