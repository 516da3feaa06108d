// Fuzzes the reading of a gamepad mapping file (SDL's game-controller
// database format, which the game hands to SDL through
// SDL_HINT_GAMECONTROLLERCONFIG_FILE): any bytes given to SDL as the file's
// contents, then the mappings SDL kept listed back.
//
// SDL is the system's library, built without the fuzzer's instrumentation:
// libFuzzer sees no coverage inside it, and AddressSanitizer sees only what
// its interceptors see (allocations, mem* and str* calls) besides outright
// crashes. The outcome of each input (an error, or how many mappings were
// added, and how long the last one is) is turned into branches here, so that
// inputs that SDL reads differently are kept in the corpus.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Starting the subsystem reads the joysticks (a few milliseconds); it is
// restarted every so many inputs, which forgets the mappings added meanwhile.
constexpr int kInputsPerStart = 256;

volatile int outcome_sink;

void note(int value) {
  // One branch per class of outcome.
  switch (value) {
    case -1:
      outcome_sink = 1;
      break;
    case 0:
      outcome_sink = 2;
      break;
    case 1:
      outcome_sink = 3;
      break;
    case 2:
      outcome_sink = 4;
      break;
    case 3:
      outcome_sink = 5;
      break;
    default:
      outcome_sink = 6;
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int inputs = 0;
  static bool started = false;
  if (started && inputs++ % kInputsPerStart == 0) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started = false;
  }
  if (!started) {
    SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
    started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!started) return 0;
  }
  SDL_RWops* file = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (!file) return 0;
  const int added = SDL_GameControllerAddMappingsFromRW(file, 1);
  note(added);
  if (added > 0) {
    const int count = SDL_GameControllerNumMappings();
    for (int i = count > added ? count - added : 0; i < count; ++i) {
      if (char* mapping = SDL_GameControllerMappingForIndex(i)) {
        const size_t length = std::strlen(mapping);
        note(static_cast<int>(length % 7) - 1);
        SDL_free(mapping);
      }
    }
  }
  return 0;
}
