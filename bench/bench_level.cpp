// A busy level-5 frame - both backgrounds, four enemies in play, three
// wrecks, two shells and three charges in flight, the head-up lines and two
// presents - against the floor of the same run: a clear, two full-screen
// copies, two one-pixel scrolls and one present of the same surfaces. And the
// peak memory over a hundred level set-ups.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/display/display.h"
#include "engine/display/pixel_image.h"
#include "engine/display/text.h"
#include "engine/input/keyboard.h"
#include "engine/sound/sound.h"
#include "game/globals.h"
#include "game/levels.h"
#include "game/plane.h"
#include "game/player_ship.h"
#include "game/submarine.h"
#include "platform/run/open.h"
#include "platform/settings/options.h"
#include "tests/common/bmp.h"
#include "tests/common/scratch.h"

namespace {

namespace fs = std::filesystem;

// A 24-bit picture: cells of w x h stacked in column 0 behind one-pixel black
// lines (frames), or a whole background when frames is 0. Pixel colours vary;
// a third of a frame's pixels are black (transparent), and the water's top
// half is black so the sky shows through.
void write_picture(const fs::path& file, int w, int h, int frames, bool water = false) {
  const int width = frames ? w + 2 : w;
  const int height = frames ? frames * (h + 1) + 1 : h;
  tm_test::write_bmp24(file, width, height, [&](int x, int y) {
    const bool black =
        frames ? (x + y) % 3 == 0 || x == 0 || (y % (h + 1)) == 0 || x > w : (water && y < h / 2);
    if (black) return tm_test::Rgb{0, 0, 0};
    return tm_test::Rgb{static_cast<uint8_t>(80 + (x ^ y) % 150),
                        static_cast<uint8_t>(30 + y % 200), static_cast<uint8_t>(40 + x % 200)};
  });
}

// The game's pictures in a folder of its own, the headless platform, the
// display and a level 5 set up once.
class LevelScene {
 public:
  LevelScene() {
    old_ = fs::current_path();
    if (folder_.path().empty()) std::abort();
    const fs::path g = folder_ / "graphics";
    fs::create_directories(g);
    write_picture(g / "sky1.bmp", 640, 480, 0);
    write_picture(g / "water1.bmp", 640, 480, 0, true);
    for (const char* boat : {"boat1.bmp", "boat2.bmp", "boat3.bmp"}) {
      write_picture(g / boat, 146, 42, 3);
    }
    write_picture(g / "bullet2.bmp", 4, 4, 1);
    write_picture(g / "charge1.bmp", 5, 7, 1);
    write_picture(g / "submarine1.bmp", 170, 32, 1);
    write_picture(g / "submarine2.bmp", 170, 32, 3);
    write_picture(g / "plane1.bmp", 83, 44, 1);
    write_picture(g / "plane2.bmp", 83, 44, 3);
    write_picture(g / "plane3.bmp", 83, 44, 3);
    fs::current_path(folder_.path());

    platform::Options options;
    options.headless = true;
    options.have_max_ms = true;
    options.max_ms = 0xFFFFFFFFu;
    options.clock_start = 100000;
    platform::open(options);
    if (!back_surface) init_display(640, 480, 16, 1);
    init_input();
    init_keyboard();
    init_sound();
    set_font_path(TM_FONT_FILE);
  }
  ~LevelScene() { fs::current_path(old_); }
  LevelScene(const LevelScene&) = delete;
  LevelScene& operator=(const LevelScene&) = delete;

  // Level 5 set up and everything put where the busy frame needs it.
  void set_up_level_5() {
    game_state = 9;
    level_setup_pending = 1;
    player_ship.x = 320;
    player_ship.move_left();
    play_level_5();
    flip_display();
    for (TurretShell& s : player_ship.shells) s.launch(player_ship.x, 191, 90);
    for (DepthCharge& c : player_ship.charges) c.launch(player_ship.x, 191, 90);
    planes[2].state = planes[3].state = submarines[2].state = 1;
    planes[2].fall_step();      // a falling wreck
    planes[3].fall_step();      // and one that stands in for the wreck in the water
    submarines[2].sink_step();  // a sinking submarine
    place();
  }

  // Whether every object of the busy frame has its picture.
  static bool all_built() {
    bool built = player_ship.sprite.frames != nullptr;
    for (int i = 0; i < 4; ++i) built = built && planes[i].sprite.frames != nullptr;
    for (int i = 0; i < 3; ++i) built = built && submarines[i].sprite.frames != nullptr;
    for (const TurretShell& s : player_ship.shells) built = built && s.sprite.frames != nullptr;
    for (const DepthCharge& c : player_ship.charges) built = built && c.sprite.frames != nullptr;
    return built && sky_image.buffer && water_image.buffer;
  }

  // Puts every object back where it was at the start of the frame, so that
  // no frame finds a hit, a departure or a wreck leaving the screen.
  static void place() {
    cursor_a = submarine_cursor_a = 0;
    cursor_b = submarine_cursor_b = 1;
    level_score = passed_count = 0;
    put(submarines[0].sprite, 100, 320);
    put(submarines[1].sprite, 300, 400);
    put(planes[0].sprite, 50, 60);
    put(planes[1].sprite, 250, 100);
    put(planes[2].sprite, 400, 120);
    put(planes[3].sprite, 500, 300);
    put(submarines[2].sprite, 450, 420);
    submarines[0].state = submarines[1].state = 1;
    planes[0].state = planes[1].state = 1;
    planes[2].state = 2;
    planes[3].state = 4;
    submarines[2].state = 2;
    put(player_ship.shells[0].sprite, 200, 150);
    put(player_ship.shells[1].sprite, 600, 30);
    put(player_ship.charges[0].sprite, 150, 250);
    put(player_ship.charges[1].sprite, 350, 300);
    put(player_ship.charges[2].sprite, 500, 350);
    for (TurretShell& s : player_ship.shells) s.live = 1;
    for (DepthCharge& c : player_ship.charges) c.live = 1;
  }

  // A level frame as run_frame makes it, less the wait.
  static void busy_frame() {
    place();
    play_level_5();
    flip_display();
  }

  // The floor: the same surfaces cleared, both backgrounds copied whole and
  // scrolled by one pixel, and one present.
  static void floor_frame() {
    fill_surface(back_surface, 0, nullptr);
    lock_back_surface();
    draw_pixel_image(&sky_image, back_buffer, back_pitch, 0);
    draw_pixel_image(&water_image, back_buffer, back_pitch, 0);
    unlock_back_surface();
    scroll_pixel_image(&sky_image, 1, 0);
    scroll_pixel_image(&water_image, -1, 0);
    flip_display();
  }

 private:
  static void put(Sprite& sprite, int x, int y) {
    sprite.x = static_cast<float>(x);
    sprite.y = static_cast<float>(y);
  }

  fs::path old_;
  tm_test::TempDir folder_{"tm_bench_level"};
};

double thread_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_LevelFiveBusyFrame(benchmark::State& state) {
  LevelScene scene;
  scene.set_up_level_5();
  if (!LevelScene::all_built()) state.SkipWithError("the scene is not complete");
  for (auto _ : state) LevelScene::busy_frame();
  if (!LevelScene::all_built()) state.SkipWithError("the scene fell apart");
  state.SetLabel("target: under 1 ms of CPU");
}
BENCHMARK(BM_LevelFiveBusyFrame)->Unit(benchmark::kMicrosecond);

void BM_LevelFloor(benchmark::State& state) {
  LevelScene scene;
  scene.set_up_level_5();
  for (auto _ : state) LevelScene::floor_frame();
}
BENCHMARK(BM_LevelFloor)->Unit(benchmark::kMicrosecond);

// Both in the same run, interleaved, so the ratio compares like with like.
void BM_LevelFiveFrameOverFloor(benchmark::State& state) {
  LevelScene scene;
  scene.set_up_level_5();
  double frame = 0, floor = 0;
  for (auto _ : state) {
    const double t0 = thread_cpu_seconds();
    LevelScene::floor_frame();
    const double t1 = thread_cpu_seconds();
    LevelScene::busy_frame();
    const double t2 = thread_cpu_seconds();
    floor += t1 - t0;
    frame += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["frame_us"] = frame / n * 1e6;
  state.counters["floor_us"] = floor / n * 1e6;
  state.counters["ratio"] = floor > 0 ? frame / floor : 0;
  state.SetLabel("target: ratio under 2");
}
BENCHMARK(BM_LevelFiveFrameOverFloor)->Unit(benchmark::kMicrosecond);

long peak_rss_kb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A hundred level set-ups, twenty of each level, with 60 frames each in which
// shells and charges are launched and planes and submarines turned into
// wrecks: the peak memory after the first ten and after all hundred.
void BM_HundredLevels(benchmark::State& state) {
  LevelScene scene;
  void (*const levels[5])() = {play_level_1, play_level_2, play_level_3, play_level_4,
                               play_level_5};
  const int states[5] = {1, 3, 5, 7, 9};
  long after_ten = 0, after_hundred = 0;
  for (auto _ : state) {
    for (int n = 0; n < 100; ++n) {
      const int level = n % 5;
      game_state = states[level];
      level_setup_pending = 1;
      level_score = passed_count = 0;
      cursor_a = submarine_cursor_a = 0;
      cursor_b = submarine_cursor_b = 1;
      for (int frame = 0; frame < 60; ++frame) {
        if (frame % 12 == 5) {
          player_ship.fire_shell();
          player_ship.drop_charge();
          if (planes[cursor_a].state == 1) planes[cursor_a].fall_step();
          if (submarines[submarine_cursor_a].state == 1) submarines[submarine_cursor_a].sink_step();
        }
        levels[level]();
        flip_display();
      }
      if (n == 9) after_ten = peak_rss_kb();
    }
    after_hundred = peak_rss_kb();
  }
  state.counters["peak_rss_kb_after_10"] = static_cast<double>(after_ten);
  state.counters["peak_rss_kb_after_100"] = static_cast<double>(after_hundred);
}
BENCHMARK(BM_HundredLevels)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
