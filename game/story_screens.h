// The story intro, the five briefings and the victory screen.
#pragma once

#include <cstdint>

#include "engine/display/pixel_image.h"

class StoryScreens {
 public:
  void show_intro(int title_music, int siren, int take_cover, int explosion);
  void show_briefing_1();
  void show_briefing_2(int call);
  void show_briefing_3(int call);
  void show_briefing_4(int call);
  void show_briefing_5(int call);
  void show_victory(int music);
};

extern StoryScreens story_screens;

// Steps shared by the story screens and the high-score table.

// A screen's own 640 x 480 background, filled from a picture file through
// scratch_bitmap and freed when the screen ends. A picture that could not be
// read leaves the image not loaded: it then draws nothing (black).
class ScreenBackground {
 public:
  explicit ScreenBackground(const char* file);
  ~ScreenBackground();
  ScreenBackground(const ScreenBackground&) = delete;
  ScreenBackground& operator=(const ScreenBackground&) = delete;

  // Draws the picture opaque onto the back surface (locks and unlocks it).
  void draw() const;
  // Clears both surfaces, draws the picture and presents it.
  void show() const;

 private:
  PixelImage image_;
};

// Clears back_surface and primary_surface to 0.
void clear_both_surfaces();
// draw_text onto back_surface.
void draw_line(const char* text, int x, int y, uint32_t colour);
// Whether a key wait whose reference time is `reference` listens yet:
// get_clock() - reference >= 400, as an unsigned 32-bit difference.
bool key_wait_over(uint32_t reference);
// Polls read_keyboard() until SPACE is down and key_wait_over(reference).
void wait_for_space(uint32_t reference);
