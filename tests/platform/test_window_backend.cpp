// The window backend without a display (SDL's dummy video driver): bound
// keys and gamepads reach the game's snapshot only while the window has the
// focus, pads come and go, P and the focus loss pause the game, its clock
// and its sound, and F12 saves the visible frame.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "platform/files/audio_output.h"
#include "platform/files/paths.h"
#include "platform/files/screenshots.h"
#include "platform/run/clock.h"
#include "platform/run/keyboard.h"
#include "platform/run/open.h"
#include "platform/run/run.h"
#include "platform/run/run_config.h"
#include "platform/settings/config.h"
#include "platform/window/gamepad.h"
#include "platform/window/sdl_owners.h"
#include "platform/window/touch_controls.h"
#include "platform_util.h"

namespace {

using port_test::TempDir;
using Keys = std::array<uint8_t, 256>;
using std::chrono::milliseconds;
using WallClock = std::chrono::steady_clock;

// tidemarrow-YYYYMMDD-HHMMSS-mmm.png
bool stamped_name(const std::string& name) {
  const std::string pattern = "tidemarrow-########-######-###.png";
  if (name.size() != pattern.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const bool digit = name[i] >= '0' && name[i] <= '9';
    if (pattern[i] == '#' ? !digit : name[i] != pattern[i]) return false;
  }
  return true;
}

// The scan codes set in a snapshot.
std::vector<int> held(const Keys& keys) {
  std::vector<int> out;
  for (int i = 0; i < 256; ++i) {
    if (keys[static_cast<size_t>(i)] & 0x80) out.push_back(i);
  }
  return out;
}

void push_window_event(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  SDL_PushEvent(&e);
}

void push_key(SDL_Scancode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = key;
  SDL_PushEvent(&e);
}

class WindowBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The dummy driver's window never holds SDL's own focus, without which
    // SDL drops pad input; the backend's focus rule is what is tested here.
    ::setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    ASSERT_FALSE(dir_.path().empty());
  }
  void TearDown() override { platform::close(); }

  // Opens the window backend with `settings`; `scripted` as with --script.
  bool open(const platform::Settings& settings = platform::Settings(), bool scripted = false) {
    platform::RunConfig run;
    run.places.screenshot_folder = (dir_ / "shots").string();
    run.places.config_folder = (dir_ / "config").string();
    run.places.user_folder = (dir_ / "data").string();
    run.places.config_file = (dir_ / "config" / "tidemarrow.conf").string();
    run.settings = settings;
    run.options.scale = 1;
    if (scripted) run.options.script_file = "keys.txt";
    return platform::open(run);
  }

  Keys read() {
    Keys keys{};
    platform::read_keys(keys.data());
    return keys;
  }

  // Focus, and a read that takes it.
  void focus() {
    push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    read();
  }

  TempDir dir_;
};

TEST_F(WindowBackend, KeysCountOnlyWhileFocused) {
  ASSERT_TRUE(open());
  push_key(SDL_SCANCODE_Z, true);
  EXPECT_EQ(held(read()), std::vector<int>{}) << "no focus yet";
  push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  push_key(SDL_SCANCODE_Z, true);
  EXPECT_EQ(held(read()), std::vector<int>{0x2C});
  // M mutes and is not the game's.
  const bool muted = platform::audio_muted();
  push_key(SDL_SCANCODE_M, true);
  EXPECT_EQ(held(read()), std::vector<int>{0x2C});
  EXPECT_NE(platform::audio_muted(), muted);
}

TEST_F(WindowBackend, BoundKeysGiveTheirControlsAndQuitDrivesEscape) {
  std::vector<std::string> problems;
  ASSERT_TRUE(open(platform::parse_settings("t", "key_quit = Q\nkey_fire = W\n", problems)));
  focus();
  push_key(SDL_SCANCODE_W, true);
  EXPECT_EQ(held(read()), std::vector<int>{0xC8});
  push_key(SDL_SCANCODE_W, false);
  push_key(SDL_SCANCODE_Q, true);
  EXPECT_EQ(held(read()), std::vector<int>{0x01});
  EXPECT_TRUE(platform::escape_down());
  push_key(SDL_SCANCODE_Q, false);
  push_key(SDL_SCANCODE_ESCAPE, true);
  push_key(SDL_SCANCODE_UP, true);
  EXPECT_EQ(held(read()), std::vector<int>{}) << "Escape and Up were moved to other keys";
  EXPECT_FALSE(platform::escape_down());
}

// The page's touch controls hold controls, not keys: with fire bound to W
// and quit to Q, touch "fire" still gives fire's code and touch "quit"
// Escape's (as the game reads them); nothing while the window has no focus,
// and a control the game doesn't have is refused.
TEST_F(WindowBackend, TouchControlsHoldControlsWhateverTheirKeys) {
  std::vector<std::string> problems;
  ASSERT_TRUE(open(platform::parse_settings("t", "key_quit = Q\nkey_fire = W\n", problems)));
  ASSERT_TRUE(platform::push_touch_control(platform::key_fire, true));
  EXPECT_EQ(held(read()), std::vector<int>{}) << "no focus yet";
  focus();
  ASSERT_TRUE(platform::push_touch_control(platform::key_fire, true));
  ASSERT_TRUE(platform::push_touch_control(platform::key_right_sail, true));
  EXPECT_EQ(held(read()), (std::vector<int>{0x2D, 0xC8})) << "fire held with sailing right";
  ASSERT_TRUE(platform::push_touch_control(platform::key_fire, false));
  EXPECT_EQ(held(read()), std::vector<int>{0x2D});
  ASSERT_TRUE(platform::push_touch_control(platform::key_right_sail, false));
  ASSERT_TRUE(platform::push_touch_control(platform::key_quit, true));
  EXPECT_EQ(held(read()), std::vector<int>{0x01});
  EXPECT_TRUE(platform::escape_down());
  ASSERT_TRUE(platform::push_touch_control(platform::key_quit, false));
  EXPECT_EQ(held(read()), std::vector<int>{});
  EXPECT_FALSE(platform::push_touch_control(platform::game_key_count, true));
  EXPECT_FALSE(platform::push_touch_control(-1, true));
}

struct PadInput {
  const char* name;
  int button;     // SDL_GameControllerButton, or -1 for the stick
  int16_t stick;  // left stick x when button is -1
  std::vector<int> codes;
};

const PadInput kPadInputs[] = {
    {"dpad_left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, {0x2C}},
    {"dpad_right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, {0x2D}},
    {"left_shoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0, {0xCB}},
    {"right_shoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0, {0xCD}},
    {"south", SDL_CONTROLLER_BUTTON_A, 0, {0xC8}},
    {"east", SDL_CONTROLLER_BUTTON_B, 0, {0xD0}},
    {"start", SDL_CONTROLLER_BUTTON_START, 0, {0x39}},
    {"back", SDL_CONTROLLER_BUTTON_BACK, 0, {0x01}},
    {"west_unused", SDL_CONTROLLER_BUTTON_X, 0, {}},
    {"dpad_up_unused", SDL_CONTROLLER_BUTTON_DPAD_UP, 0, {}},
    {"stick_far_left", -1, -30000, {0x2C}},
    {"stick_far_right", -1, 30000, {0x2D}},
    {"stick_slightly_left", -1, -9000, {}},
    {"stick_slightly_right", -1, 9000, {}},
};

TEST(GamepadMapping, ButtonsAndStickStandForTheGamesKeys) {
  for (const PadInput& input : kPadInputs) {
    SCOPED_TRACE(input.name);
    const uint8_t code =
        input.button >= 0
            ? platform::gamepad_button_code(static_cast<SDL_GameControllerButton>(input.button))
            : platform::gamepad_stick_code(input.stick);
    EXPECT_EQ(code == 0 ? std::vector<int>{} : std::vector<int>{code}, input.codes);
  }
}

// A virtual pad with every standard button and axis.
int attach_pad() {
  return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                   SDL_CONTROLLER_BUTTON_MAX, 0);
}

// Pulls a virtual pad out.
bool detach_pad(SDL_Joystick* pad) {
  const SDL_JoystickID id = SDL_JoystickInstanceID(pad);
  SDL_JoystickClose(pad);
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == id) return SDL_JoystickDetachVirtual(i) == 0;
  }
  return false;
}

TEST_F(WindowBackend, PadInputReachesTheSnapshotWhileFocused) {
  platform::Settings settings;
  settings.pause_on_focus_loss = false;
  ASSERT_TRUE(open(settings));
  focus();
  const int index = attach_pad();
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_NE(pad, nullptr);
  read();  // the pad is plugged in
  for (const PadInput& input : kPadInputs) {
    SCOPED_TRACE(input.name);
    if (input.button >= 0) {
      SDL_JoystickSetVirtualButton(pad, input.button, 1);
    } else {
      SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, input.stick);
    }
    EXPECT_EQ(held(read()), input.codes);
    if (input.button >= 0) {
      SDL_JoystickSetVirtualButton(pad, input.button, 0);
    } else {
      SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    }
    EXPECT_EQ(held(read()), std::vector<int>{});
  }
  // Without the focus a held button counts for nothing.
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
  EXPECT_EQ(held(read()), std::vector<int>{0xC8});
  push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_EQ(held(read()), std::vector<int>{});
  focus();
  EXPECT_EQ(held(read()), std::vector<int>{0xC8});
  EXPECT_TRUE(detach_pad(pad));
}

TEST_F(WindowBackend, PadsComeAndGoWhileHeld) {
  ASSERT_TRUE(open());
  focus();
  const int first = attach_pad();
  SDL_Joystick* pad = SDL_JoystickOpen(first);
  ASSERT_NE(pad, nullptr);
  read();
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 1);
  EXPECT_EQ(held(read()), std::vector<int>{0x39});
  // Pulled out with Start held: nothing stays held.
  ASSERT_TRUE(detach_pad(pad));
  EXPECT_EQ(held(read()), std::vector<int>{});
  // Two pads plugged in: both count.
  const int a = attach_pad();
  SDL_Joystick* pad_a = SDL_JoystickOpen(a);
  const int b = attach_pad();
  SDL_Joystick* pad_b = SDL_JoystickOpen(b);
  ASSERT_NE(pad_a, nullptr);
  ASSERT_NE(pad_b, nullptr);
  read();
  SDL_JoystickSetVirtualButton(pad_a, SDL_CONTROLLER_BUTTON_B, 1);
  SDL_JoystickSetVirtualButton(pad_b, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1);
  EXPECT_EQ(held(read()), (std::vector<int>{0xCB, 0xD0}));
  ASSERT_TRUE(detach_pad(pad_a));
  EXPECT_EQ(held(read()), std::vector<int>{0xCB});
  EXPECT_TRUE(detach_pad(pad_b));
}

// With a pad plugged in, the options screen rebinds its buttons as it does
// keys: fire's row takes the next button pressed (Y), which fires from then
// on, A no longer; the settings file holds it.
TEST_F(WindowBackend, PadButtonsRebindFromTheOptionsScreen) {
  ASSERT_TRUE(open());
  focus();
  const int index = attach_pad();
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_NE(pad, nullptr);
  read();  // the pad is plugged in
  // Options, Controls, down to "Pad: Fire a shell" (after the eight keys, the
  // two volume keys and four pad rows), and choose it.
  auto tap = [](SDL_Scancode key) {
    push_key(key, true);
    push_key(key, false);
  };
  tap(SDL_SCANCODE_F2);
  tap(SDL_SCANCODE_RETURN);
  for (int i = 0; i < 14; ++i) tap(SDL_SCANCODE_DOWN);
  tap(SDL_SCANCODE_RETURN);
  std::thread player([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_Y, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_Y, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    tap(SDL_SCANCODE_ESCAPE);
    tap(SDL_SCANCODE_ESCAPE);
  });
  read();  // waits while the options are open
  player.join();
  read();
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_Y, 1);
  EXPECT_EQ(held(read()), std::vector<int>{0xC8});
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_Y, 0);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
  EXPECT_EQ(held(read()), std::vector<int>{});
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
  const std::string saved = port_test::read_file(dir_ / "config" / "tidemarrow.conf");
  EXPECT_NE(saved.find("pad_fire = y"), std::string::npos) << saved;
  EXPECT_TRUE(detach_pad(pad));
}

TEST_F(WindowBackend, PlayersMappingFileIsHonoured) {
  // A pad SDL does not know: four buttons, no mapping of its own. Its GUID,
  // as a mapping file names it (no name checksum).
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
  const int probe = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 0, 4, 0);
  ASSERT_GE(probe, 0);
  char guid[64];
  SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(probe), guid, sizeof guid);
  ASSERT_FALSE(SDL_IsGameController(probe));
  SDL_Quit();
  std::memset(guid + 4, '0', 4);
  port_test::write_file(dir_ / "config/gamecontrollerdb.txt",
                        std::string(guid) + ",Odd Pad,a:b3,start:b0,platform:Linux,\n");

  ASSERT_TRUE(open());
  focus();
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 0, 4, 0);
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_NE(pad, nullptr);
  read();
  SDL_JoystickSetVirtualButton(pad, 3, 1);
  EXPECT_EQ(held(read()), std::vector<int>{0xC8});
  SDL_JoystickSetVirtualButton(pad, 3, 0);
  SDL_JoystickSetVirtualButton(pad, 0, 1);
  EXPECT_EQ(held(read()), std::vector<int>{0x39});
  EXPECT_TRUE(detach_pad(pad));
}

// A pause started by `start` and ended by `end` 400 ms later, from another
// thread, while the game sleeps 20 ms: the sleep lasts the whole pause, the
// game clock moves by the 20 ms only, and no sound is mixed meanwhile.
struct PauseCase {
  const char* name;
  std::function<void()> start, end;
};

class Pausing : public WindowBackend, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(Pausing, HoldsTheGameItsClockAndItsSound) {
  ASSERT_TRUE(open());
  std::atomic<int> mixes{0};
  const int rate = platform::open_audio(
      [](int16_t* out, int frames, void* user) {
        std::memset(out, 0, static_cast<size_t>(frames) * 4);
        ++*static_cast<std::atomic<int>*>(user);
      },
      &mixes);
  ASSERT_GT(rate, 0);
  for (int i = 0; i < 200 && mixes == 0; ++i) std::this_thread::sleep_for(milliseconds(10));
  ASSERT_GT(mixes, 0) << "the sound device never asked for sound";
  focus();

  GetParam().start();
  int mixed_early = 0, mixed_late = 0;
  std::thread other([&] {
    std::this_thread::sleep_for(milliseconds(150));
    mixed_early = mixes;
    std::this_thread::sleep_for(milliseconds(250));
    mixed_late = mixes;
    GetParam().end();
  });
  const auto wall_start = WallClock::now();
  const uint32_t before = platform::ticks();
  platform::sleep_ms(20);
  const uint32_t game_ms = platform::ticks() - before;
  const auto wall = WallClock::now() - wall_start;
  other.join();
  EXPECT_GE(wall, milliseconds(400));
  EXPECT_GE(game_ms, 20u);
  EXPECT_LT(game_ms, 200u) << "the paused time reached the game clock";
  EXPECT_EQ(mixed_late, mixed_early) << "sound was mixed while paused";
  // Unpaused, the game sleeps as before.
  const auto again = WallClock::now();
  platform::sleep_ms(20);
  EXPECT_LT(WallClock::now() - again, milliseconds(400));
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, Pausing,
    ::testing::Values(PauseCase{"focus_loss", [] { push_window_event(SDL_WINDOWEVENT_FOCUS_LOST); },
                                [] { push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED); }},
                      PauseCase{"p_key",
                                [] {
                                  push_key(SDL_SCANCODE_P, true);
                                  push_key(SDL_SCANCODE_P, false);
                                },
                                [] {
                                  push_key(SDL_SCANCODE_P, true);
                                  push_key(SDL_SCANCODE_P, false);
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

struct NoPauseCase {
  const char* name;
  bool had_focus;
  bool scripted;
  bool setting;  // pause_on_focus_loss
};

class NoPause : public WindowBackend, public ::testing::WithParamInterface<NoPauseCase> {};

TEST_P(NoPause, FocusLossDoesNotPause) {
  platform::Settings settings;
  settings.pause_on_focus_loss = GetParam().setting;
  ASSERT_TRUE(open(settings, GetParam().scripted));
  if (GetParam().had_focus) focus();
  push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
  // Should it pause after all, this ends it, and the test fails on the time.
  std::atomic<bool> slept{false};
  std::thread rescue([&] {
    for (int i = 0; i < 150 && !slept; ++i) std::this_thread::sleep_for(milliseconds(10));
    push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  });
  const auto start = WallClock::now();
  platform::sleep_ms(20);
  const auto wall = WallClock::now() - start;
  slept = true;
  rescue.join();
  EXPECT_LT(wall, milliseconds(1500));
}

INSTANTIATE_TEST_SUITE_P(Runs, NoPause,
                         ::testing::Values(NoPauseCase{"scripted", true, true, true},
                                           NoPauseCase{"setting_off", true, false, false},
                                           NoPauseCase{"never_had_focus", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowBackend, F12SavesTheVisibleFrameWithATimeStampedName) {
  ASSERT_TRUE(open());
  std::vector<uint16_t> frame(640 * 480, 0);
  for (int x = 0; x < 640; ++x) frame[static_cast<size_t>(100 * 640 + x)] = 0xF800;  // red row
  platform::set_visible_surface(frame.data(), 640 * 2, 640, 480);
  focus();
  ::testing::internal::CaptureStderr();
  push_key(SDL_SCANCODE_F12, true);
  const Keys keys = read();
  push_key(SDL_SCANCODE_F12, false);
  read();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(held(keys), std::vector<int>{}) << "F12 is not the game's";
  const auto shots = port_test::listing(dir_ / "shots");
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(stamped_name(shots[0])) << shots[0];
  const std::string file = (dir_ / "shots" / shots[0]).string();
  EXPECT_NE(said.find("screenshot saved to " + file), std::string::npos) << said;
  const platform::SdlSurfacePtr loaded(IMG_Load(file.c_str()));
  ASSERT_NE(loaded, nullptr);
  const platform::SdlSurfacePtr rgb(
      SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB24, 0));
  ASSERT_NE(rgb, nullptr);
  const auto* pixels = static_cast<const uint8_t*>(rgb->pixels);
  const uint8_t* on_row = pixels + 100 * rgb->pitch + 5 * 3;
  const uint8_t* off_row = pixels + 101 * rgb->pitch + 5 * 3;
  EXPECT_EQ((std::array<int, 3>{on_row[0], on_row[1], on_row[2]}), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ((std::array<int, 3>{off_row[0], off_row[1], off_row[2]}),
            (std::array<int, 3>{0, 0, 0}));
}

// A huge mappings file is read only in part (start-up must not stall on it),
// whole lines only, and saying so; a small one whole and silently; a pipe not
// at all.
TEST(GamepadMappings, AHugeFileIsCapped) {
  TempDir dir;
  const std::string line =
      "03000000de280000ff11000001000000,Steam Virtual Gamepad,a:b0,b:b1,platform:Linux,\n";
  std::string huge;
  for (int i = 0; i < 200000; ++i) huge += line;
  const struct {
    const char* name;
    std::string contents;
    size_t expected_lines;
    bool said;
  } cases[] = {
      {"small", line + line, 2, false},
      {"200000_lines", huge, 5000, true},
      {"one_long_line", std::string(3 << 20, 'x'), 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = (dir.path() / c.name).string();
    std::ofstream(file, std::ios::binary) << c.contents;
    testing::internal::CaptureStderr();
    const std::string read = platform::read_gamepad_mappings(file);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(static_cast<size_t>(std::count(read.begin(), read.end(), '\n')), c.expected_lines);
    EXPECT_TRUE(read.empty() || read.back() == '\n');
    EXPECT_EQ(read, c.contents.substr(0, read.size()));
    EXPECT_EQ(said.empty(), !c.said) << said;
  }
  const std::filesystem::path fifo = dir.path() / "pipe.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(platform::read_gamepad_mappings(fifo.string()), "");
}

}  // namespace
