// Two bitmap fonts drawn in code: a blocky 5 x 7 capital font for the big
// "GAME OVER" and a 3 x 5 digit font for hull and tower numbers.
#pragma once

#include <string>

#include "tools/assets/canvas.h"

namespace assets {

// One glyph cell of the block font: 7 rows of 5 columns, '#' for a block.
// Returns null for characters the font does not hold (a space is empty).
const char* const* block_glyph(char c);

// Width in pixels of `text` in the block font with blocks of `block` pixels
// and one block between letters.
int block_text_width(const std::string& text, int block);

// Calls plot(x, y) for the top-left corner of every block of `text` whose
// top-left corner is at (x, y).
template <typename Plot>
void for_each_block(const std::string& text, int x, int y, int block, Plot plot) {
  for (char ch : text) {
    if (const char* const* rows = block_glyph(ch)) {
      for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 5; ++c)
          if (rows[r][c] == '#') plot(x + c * block, y + r * block);
    }
    x += 6 * block;
  }
}

// Draws digits (and '-') in the 3 x 5 font through a pen, one dot per pixel of
// the glyph, with the top-left of the first glyph at local (x, y).
void draw_small_digits(Pen& pen, const std::string& text, double x, double y, Colour c);

}  // namespace assets
