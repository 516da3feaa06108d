// The story intro, the five briefings and the victory screen. Each screen runs
// whole inside one call: water background, text, pauses, a wait for SPACE,
// then every sound it started is stopped.
#include "game/story_screens.h"

#include "engine/display/display.h"
#include "engine/display/text.h"
#include "engine/input/keyboard.h"
#include "engine/sound/sound.h"
#include "game/data_files.h"
#include "game/globals.h"
#include "game/system.h"

ScreenBackground::ScreenBackground(const char* file) {
  create_pixel_image(&image_, 0, 0, 640, 480, 16);
  load_bitmap_file(&scratch_bitmap, file);
  // A picture that is missing or unreadable leaves the image not loaded, and
  // draw_pixel_image refuses it: the screen stays black under its texts.
  load_pixel_image(&image_, &scratch_bitmap, 0, 0, 1);
  unload_bitmap_file(&scratch_bitmap);
}

// The background lives only for its screen: freed here, so that screens do
// not pile up 600 KB pictures over a long session.
ScreenBackground::~ScreenBackground() {
  destroy_pixel_image(&image_);
}

void ScreenBackground::draw() const {
  if (lock_back_surface()) draw_pixel_image(&image_, back_buffer, back_pitch, 0);
  unlock_back_surface();
}

void ScreenBackground::show() const {
  clear_both_surfaces();
  draw();
  flip_display();
}

void clear_both_surfaces() {
  fill_surface(back_surface, 0, nullptr);
  fill_surface(primary_surface, 0, nullptr);
}

void draw_line(const char* text, int x, int y, uint32_t colour) {
  draw_text(text, x, y, colour, back_surface);
}

bool key_wait_over(uint32_t reference) {
  // Unsigned 32-bit difference: the wait survives the clock wrapping.
  return get_clock() - reference >= 400u;
}

void wait_for_space(uint32_t reference) {
  for (;;) {
    read_keyboard();
    if (KeyboardState[DIK_SPACE] && key_wait_over(reference)) return;
  }
}

namespace {

const char* const kWaterPicture = data_files::path(data_files::water2);

struct Line {
  const char* text;
  int x, y;
  uint32_t colour;
};

template <int N>
void draw_lines(const Line (&lines)[N]) {
  for (const Line& line : lines) draw_line(line.text, line.x, line.y, line.colour);
}

// Draws a page's lines over what the back surface holds and presents them.
template <int N>
void text_page(const Line (&lines)[N]) {
  draw_lines(lines);
  flip_display();
}

const Line kContinue = {"Press [SPACE] to continue", 465, 460, COLOUR_WHITE};

const Line kHeadingNext = {"Congratulations! Here is your next Mission.", 10, 10, COLOUR_WHITE};
const Line kControlsHeading = {"CONTROLS:", 20, 260, COLOUR_RED};
const Line kBegin = {"Press [SPACE] to begin", 480, 460, COLOUR_WHITE};
const char* const kMoveLeft = "Z: Moves your ship to the left.";
const char* const kMoveRight = "X: Moves your ship to the right.";
const char* const kDropCharge = "DOWN ARROW: Drops a depth charge. Limited to 3 at a time.";
const char* const kFireShell = "UP ARROW: Shoots out of the turret. Limited to 2 at a time.";
const char* const kAim = "LEFT and RIGHT ARROWs: Aims the turret -5 and +5 degrees, respectively.";

// The controls of levels 3 to 5: both weapons.
const Line kAllControls[] = {
    kControlsHeading,
    {kMoveLeft, 20, 280, COLOUR_WHITE},
    {kMoveRight, 20, 300, COLOUR_WHITE},
    {kFireShell, 20, 320, COLOUR_WHITE},
    {kDropCharge, 20, 340, COLOUR_WHITE},
    {kAim, 20, 360, COLOUR_WHITE},
    kBegin,
};

// The opening shared by the briefings and the victory screen: background,
// the screen's sound (flags 1 loops, 0 plays once), a pause, then the page.
// show_briefing_1 has no sound (has_sound false).
template <int N, int M>
void run_briefing(bool has_sound, int sound, int flags, const Line (&story)[N],
                  const Line (&controls)[M]) {
  const ScreenBackground background(kWaterPicture);
  background.show();
  if (has_sound) play_sound(sound, flags);
  Sleep(500);
  draw_lines(story);
  text_page(controls);
  wait_for_space(0);
  stop_all_sounds();
}

}  // namespace

void StoryScreens::show_intro(int title_music, int siren, int take_cover, int explosion) {
  const ScreenBackground background(kWaterPicture);
  background.show();
  play_sound(title_music, 1);
  Sleep(3000);
  draw_line("Tidemarrow", 235, 160, COLOUR_RED);
  flip_display();
  Sleep(3000);
  draw_line("A Tidemarrow team production", 167, 180, COLOUR_TEAL);
  flip_display();
  Sleep(3000);

  // Page 1. The first wait listens from the start (reference 0): the intro
  // has taken nine seconds by now.
  background.show();
  text_page({
      {"It is a beautiful day off the coast of Hawaii here in December of 1941.", 20, 100,
       COLOUR_TEAL},
      {"The sun is shining and the seagulls are singing.", 20, 120, COLOUR_TEAL},
      kContinue,
  });
  wait_for_space(0);

  // Pages 2 to 5 listen 400 ms after they are presented, so that a SPACE
  // still held from the page before does not skip them.
  background.show();
  text_page({{"You are minding your own business, mopping the deck of the USS Microship.", 20, 100,
              COLOUR_TEAL}});
  Sleep(2000);
  play_sound(take_cover, 0);
  text_page({{"Suddenly...", 20, 120, COLOUR_TEAL}, kContinue});
  wait_for_space(get_clock());

  background.show();
  play_sound(explosion, 0);
  text_page({
      {"You are knocked off your feet as the entire ship shakes and rattles", 20, 100, COLOUR_TEAL},
      {"as if there was an earthquake.", 20, 120, COLOUR_TEAL},
      kContinue,
  });
  wait_for_space(get_clock());

  background.show();
  play_sound(siren, 0);
  text_page({
      {"The siren begins to sound as the entire fleet struggles to man their battle stations.", 20,
       100, COLOUR_TEAL},
      {"More than half of your crewmates have been knocked overboard.", 20, 120, COLOUR_TEAL},
      kContinue,
  });
  wait_for_space(get_clock());

  background.show();
  text_page({
      {"You are now in first command of the USS Microship.", 20, 100, COLOUR_TEAL},
      {"You must direct her to victory over the invading Japanese Navy. Good luck!", 20, 120,
       COLOUR_TEAL},
      kContinue,
  });
  wait_for_space(get_clock());

  // The title music has played under all five pages.
  stop_all_sounds();
}

void StoryScreens::show_briefing_1() {
  // The one silent briefing, and the only one without the turret.
  const Line story[] = {
      {"Get Ready!", 10, 10, COLOUR_WHITE},
      {"Level 1: Small submarines attack below the destroyer.", 20, 100, COLOUR_TEAL},
      {"The USS Microship must time the release of her depth charges so that they will", 20, 120,
       COLOUR_TEAL},
      {"strike the enemy submarines. If 3 submarines pass by unsunk, the player loses", 20, 140,
       COLOUR_TEAL},
      {"and must try again. If at least 10 submarines are destroyed, then you have", 20, 160,
       COLOUR_TEAL},
      {"survived the first wave of attack from the Japanese.", 20, 180, COLOUR_TEAL},
  };
  const Line controls[] = {
      kControlsHeading,
      {kMoveLeft, 20, 280, COLOUR_WHITE},
      {kMoveRight, 20, 300, COLOUR_WHITE},
      {kDropCharge, 20, 320, COLOUR_WHITE},
      kBegin,
  };
  run_briefing(false, 0, 0, story, controls);
}

void StoryScreens::show_briefing_2(int call) {
  const Line story[] = {
      kHeadingNext,
      {"Level 2: The Japanese send Hayate Hurricane Fighterplanes on a reconnaissance mission.", 20,
       100, COLOUR_TEAL},
      {"You must aim and destroy at least 10 of these planes before 5 pass by overhead.", 20, 120,
       COLOUR_TEAL},
      {"Remember, it takes 2 shots to take down these fighterplanes.", 20, 140, COLOUR_TEAL},
      {"Don't forget, if you take enough damage, your ship will be sunk.", 20, 160, COLOUR_TEAL},
  };
  // Planes only: the turret, no depth charges.
  const Line controls[] = {
      kControlsHeading,
      {kMoveLeft, 20, 280, COLOUR_WHITE},
      {kMoveRight, 20, 300, COLOUR_WHITE},
      {kFireShell, 20, 320, COLOUR_WHITE},
      {kAim, 20, 340, COLOUR_WHITE},
      kBegin,
  };
  run_briefing(true, call, 0, story, controls);
}

void StoryScreens::show_briefing_3(int call) {
  const Line story[] = {
      kHeadingNext,
      {"Level 3: The third wave of Japanese attack mixes both submarines and fighterplanes.", 20,
       100, COLOUR_TEAL},
      {"You must be quick and decisive because ammo is limited. If 5 enemies get by without", 20,
       120, COLOUR_TEAL},
      {"being destroyed, you lose. You must destroy at least 15 enemy units inorder for the", 20,
       140, COLOUR_TEAL},
      {"Japanese to fall back.", 20, 160, COLOUR_TEAL},
  };
  run_briefing(true, call, 0, story, kAllControls);
}

void StoryScreens::show_briefing_4(int call) {
  const Line story[] = {
      kHeadingNext,
      {"Level 4: The fourth wave of attack is similar to the third, except this time there", 20,
       100, COLOUR_TEAL},
      {"are many more enemy units on the way. You must destroy at least 20 enemy units out", 20,
       120, COLOUR_TEAL},
      {" of the 25 units.", 20, 140, COLOUR_TEAL},  // kept quirk: the leading space
  };
  run_briefing(true, call, 0, story, kAllControls);
}

void StoryScreens::show_briefing_5(int call) {
  const Line story[] = {
      kHeadingNext,
      {"Level 5: USS Microship still stands! Beware of the Kamikaze fighters, however.", 20, 100,
       COLOUR_TEAL},
      {"The Japanese have decided to go all out to try to destroy your ship. You must", 20, 120,
       COLOUR_TEAL},
      {"wipe out all of the enemy units inorder to save the harbor.", 20, 140, COLOUR_TEAL},
  };
  run_briefing(true, call, 0, story, kAllControls);
}

void StoryScreens::show_victory(int music) {
  const Line lines[] = {
      {"CONGRATULATIONS! YOU HAVE DESTROYED THE EVIL POWER!", 20, 100, COLOUR_RED},
      {"The USS Microship still stands!", 20, 120, COLOUR_WHITE},
  };
  const Line prompt[] = {kContinue};
  // The level-1 music, looped until SPACE.
  run_briefing(true, music, 1, lines, prompt);
}
