// Text drawn onto surfaces, and the optional error log.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/display/display.h"

// Colours are Windows colour values 0x00BBGGRR.
int draw_text(const char* text, int x, int y, uint32_t colour, Surface* surface);
int draw_text_indexed(const char* text, int x, int y, int index, Surface* surface);
int write_error_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
int open_error_log(const char* path, FILE* stream);
int close_error_log();
// Releases the font (called at shutdown; drawing loads it again on demand).
void shutdown_text();
// Where the font file is looked for, opened on the first draw after the call;
// "fonts/LiberationSans-Regular.ttf" (relative to the working directory)
// until set.
void set_font_path(const std::string& path);
// The width and height in pixels that draw_text gives `text`; 1 when
// measured, 0 when the font cannot be opened.
int measure_text(const char* text, int* width, int* height);
