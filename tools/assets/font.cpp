// Glyph tables of the block font and the small digit font.
#include "tools/assets/font.h"

namespace assets {

namespace {

// Readers index rows[r][c] straight into these strings, so a new glyph needs all 7 rows, each 5
// characters long.
struct BlockGlyph {
  char ch;
  const char* rows[7];
};

// Only the letters the pictures need.
const BlockGlyph BLOCK_GLYPHS[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'V', {"#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."}},
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
};

// The first index is the digit's own value, and entry 10 is the minus sign.
const char* const SMALL_DIGITS[11][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
    {"###", "..#", "###", "#..", "###"}, {"###", "..#", "###", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", ".#.", ".#.", ".#."},
    {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"},
    {"...", "...", "###", "...", "..."},
};

}  // namespace

// The pointer returned leads into the static table, so it stays valid and must not be freed.
// Lower-case letters find no match.
const char* const* block_glyph(char c) {
  for (const BlockGlyph& g : BLOCK_GLYPHS)
    if (g.ch == c) return g.rows;
  return nullptr;
}

int block_text_width(const std::string& text, int block) {
  // Without this, empty text would come out as minus one block.
  if (text.empty()) return 0;
  // Each letter advances 6 blocks, and the gap after the last is taken off: 9 letters at block 4
  // give 216 - 4 = 212.
  return static_cast<int>(text.size()) * 6 * block - block;
}

void draw_small_digits(Pen& pen, const std::string& text, double x, double y, Colour c) {
  for (char ch : text) {
    const int index = ch == '-' ? 10 : ch - '0';
    if (index >= 0 && index <= 10) {
      // The 0.5 offsets put each dot at the middle of its cell.
      for (int r = 0; r < 5; ++r)
        for (int col = 0; col < 3; ++col)
          if (SMALL_DIGITS[index][r][col] == '#') pen.dot({x + col + 0.5, y + r + 0.5}, c);
    }
    // Three columns plus a gap. Characters without a glyph advance too, so a space leaves a blank
    // cell.
    x += 4;
  }
}

}  // namespace assets
