// Gamepads (see gamepad.h).
#include "platform/gamepad.h"

#include <cstdio>
#include <filesystem>

namespace platform {

uint8_t gamepad_button_code(SDL_GameControllerButton button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return 0x2C;  // Z
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return 0x2D;  // X
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return 0xCB;  // LEFT
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return 0xCD;  // RIGHT
    case SDL_CONTROLLER_BUTTON_A:
      return 0xC8;  // UP: south fires
    case SDL_CONTROLLER_BUTTON_B:
      return 0xD0;  // DOWN: east drops
    case SDL_CONTROLLER_BUTTON_START:
      return 0x39;  // SPACE
    case SDL_CONTROLLER_BUTTON_BACK:
      return 0x01;  // Escape
    default:
      return 0;
  }
}

uint8_t gamepad_stick_code(int16_t x) {
  constexpr int kHalfWay = 16384;
  if (x < -kHalfWay) return 0x2C;
  if (x > kHalfWay) return 0x2D;
  return 0;
}

bool Gamepads::open(const std::string& mappings_file) {
  if (open_) return true;
  // The player's mappings are read as the subsystem starts, so that pads
  // already plugged in are known by them too (an environment setting of the
  // same name still wins).
  std::error_code error;
  if (!mappings_file.empty() && std::filesystem::is_regular_file(mappings_file, error))
    SDL_SetHint(SDL_HINT_GAMECONTROLLERCONFIG_FILE, mappings_file.c_str());
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "tidemarrow: no gamepads (%s)\n", SDL_GetError());
    return false;
  }
  open_ = true;
  // The pads already plugged in arrive as "added" events, like new ones.
  return true;
}

void Gamepads::close() {
  for (const Pad& pad : pads_) SDL_GameControllerClose(pad.controller);
  pads_.clear();
  if (open_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  open_ = false;
}

void Gamepads::handle(const SDL_Event& event) {
  if (!open_) return;
  if (event.type == SDL_CONTROLLERDEVICEADDED) {
    const int index = event.cdevice.which;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    for (const Pad& pad : pads_) {
      if (pad.id == id) return;
    }
    if (SDL_GameController* controller = SDL_GameControllerOpen(index)) {
      pads_.push_back(
          {SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)), controller});
    }
  } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
    for (size_t i = 0; i < pads_.size(); ++i) {
      if (pads_[i].id == event.cdevice.which) {
        SDL_GameControllerClose(pads_[i].controller);
        pads_.erase(pads_.begin() + static_cast<long>(i));
        break;
      }
    }
  }
}

void Gamepads::keys(uint8_t state[256]) const {
  for (const Pad& pad : pads_) {
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
      const auto button = static_cast<SDL_GameControllerButton>(b);
      const uint8_t code = gamepad_button_code(button);
      if (code && SDL_GameControllerGetButton(pad.controller, button)) state[code] |= 0x80;
    }
    const int16_t x = SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_LEFTX);
    if (const uint8_t code = gamepad_stick_code(x)) state[code] |= 0x80;
  }
}

}  // namespace platform
