// Line drawing into locked surface memory (byte-addressed) and the text
// palette file.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/display/display.h"

// Points outside the locked back surface (byte columns 0..pitch-1, rows
// 0..screen_height-1) are skipped.
int draw_line(int x0, int y0, int x1, int y1, int colour, uint8_t* buffer, int pitch);
int load_palette_file(const char* path, PaletteEntry* table);
// Reads the 256 entries from an open text stream; load_palette_file's reading.
int load_palette_stream(std::FILE* file, PaletteEntry* table);
