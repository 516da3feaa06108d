// Gamepads (see gamepad.h).
#include "platform/window/gamepad.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/files/files.h"
#include "platform/run/terminal_text.h"
#include "platform/settings/keys.h"

namespace platform {

// Turns controllers into the game's keyboard codes. codes_ holds one code per button, first from
// the defaults here, then from set_buttons(). open() must succeed before handle() does anything;
// handle() keeps pads_ in step with plugging and unplugging, and keys() polls those pads at each
// call instead of following button events. close() empties pads_ and allows a later open().
uint8_t gamepad_button_code(SDL_GameControllerButton button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return scan::z;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return scan::x;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return scan::left;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return scan::right;
    case SDL_CONTROLLER_BUTTON_A:
      return scan::up;  // south fires
    case SDL_CONTROLLER_BUTTON_B:
      return scan::down;  // east drops
    case SDL_CONTROLLER_BUTTON_START:
      return scan::space;
    case SDL_CONTROLLER_BUTTON_BACK:
      return scan::escape;
    default:
      return 0;
  }
}

uint8_t gamepad_stick_code(int16_t x) {
  // An axis runs from -32768 to 32767. Both tests are strict: 16384 gives 0 and 16385 gives X, so
  // a stick resting near the middle presses nothing.
  constexpr int kHalfWay = 16384;
  if (x < -kHalfWay) return scan::z;
  if (x > kHalfWay) return scan::x;
  return 0;
}

namespace {

// The most of a mappings file that is read: well beyond every pad there is,
// and little enough that start-up does not stall on a huge file.
constexpr size_t kMaxMappingBytes = 1u << 20;
constexpr int kMaxMappingLines = 5000;

}  // namespace

std::string read_gamepad_mappings(const std::string& file) {
  std::string text;
  // One byte over the limit is asked for, so that a file of exactly 1 MiB is not taken for a cut
  // one.
  const ReadStatus status = read_file_start(file, kMaxMappingBytes + 1, text);
  if (status != ReadStatus::ok && status != ReadStatus::too_large) return std::string();
  bool capped = text.size() > kMaxMappingBytes;
  // Drops the line that the limit cut through; with no newline at all, nothing is left.
  if (capped) text.resize(text.rfind('\n', kMaxMappingBytes) + 1);  // npos + 1 == 0
  int lines = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\n' && ++lines == kMaxMappingLines) {
      // When the 5,000th newline is also the last byte, nothing was lost and this sets no warning;
      // one byte more does.
      capped = capped || at + 1 < text.size();
      text.resize(at + 1);
      break;
    }
  }
  if (capped) {
    std::fprintf(stderr,
                 "tidemarrow: %s: only the first %d lines (1 MiB at most) of gamepad mappings "
                 "are read\n",
                 escaped(file).c_str(), kMaxMappingLines);
  }
  return text;
}

bool Gamepads::open(const std::string& mappings_file) {
  if (open_) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "tidemarrow: no gamepads (%s)\n", SDL_GetError());
    return false;
  }
  open_ = true;
  // The player's mappings are added before any event is taken, so that pads
  // already plugged in (which arrive as "added" events) are known by them
  // too.
  const std::string mappings = mappings_file.empty() ? "" : read_gamepad_mappings(mappings_file);
  // SDL reads straight from the string's memory, which outlives the call; the final 1 has SDL free
  // the stream.
  if (!mappings.empty())
    SDL_GameControllerAddMappingsFromRW(
        SDL_RWFromConstMem(mappings.data(), static_cast<int>(mappings.size())), 1);
  // The pads already plugged in arrive as "added" events, like new ones.
  return true;
}

void Gamepads::close() {
  // The controllers must go before the subsystem they belong to is shut down.
  pads_.clear();
  if (open_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  open_ = false;
}

void Gamepads::handle(const SDL_Event& event) {
  if (!open_) return;
  if (event.type == SDL_CONTROLLERDEVICEADDED) {
    // For an added pad this field is a device index, for a removed one an instance id. Indexes
    // shift as pads come and go, so pads_ keeps the id.
    const int index = event.cdevice.which;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    // A pad announced twice is kept once, so that count() stays right.
    for (const Pad& pad : pads_) {
      if (pad.id == id) return;
    }
    if (SdlControllerPtr controller{SDL_GameControllerOpen(index)}) {
      const SDL_JoystickID opened =
          SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller.get()));
      pads_.push_back({opened, std::move(controller)});
    }
  } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
    for (size_t i = 0; i < pads_.size(); ++i) {
      if (pads_[i].id == event.cdevice.which) {
        pads_.erase(pads_.begin() + static_cast<long>(i));
        break;
      }
    }
  }
}

Gamepads::Gamepads() {
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
    codes_[b] = gamepad_button_code(static_cast<SDL_GameControllerButton>(b));
}

void Gamepads::set_buttons(const Settings& settings) {
  std::fill(std::begin(codes_), std::end(codes_), uint8_t{0});
  for (int k = 0; k < game_key_count; ++k) {
    const int b = settings.pad_buttons[k];
    // A number outside the range leaves the control without a button. If two controls name the
    // same button, the later one wins.
    if (b >= 0 && b < SDL_CONTROLLER_BUTTON_MAX) codes_[b] = game_key_info(k).scan_code;
  }
}

void Gamepads::keys(uint8_t state[256]) const {
  for (const Pad& pad : pads_) {
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
      const auto button = static_cast<SDL_GameControllerButton>(b);
      const uint8_t code = codes_[b];
      if (code && SDL_GameControllerGetButton(pad.controller.get(), button)) state[code] |= 0x80;
    }
    const int16_t x = SDL_GameControllerGetAxis(pad.controller.get(), SDL_CONTROLLER_AXIS_LEFTX);
    // The stick's codes are fixed; set_buttons() does not change them.
    if (const uint8_t code = gamepad_stick_code(x)) state[code] |= 0x80;
  }
}

}  // namespace platform
