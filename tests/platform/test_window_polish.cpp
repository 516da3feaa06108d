// The window backend's desktop manners without a display (SDL's dummy video
// driver): the close box ends the game from a screen that takes no messages,
// a level keeps taking it as a message, the on-screen display shows in the
// window only (never in the frame or its screenshots) and goes away again,
// and the volume keys move the master volume.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/files/audio_output.h"
#include "platform/files/paths.h"
#include "platform/files/screenshots.h"
#include "platform/run/clock.h"
#include "platform/run/keyboard.h"
#include "platform/run/messages.h"
#include "platform/run/open.h"
#include "platform/run/passes.h"
#include "platform/run/run.h"
#include "platform/run/run_config.h"
#include "platform/settings/config.h"
#include "platform/window/sdl_owners.h"
#include "platform_util.h"

namespace {

using port_test::TempDir;
using std::chrono::milliseconds;
using WallClock = std::chrono::steady_clock;

void push_key(SDL_Scancode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = key;
  SDL_PushEvent(&e);
}

void tap(SDL_Scancode key) {
  push_key(key, true);
  push_key(key, false);
}

void push_quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

// The frame's colour (5.6.5) and what the window shows it as.
constexpr uint16_t kFrameColour = 0x2A6B;
uint32_t expanded(uint16_t p) {
  const uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
  return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// Where the window shows something other than the frame's colour inside the
// picture: the count and the rows it spans.
struct Difference {
  int pixels = 0;
  int first_row = -1, last_row = -1;
};

class WindowPolish : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_FALSE(dir_.path().empty());
    frame_.assign(640 * 480, kFrameColour);
  }
  void TearDown() override { platform::close(); }

  // `command_line_volume` (0-100): as --volume.
  void open(const platform::Settings& settings = platform::Settings(),
            const std::string& settings_file = "", int command_line_volume = -1) {
    platform::RunConfig run;
    if (command_line_volume >= 0) {
      run.options.volume = command_line_volume;
      run.options.set_volume = true;
    }
    run.places.screenshot_folder = (dir_ / "shots").string();
    run.places.config_file = settings_file;
    run.settings = settings;
    run.options.scale = 1;
    run.options.scaling = platform::Scaling::integer;
    ASSERT_TRUE(platform::open(run));
    platform::set_visible_surface(frame_.data(), 640 * 2, 640, 480);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&e);
    read();
  }

  void read() {
    std::array<uint8_t, 256> keys{};
    platform::read_keys(keys.data());
  }

  // Reads for `ms` milliseconds, the way a screen polls.
  void poll_for(int ms) {
    const auto end = WallClock::now() + milliseconds(ms);
    while (WallClock::now() < end) {
      read();
      platform::sleep_ms(5);
    }
  }

  // What the window shows, pixel for pixel.
  std::vector<uint32_t> shown() {
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 64 && !window; ++id) window = SDL_GetWindowFromID(id);
    SDL_Surface* s = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!s || s->format->BytesPerPixel != 4) {
      ADD_FAILURE() << "no window surface";
      return {};
    }
    std::vector<uint32_t> out;
    for (int y = 0; y < s->h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                          static_cast<size_t>(y) * s->pitch);
      out.insert(out.end(), row, row + s->w);
    }
    return out;
  }

  Difference difference() {
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 64 && !window; ++id) window = SDL_GetWindowFromID(id);
    Difference d;
    if (!window) {
      ADD_FAILURE() << "no window";
      return d;
    }
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s || s->format->BytesPerPixel != 4 || s->w != 640 || s->h != 480) {
      ADD_FAILURE() << "unexpected window surface";
      return d;
    }
    const uint32_t want = expanded(kFrameColour);
    for (int y = 0; y < s->h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                          static_cast<size_t>(y) * s->pitch);
      for (int x = 0; x < s->w; ++x) {
        Uint8 r, g, b;
        SDL_GetRGB(row[x], s->format, &r, &g, &b);
        if ((uint32_t{r} << 16 | uint32_t{g} << 8 | b) == want) continue;
        ++d.pixels;
        if (d.first_row < 0) d.first_row = y;
        d.last_row = y;
      }
    }
    return d;
  }

  // A screenshot of the frame holds the frame's colour only.
  void expect_clean_screenshot() {
    const std::string file = (dir_ / "clean.png").string();
    ASSERT_TRUE(platform::save_screenshot(file));
    const platform::SdlSurfacePtr loaded(IMG_Load(file.c_str()));
    ASSERT_NE(loaded, nullptr);
    const platform::SdlSurfacePtr rgb(
        SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB24, 0));
    ASSERT_NE(rgb, nullptr);
    int other = 0;
    const uint32_t want = expanded(kFrameColour);
    for (int y = 0; y < rgb->h; ++y) {
      const auto* p =
          static_cast<const uint8_t*>(rgb->pixels) + static_cast<size_t>(y) * rgb->pitch;
      for (int x = 0; x < rgb->w; ++x, p += 3) {
        if ((uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]) != want) ++other;
      }
    }
    EXPECT_EQ(other, 0) << "the on-screen display reached the frame";
  }

  TempDir dir_;
  std::vector<uint16_t> frame_;
};

TEST_F(WindowPolish, CloseBoxEndsAScreenThatTakesNoMessages) {
  open();
  push_quit();
  const auto start = WallClock::now();
  bool stopped = false;
  try {
    poll_for(3000);
  } catch (const platform::StopRun&) {
    stopped = true;
  }
  EXPECT_TRUE(stopped) << "the screen went on polling after the close box";
  EXPECT_LT(WallClock::now() - start, milliseconds(1000));
}

TEST_F(WindowPolish, CloseBoxDuringAPauseEndsItToo) {
  open();
  tap(SDL_SCANCODE_P);
  std::thread closer([] {
    std::this_thread::sleep_for(milliseconds(200));
    push_quit();
  });
  bool stopped = false;
  try {
    poll_for(3000);
  } catch (const platform::StopRun&) {
    stopped = true;
  }
  closer.join();
  EXPECT_TRUE(stopped);
}

TEST_F(WindowPolish, ALevelTakesTheCloseBoxAsItsMessage) {
  open();
  push_quit();
  // The game's loop: one message a pass, then a frame of 33 ms; the close
  // destroys the window, which posts the quit that ends the loop.
  std::vector<platform::Message> taken;
  EXPECT_NO_THROW({
    for (int pass = 0; pass < 6; ++pass) {
      const platform::Message m = platform::peek_message();
      if (m == platform::Message::none) continue;
      taken.push_back(m);
      if (m == platform::Message::quit) break;
      if (m == platform::Message::close) platform::post_quit();
      read();
      platform::wait_clock(platform::ticks(), 33);
    }
  });
  EXPECT_EQ(taken,
            (std::vector<platform::Message>{platform::Message::close, platform::Message::quit}));
}

TEST_F(WindowPolish, NoticesShowInTheWindowOnlyAndGoAway) {
  open();
  poll_for(50);
  EXPECT_EQ(difference().pixels, 0) << "the picture was not shown as it is";
  tap(SDL_SCANCODE_M);
  poll_for(50);
  const Difference shown = difference();
  EXPECT_GT(shown.pixels, 200) << "no notice after M";
  // A band at the top of the picture.
  EXPECT_GE(shown.first_row, 0);
  EXPECT_LT(shown.last_row, 480 / 4);
  expect_clean_screenshot();
  // The notice goes after a second or two.
  poll_for(2000);
  EXPECT_EQ(difference().pixels, 0);
}

// P, F1 and F2 pause the game: while paused, the window shows the pause
// notice (a band at the top), the controls or the options (a panel in the
// middle).
struct PausePanel {
  const char* name;
  SDL_Scancode key;
  int min_last_row;  // the overlay reaches at least this far down
};

class PausedOverlay : public WindowPolish, public ::testing::WithParamInterface<PausePanel> {};

TEST_P(PausedOverlay, ShowsWhilePausedAndLeavesTheFrameAlone) {
  open();
  poll_for(30);
  tap(GetParam().key);
  Difference seen;
  std::thread other([&] {
    std::this_thread::sleep_for(milliseconds(300));
    seen = difference();
    tap(GetParam().key);
  });
  const auto start = WallClock::now();
  platform::sleep_ms(20);
  const auto waited = WallClock::now() - start;
  other.join();
  EXPECT_GE(waited, milliseconds(300)) << "the game was not paused";
  EXPECT_GT(seen.pixels, 200);
  EXPECT_GE(seen.last_row, GetParam().min_last_row);
  expect_clean_screenshot();
  poll_for(100);
  EXPECT_EQ(difference().pixels, 0) << "the overlay stayed after the pause";
}

INSTANTIATE_TEST_SUITE_P(Keys, PausedOverlay,
                         ::testing::Values(PausePanel{"pause", SDL_SCANCODE_P, 0},
                                           PausePanel{"controls", SDL_SCANCODE_F1, 300},
                                           PausePanel{"options", SDL_SCANCODE_F2, 300}),
                         [](const auto& info) { return std::string(info.param.name); });

// The options screen: fire rebound to F by pressing it, the volume turned
// down, each applied at once and saved into the settings file, whose own
// lines stay; the screen paused the game while open and took its keys.
TEST_F(WindowPolish, OptionsScreenRebindsAppliesAndSaves) {
  const std::string file = (dir_ / "cfg" / "tidemarrow.conf").string();
  port_test::write_file(file, "# my settings\nvolume = 100  # loud\nmy_own = line\n");
  std::vector<std::string> problems;
  open(platform::parse_settings("t", "volume = 100\n", problems), file);
  poll_for(30);
  auto snapshot = [&] {
    std::array<uint8_t, 256> keys{};
    platform::read_keys(keys.data());
    return keys;
  };
  // All in the queue at once: the first read opens the screen, and waits
  // while it is open.
  tap(SDL_SCANCODE_F2);
  // Controls, fire (the fifth row), press F for it, back to the top.
  for (SDL_Scancode s :
       {SDL_SCANCODE_RETURN, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN,
        SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN, SDL_SCANCODE_F, SDL_SCANCODE_ESCAPE})
    tap(s);
  // Sound, one step down.
  for (SDL_Scancode s : {SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN, SDL_SCANCODE_LEFT}) tap(s);
  std::thread other([&] {
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_GT(difference().pixels, 2000) << "no options screen";
    tap(SDL_SCANCODE_ESCAPE);
    tap(SDL_SCANCODE_ESCAPE);
  });
  const auto start = WallClock::now();
  platform::sleep_ms(20);
  const auto waited = WallClock::now() - start;
  other.join();
  EXPECT_GE(waited, milliseconds(300)) << "the game was not paused";
  EXPECT_EQ(platform::audio_volume(), 90);
  poll_for(100);
  EXPECT_EQ(difference().pixels, 0) << "the options screen stayed";
  expect_clean_screenshot();
  // F now fires; Up no longer does.
  push_key(SDL_SCANCODE_F, true);
  std::array<uint8_t, 256> keys = snapshot();
  EXPECT_TRUE(keys[platform::scan::up] & 0x80);
  push_key(SDL_SCANCODE_F, false);
  push_key(SDL_SCANCODE_UP, true);
  keys = snapshot();
  EXPECT_FALSE(keys[platform::scan::up] & 0x80);
  push_key(SDL_SCANCODE_UP, false);
  read();
  EXPECT_EQ(port_test::read_file(file),
            "# my settings\nvolume = 90  # loud\nmy_own = line\nkey_fire = F\n");
}

// A setting the command line gave (--volume 30) is marked so in the options
// screen until the player changes it there: the Sound section looks different
// once the volume went up a step and back to the same 30.
TEST_F(WindowPolish, OptionsScreenMarksWhatTheCommandLineSet) {
  open(platform::Settings(), "", 30);
  poll_for(30);
  for (SDL_Scancode s : {SDL_SCANCODE_F2, SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN}) tap(s);
  std::vector<uint32_t> marked, chosen;
  std::thread other([&] {
    std::this_thread::sleep_for(milliseconds(300));
    marked = shown();
    tap(SDL_SCANCODE_RIGHT);
    tap(SDL_SCANCODE_LEFT);
    std::this_thread::sleep_for(milliseconds(300));
    chosen = shown();
    tap(SDL_SCANCODE_ESCAPE);
    tap(SDL_SCANCODE_ESCAPE);
  });
  platform::sleep_ms(20);
  other.join();
  EXPECT_EQ(platform::audio_volume(), 30);
  ASSERT_EQ(marked.size(), chosen.size());
  EXPECT_NE(marked, chosen) << "no command-line mark, or it stayed";
}

// A settings file the game refused (here far too large): a change in the
// options screen applies but leaves the file alone; "Defaults" at the top
// then moves it aside and writes a good one, with that change in it.
TEST_F(WindowPolish, OptionsScreenReplacesARefusedFileOnlyWhenAsked) {
  const std::string file = (dir_ / "cfg" / "tidemarrow.conf").string();
  const std::string damaged(2 << 20, 'x');
  port_test::write_file(file, damaged);
  open(platform::Settings(), file);
  poll_for(30);
  // Sound, one step down, back to the top: applied, not saved.
  for (SDL_Scancode s : {SDL_SCANCODE_F2, SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN, SDL_SCANCODE_LEFT,
                         SDL_SCANCODE_ESCAPE})
    tap(s);
  std::thread first([] {
    std::this_thread::sleep_for(milliseconds(200));
    tap(SDL_SCANCODE_ESCAPE);
  });
  platform::sleep_ms(20);
  first.join();
  EXPECT_EQ(platform::audio_volume(), 90);
  EXPECT_EQ(port_test::read_file(file), damaged) << "written over without the player's word";
  EXPECT_FALSE(std::filesystem::exists(file + ".damaged"));
  // Defaults: the fourth row at the top, under Picture.
  for (SDL_Scancode s : {SDL_SCANCODE_F2, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN,
                         SDL_SCANCODE_RETURN})
    tap(s);
  std::thread second([] {
    std::this_thread::sleep_for(milliseconds(200));
    tap(SDL_SCANCODE_ESCAPE);
  });
  platform::sleep_ms(20);
  second.join();
  EXPECT_EQ(port_test::read_file(file + ".damaged"), damaged);
  const std::string text = port_test::read_file(file);
  std::vector<std::string> problems;
  EXPECT_EQ(platform::parse_settings("t", text, problems).volume, 90);
  EXPECT_TRUE(problems.empty());
}

TEST_F(WindowPolish, VolumeKeysMoveTheVolumeWithinItsRange) {
  std::vector<std::string> problems;
  open(platform::parse_settings("t", "key_volume_up = V\n", problems));
  struct Step {
    SDL_Scancode key;
    int volume;
  };
  const Step steps[] = {{SDL_SCANCODE_V, 100},       {SDL_SCANCODE_MINUS, 90},
                        {SDL_SCANCODE_KP_MINUS, 80}, {SDL_SCANCODE_KP_PLUS, 90},
                        {SDL_SCANCODE_EQUALS, 90},   {SDL_SCANCODE_V, 100}};
  for (const Step& step : steps) {
    tap(step.key);
    read();
    EXPECT_EQ(platform::audio_volume(), step.volume) << SDL_GetScancodeName(step.key);
  }
  for (int i = 0; i < 12; ++i) tap(SDL_SCANCODE_MINUS);
  read();
  EXPECT_EQ(platform::audio_volume(), 0);
}

}  // namespace
