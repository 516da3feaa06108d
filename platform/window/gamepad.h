// Gamepads through SDL's game-controller API, hot-plug included. A pad's
// buttons stand for the game's keys and are put into the keyboard snapshot,
// so the game's rules do not change: D-pad or left stick left/right sail (Z,
// X), the shoulder buttons aim (LEFT, RIGHT), the south button fires (UP),
// the east button drops a charge (DOWN), Start is SPACE and Back is Escape;
// the options screen gives the controls other buttons.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/settings/config.h"
#include "platform/window/sdl_owners.h"

namespace platform {

// The scan code a controller button stands for by default; 0 for buttons
// with no use. The settings may give the controls other buttons.
uint8_t gamepad_button_code(SDL_GameControllerButton button);

// The scan code the left stick's x position stands for: Z pushed more than
// half-way left, X more than half-way right, 0 in between.
uint8_t gamepad_stick_code(int16_t x);

// The pads that are plugged in.
// The part of the player's mappings file that is read: whole lines, at most
// 5,000 of them and 1 MiB, with one line on stderr when more was there; ""
// for anything but a regular file.
std::string read_gamepad_mappings(const std::string& file);

class Gamepads {
 public:
  Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;
  ~Gamepads() { close(); }
  // Starts SDL's game-controller subsystem (false when it cannot), with the
  // player's extra mappings from `mappings_file` (SDL's gamecontrollerdb.txt
  // format) when it exists.
  bool open(const std::string& mappings_file);
  void close();
  // Opens a pad that was plugged in, closes one that was pulled out.
  void handle(const SDL_Event& event);
  // ORs 0x80 into `state` for every game key a pad holds down.
  void keys(uint8_t state[256]) const;
  // The controls' buttons from the settings (`pad_buttons`); until then the
  // defaults.
  void set_buttons(const Settings& settings);
  size_t count() const { return pads_.size(); }

 private:
  struct Pad {
    SDL_JoystickID id;
    SdlControllerPtr controller;
  };
  std::vector<Pad> pads_;
  bool open_ = false;
  uint8_t codes_[SDL_CONTROLLER_BUTTON_MAX];  // each button's scan code, 0 for none
};

}  // namespace platform
