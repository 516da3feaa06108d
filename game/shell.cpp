// The game's spine: start-up in its fixed order, the frame function that
// dispatches on the game state, shutdown, the sound bank, and the message
// loop that takes at most one window message per pass before each frame.
#include "game/shell.h"

#include "engine/display/display.h"
#include "engine/display/text.h"
#include "engine/input/keyboard.h"
#include "engine/sound/sound.h"
#include "game/data_files.h"
#include "game/globals.h"
#include "game/high_scores.h"
#include "game/levels.h"
#include "game/random.h"
#include "game/story_screens.h"
#include "game/trace.h"
#include "platform/run/clock.h"
#include "platform/run/demo_hooks.h"
#include "platform/run/messages.h"
#include "platform/run/passes.h"
#include "platform/run/run_state.h"
#include "platform/run/start.h"

namespace {

// Where the bank keeps each sound's id, in the table's order.
constexpr int32_t SoundBank::*kBankSlots[data_files::sound_count] = {
#define TM_SOUND_BANK_SLOT(id, file, kind, use) &SoundBank::id,
    TM_SOUNDS(TM_SOUND_BANK_SLOT)
#undef TM_SOUND_BANK_SLOT
};

}  // namespace

int load_sound_bank() {
  // Loaded in the table's order, so that the ids are 0 to 15 when every file
  // loads.
  constexpr int kControls = 224;  // volume, pan and frequency control
  for (int s = 0; s < data_files::sound_count; ++s) {
    const auto sound = static_cast<data_files::Sound>(s);
    sound_bank.*kBankSlots[s] = load_wav(data_files::path(sound), kControls);
  }
  return 1;
}

int game_init() {
  // The first frame start also seeds the random numbers (or --seed does).
  const uint32_t now = start_clock();
  platform::set_game_clock_origin(now);
  const std::optional<uint32_t>& seed = platform::run_state().seed;
  game_srand(seed ? *seed : now);
  init_display(640, 480, 16, 1);
  init_input();
  init_keyboard();
  init_sound();
  load_sound_bank();
  read_high_scores();
  return 1;
}

int run_frame() {
  switch (game_state) {
    case STATE_NEW_GAME:
      total_score = 0;
      story_screens.show_intro(sound_bank.sp066, sound_bank.siren, sound_bank.take_cover,
                               sound_bank.exp2);
      story_screens.show_briefing_1();
      game_state = STATE_LEVEL_1;
      break;
    case STATE_LEVEL_1:
      play_level_1();
      break;
    case STATE_BRIEFING_2:
      story_screens.show_briefing_2(sound_bank.misscom1);
      game_state = STATE_LEVEL_2;
      break;
    case STATE_LEVEL_2:
      play_level_2();
      break;
    case STATE_BRIEFING_3:
      story_screens.show_briefing_3(sound_bank.misscom1);
      game_state = STATE_LEVEL_3;
      break;
    case STATE_LEVEL_3:
      play_level_3();
      break;
    case STATE_BRIEFING_4:
      story_screens.show_briefing_4(sound_bank.misscom1);
      game_state = STATE_LEVEL_4;
      break;
    case STATE_LEVEL_4:
      play_level_4();
      break;
    case STATE_BRIEFING_5:
      story_screens.show_briefing_5(sound_bank.misscom1);
      game_state = STATE_LEVEL_5;
      break;
    case STATE_LEVEL_5:
      play_level_5();
      break;
    case STATE_VICTORY:
      story_screens.show_victory(sound_bank.lvl1);
      show_high_scores(total_score);
      break;
    default:  // STATE_QUITTING: nothing more is drawn
      break;
  }
  flip_display();
  wait_clock(33);
  return 1;
}

int game_shutdown() {
  shutdown_display();
  stop_all_sounds();
  shutdown_sound();
  shutdown_input();
  shutdown_text();
  return 1;
}

namespace {

// The window procedure: the destroy message posts quit; the close box's
// default handling destroys the window, which sends the destroy message.
void window_proc(platform::Message message) {
  switch (message) {
    case platform::Message::destroy:
      platform::post_quit();
      break;
    case platform::Message::close:
      window_proc(platform::Message::destroy);
      break;
    default:
      break;
  }
}

}  // namespace

uint64_t run_message_loop() {
  uint64_t pass = 0;
  try {
    for (;;) {
      const platform::Message message = platform::peek_message();
      if (message == platform::Message::quit) break;
      if (message != platform::Message::none) window_proc(message);
      platform::begin_pass(++pass);
      run_frame();
      trace_pass(pass);
      platform::end_pass(pass);
    }
  } catch (const platform::StopRun&) {
    // --max-frames or --max-ms: stop cleanly wherever the game was.
  }
  return pass;
}

int game_main() {
  game_init();
  run_message_loop();
  game_shutdown();
  return 0;
}

int play_game(const platform::GameRequests& requests) {
  if (!requests.trace_file.empty() && !open_trace(requests.trace_file, requests.trace_real_time)) {
    platform::abandon_recording();
    return 2;
  }
  const int code = game_main();
  const bool trace_written = close_trace();
  return code == 0 && !trace_written ? 2 : code;
}
