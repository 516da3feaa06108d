// The keyboard's scan codes: the physical keys behind them, and the names a
// key script gives the game's keys.
#include <SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/settings/config.h"
#include "platform/settings/keys.h"

namespace {

TEST(Keys, PhysicalKeysGiveTheirScanCodes) {
  const struct {
    SDL_Scancode physical;
    uint8_t code;
  } cases[] = {
      // The game's own keys.
      {SDL_SCANCODE_ESCAPE, 0x01},
      {SDL_SCANCODE_Z, 0x2C},
      {SDL_SCANCODE_X, 0x2D},
      {SDL_SCANCODE_SPACE, 0x39},
      {SDL_SCANCODE_UP, 0xC8},
      {SDL_SCANCODE_LEFT, 0xCB},
      {SDL_SCANCODE_RIGHT, 0xCD},
      {SDL_SCANCODE_DOWN, 0xD0},
      // The ends of the main block and of the keypad, and the extended keys.
      {SDL_SCANCODE_1, 0x02},
      {SDL_SCANCODE_A, 0x1E},
      {SDL_SCANCODE_KP_PERIOD, 0x53},
      {SDL_SCANCODE_F11, 0x57},
      {SDL_SCANCODE_F12, 0x58},
      {SDL_SCANCODE_KP_ENTER, 0x9C},
      {SDL_SCANCODE_RCTRL, 0x9D},
      {SDL_SCANCODE_APPLICATION, 0xDD},
      // Keys the game has no scan code for.
      {SDL_SCANCODE_UNKNOWN, 0},
      {SDL_SCANCODE_F13, 0},
      {SDL_SCANCODE_NONUSBACKSLASH, 0},
      {SDL_SCANCODE_VOLUMEUP, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::scan_code_of(c.physical), c.code) << SDL_GetScancodeName(c.physical);
  }
}

TEST(Keys, NoTwoPhysicalKeysShareAScanCode) {
  std::map<uint8_t, int> owner;
  int known = 0;
  for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
    const uint8_t code = platform::scan_code_of(s);
    if (code == 0) continue;
    ++known;
    const auto [at, fresh] = owner.emplace(code, s);
    EXPECT_TRUE(fresh) << SDL_GetScancodeName(static_cast<SDL_Scancode>(s)) << " and "
                       << SDL_GetScancodeName(static_cast<SDL_Scancode>(at->second))
                       << " both give " << int{code};
  }
  // The 83 keys of the old keyboard, its two later F keys, and the extended
  // keys from 0x9C up.
  EXPECT_EQ(known, 104);
}

TEST(Keys, ScriptNamesGiveTheGamesKeys) {
  const struct {
    const char* name;
    uint8_t code;
    SDL_Scancode physical;
  } cases[] = {
      {"SPACE", 0x39, SDL_SCANCODE_SPACE}, {"ESCAPE", 0x01, SDL_SCANCODE_ESCAPE},
      {"Z", 0x2C, SDL_SCANCODE_Z},         {"X", 0x2D, SDL_SCANCODE_X},
      {"UP", 0xC8, SDL_SCANCODE_UP},       {"DOWN", 0xD0, SDL_SCANCODE_DOWN},
      {"LEFT", 0xCB, SDL_SCANCODE_LEFT},   {"RIGHT", 0xCD, SDL_SCANCODE_RIGHT},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::script_key_code(c.name), c.code) << c.name;
    // A script's key and the same key pressed put the same byte in the
    // snapshot.
    EXPECT_EQ(platform::scan_code_of(c.physical), c.code) << c.name;
  }
  for (const char* unknown : {"", "Q", "space", "Space", "ENTER", "SPACE "}) {
    EXPECT_EQ(platform::script_key_code(unknown), 0) << "'" << unknown << "'";
  }
  EXPECT_EQ(platform::script_key_names(), "SPACE ESCAPE Z X UP DOWN LEFT RIGHT");
}

// Each control's default key gives, pressed, the very scan code the control
// stands for.
TEST(Keys, ControlsDefaultKeysGiveTheirOwnScanCodes) {
  for (int k = 0; k < platform::game_key_count; ++k) {
    const platform::GameKeyInfo& info = platform::game_key_info(k);
    const SDL_Scancode physical = SDL_GetScancodeFromName(info.default_key);
    ASSERT_NE(physical, SDL_SCANCODE_UNKNOWN) << info.setting;
    EXPECT_EQ(platform::scan_code_of(physical), info.scan_code) << info.setting;
  }
}

}  // namespace
