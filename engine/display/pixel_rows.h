// The rows of a transparent draw of a 16-bit pixel image: `count` pixels of
// `source` over `dest` (byte pointers to 16-bit aligned pixels, as the back
// surface's rows are), pixel value 0 left out. Two ways to the same result:
// a select per pixel, which the compiler turns into vector blends where the
// target has them, and four pixels to a 64-bit word, for WebAssembly without
// vector instructions, where the select stays one pixel at a time (the
// page's build).
#pragma once

#include <cstdint>

void draw_keyed_row16(uint8_t* dest, const uint8_t* source, int64_t count);
void draw_keyed_row16_words(uint8_t* dest, const uint8_t* source, int64_t count);
