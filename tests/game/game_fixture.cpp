// The game objects' test world: pictures, platform, display and globals.
#include "game_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/display/display.h"
#include "engine/input/keyboard.h"
#include "engine/sound/sound.h"
#include "game/globals.h"
#include "game/plane.h"
#include "game/player_ship.h"
#include "game/random.h"
#include "game/submarine.h"
#include "platform/run/clock.h"
#include "platform/run/open.h"
#include "platform/run/run.h"
#include "platform/run/script.h"
#include "platform/settings/options.h"
#include "tests/common/bmp.h"

namespace tm_test {
namespace {

// Every component is a multiple of 8 (green of 4), so it packs exactly.
Rgb picture_rgb(Picture picture, int frame) {
  // The green term counts from frame + 1, so frames of one picture differ in green and pictures
  // differ in red. Blue stays at 8, so no frame is ever black and a pixel of 0 can only mean that
  // nothing was drawn there. kBoat2, frame 1 gives (16, 8, 8).
  return {static_cast<uint8_t>(8 * picture), static_cast<uint8_t>(4 * (frame + 1)), 8};
}

// A 24-bit picture of frames of width x height in cells (0, i), one black
// pixel around and between them.
void write_picture(const std::filesystem::path& file, Picture picture, int width, int height,
                   int frames) {
  // One black line stands above each frame and one below the last: three frames of 42 rows make 3
  // * 43 + 1 = 130 rows.
  const int image_height = frames * (height + 1) + 1;
  write_bmp24(file, width + 2, image_height, [&](int x, int y) {
    const bool inside_x = x >= 1 && x <= width;
    const int cell = (y - 1) / (height + 1);
    // Integer division puts row 0 in cell 0 as well, so y >= 1 is needed to keep the top line
    // black. For height 42, row 43 gives remainder 42 and is a separator, and row 44 starts cell
    // 1.
    const bool inside_y = y >= 1 && (y - 1) % (height + 1) < height && cell < frames;
    return inside_x && inside_y ? picture_rgb(picture, cell) : Rgb{0, 0, 0};
  });
}

}  // namespace

// Drops the low bits that 5.6.5 has no room for and joins the rest: (16, 8, 8) becomes 2 << 11 | 2
// << 5 | 1 = 0x1041.
uint16_t picture_pixel(Picture picture, int frame) {
  const Rgb c = picture_rgb(picture, frame);
  return static_cast<uint16_t>(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
}

void write_test_pictures(const std::filesystem::path& folder) {
  const auto g = folder / "graphics";
  std::filesystem::create_directories(g);
  write_picture(g / "boat1.bmp", kBoat1, 146, 42, 3);
  write_picture(g / "boat2.bmp", kBoat2, 146, 42, 3);
  write_picture(g / "boat3.bmp", kBoat3, 146, 42, 3);
  write_picture(g / "bullet2.bmp", kBullet, 4, 4, 1);
  write_picture(g / "charge1.bmp", kCharge, 5, 7, 1);
  write_picture(g / "submarine1.bmp", kSubmarine1, 170, 32, 1);
  write_picture(g / "submarine2.bmp", kSubmarine2, 170, 32, 3);
  write_picture(g / "plane1.bmp", kPlane1, 83, 44, 1);
  write_picture(g / "plane2.bmp", kPlane2, 83, 44, 3);
  write_picture(g / "plane3.bmp", kPlane3, 83, 44, 3);
}

void GameTest::SetUp() {
  old_folder_ = std::filesystem::current_path();
  std::string name = (std::filesystem::temp_directory_path() / "tm_game_test_XXXXXX").string();
  // mkdtemp overwrites the X's in place, so name holds the real folder only after this call.
  ASSERT_NE(mkdtemp(name.data()), nullptr);
  folder_ = name;
  write_test_pictures(folder_);
  std::filesystem::current_path(folder_);

  // TearDown leaves the platform open, so the one from the test before is closed here first.
  platform::close();
  platform::Options options;
  options.headless = true;
  options.have_max_ms = true;
  options.max_ms = 0xFFFFFFFFu;
  options.clock_start = 10000;  // well past every cool-down that starts at 0
  ASSERT_TRUE(platform::open(options));
  // The display is made once and shared by the tests that follow, which is why SetUp ends by
  // clearing both surfaces.
  if (!back_surface) init_display(640, 480, 16, 1);
  init_input();
  init_keyboard();
  init_sound();
  take_play_log();

  // Sound ids as a full load gives them, in load order.
  sound_bank = SoundBank{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  game_state = 1;
  total_score = level_score = passed_count = 0;
  level_setup_pending = 1;
  cursor_a = submarine_cursor_a = 0;
  cursor_b = submarine_cursor_b = 1;
  last_shell_time = last_charge_time = 0;
  game_srand(1);
  // Each old sprite is destroyed before the blank one overwrites it, because the assignment alone
  // would lose its frames.
  for (Submarine& s : submarines) {
    destroy_sprite(&s.sprite);
    s.sprite = Sprite{};
    s.state = 0;
  }
  for (Plane& p : planes) {
    destroy_sprite(&p.sprite);
    p.sprite = Sprite{};
    p.state = 0;
  }
  for (TurretShell& s : player_ship.shells) {
    s.remove();
    s.sprite = Sprite{};
  }
  for (DepthCharge& c : player_ship.charges) {
    c.remove();
    c.sprite = Sprite{};
  }
  player_ship.x = 320;
  player_ship.turret_angle = 50;
  player_ship.aim_left();  // 45, and the barrel placed for x 320
  player_ship.load();      // hull built, damage 0
  clear_back_surface();
}

// Steps out of the temporary folder before deleting it. The error_code form keeps a failed removal
// from throwing out of the teardown.
void GameTest::TearDown() {
  std::filesystem::current_path(old_folder_);
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

// Reopens the platform with a script of key-downs and no key-ups, so a second call replaces the
// first set and an empty list holds nothing. The time is read before closing and handed on as the
// new start, so cool-downs measured by the clock carry on unbroken.
void GameTest::hold_keys(std::initializer_list<uint8_t> keys) {
  const uint32_t now = platform::ticks();
  platform::close();
  platform::Options options;
  options.headless = true;
  options.have_max_ms = true;
  options.max_ms = 0xFFFFFFFFu;
  options.clock_start = now;
  for (uint8_t key : keys) {
    platform::ScriptEvent e;
    e.when = platform::ScriptEvent::When::ms;
    e.at = 0;
    e.action = platform::ScriptEvent::Action::down;
    e.key = key;
    options.script.push_back(e);
  }
  ASSERT_TRUE(platform::open(options));
}

// Rows are back_pitch bytes apart and a pixel takes two bytes, hence x * 2. Nothing checks the
// range, so x and y must lie on the surface.
uint16_t GameTest::back_pixel(int x, int y) const {
  uint8_t* pixels = lock_back_surface();
  const int pitch = back_pitch;
  uint16_t value = 0;
  std::memcpy(&value, pixels + static_cast<size_t>(y) * pitch + x * 2, 2);
  unlock_back_surface();
  return value;
}

// bx counts bytes, not pixels: byte column 330 belongs to pixel 165.
uint8_t GameTest::back_byte(int bx, int y) const {
  uint8_t* pixels = lock_back_surface();
  const uint8_t value = pixels[static_cast<size_t>(y) * back_pitch + bx];
  unlock_back_surface();
  return value;
}

uint8_t GameTest::visible_byte(int bx, int y) const {
  uint8_t* pixels = lock_primary_surface();
  const uint8_t value = pixels[static_cast<size_t>(y) * primary_pitch + bx];
  unlock_primary_surface();
  return value;
}

// Both surfaces are cleared, so an old picture on the visible one can't pass for something just
// presented.
void GameTest::clear_back_surface() {
  fill_surface(back_surface, 0, nullptr);
  fill_surface(primary_surface, 0, nullptr);
}

std::vector<std::pair<int, int>> GameTest::sounds() {
  return take_play_log();
}

void GameTest::run_level_frame(void (*level)()) {
  level();
  flip_display();
  wait_clock(33);
}

}  // namespace tm_test
