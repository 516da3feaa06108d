// Text drawn onto the engine's surfaces with a 13-pixel sans-serif font, in
// crisp pixels of exactly the given colour on a transparent background; and
// the optional error log.
#include "engine/display/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "engine/display/surface.h"
#include "platform/files/data_names.h"
#include "platform/files/files.h"
#include "platform/window/sdl_owners.h"

namespace {

constexpr int kFontPixels = 13;

std::string font_path = platform::data_names::kFont;
std::string font_bytes;     // the font file, read from while the font is open
platform::TtfFontPtr font;  // closed before the file it reads from goes
bool ttf_started = false;
bool font_failure_reported = false;  // one line on stderr per path that fails

// The cached font, opened on first use; null when it cannot be opened.
TTF_Font* text_font() {
  if (font) return font.get();
  if (!ttf_started) {
    if (TTF_Init() != 0) {
      if (!font_failure_reported) {
        std::fprintf(stderr, "tidemarrow: cannot start the font renderer: %s\n", TTF_GetError());
        font_failure_reported = true;
      }
      return nullptr;
    }
    ttf_started = true;
  }
  // Through the game's file reader: a regular file of at most kMaxFontBytes
  // (a named pipe in its place would never end).
  if (platform::read_file(font_path, platform::kMaxFontBytes, font_bytes) ==
      platform::ReadStatus::ok) {
    font.reset(
        TTF_OpenFontRW(SDL_RWFromConstMem(font_bytes.data(), static_cast<int>(font_bytes.size())),
                       1, kFontPixels));
  }
  if (!font) {
    if (!font_failure_reported) {
      std::fprintf(stderr, "tidemarrow: cannot open the font %s; text is not drawn\n",
                   font_path.c_str());
      font_failure_reported = true;
    }
    return nullptr;
  }
  // Hinted for one-bit rendering: glyph stems land on whole pixels.
  TTF_SetFontHinting(font.get(), TTF_HINTING_MONO);
  return font.get();
}

// The lines rendered lately, the latest first: the head-up display writes the
// same few every frame. Each holds the renderer's 8-bit ink of its text (the
// same whatever the colour); emptied whenever the font is closed.
struct RenderedLine {
  std::string text;
  platform::SdlSurfacePtr glyphs;
};
constexpr size_t kRenderedLines = 16;
std::vector<RenderedLine> rendered_lines;

// The ink of `text` in font `f`, rendered now or lately; null when nothing in
// it is renderable.
const SDL_Surface* line_ink(TTF_Font* f, const char* text) {
  auto kept = std::find_if(rendered_lines.begin(), rendered_lines.end(),
                           [text](const RenderedLine& line) { return line.text == text; });
  if (kept != rendered_lines.end()) {
    std::rotate(rendered_lines.begin(), kept, kept + 1);
  } else {
    // The renderer takes Latin-1, the game's single-byte characters. Its
    // 8-bit result holds 0 for background and 1 for ink; the colour given
    // here only serves the renderer's palette.
    platform::SdlSurfacePtr glyphs(TTF_RenderText_Solid(f, text, SDL_Color{255, 255, 255, 255}));
    if (!glyphs) return nullptr;
    if (rendered_lines.size() == kRenderedLines) rendered_lines.pop_back();
    rendered_lines.insert(rendered_lines.begin(), RenderedLine{text, std::move(glyphs)});
  }
  return rendered_lines.front().glyphs.get();
}

// Colour value 0x00BBGGRR to a 16-bit pixel of the running display's packing.
uint16_t colour_pixel(uint32_t colour) {
  return pack_rgb(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

// Writes `pixel` wherever the rendered line has ink (index other than 0, the
// background), with the line's top-left corner at (x, y). Cut at the
// surface's edges only: text ignores the surface's clip list.
void copy_ink(const SDL_Surface* glyphs, int x, int y, uint16_t pixel, Surface* surface) {
  const int64_t width = surface_width(surface);
  const int64_t height = surface_height(surface);
  const int64_t first_col = std::max<int64_t>(0, -int64_t{x});
  const int64_t end_col = std::min<int64_t>(glyphs->w, width - x);
  const int64_t first_row = std::max<int64_t>(0, -int64_t{y});
  const int64_t end_row = std::min<int64_t>(glyphs->h, height - y);
  if (first_col >= end_col || first_row >= end_row) return;

  const auto* source = static_cast<const uint8_t*>(glyphs->pixels);
  uint8_t* destination = surface_pixels(surface);
  const int pitch = surface_pitch(surface);
  for (int64_t row = first_row; row < end_row; ++row) {
    const uint8_t* ink = source + row * glyphs->pitch;
    auto* out = reinterpret_cast<uint16_t*>(destination + (y + row) * pitch) + x;
    for (int64_t col = first_col; col < end_col; ++col) {
      if (ink[col] != 0) out[col] = pixel;
    }
  }
}

FILE* error_log = nullptr;
bool error_log_owned = false;  // opened here from a path, so closed here too
// A log opened from a path is written, as every file the game writes, to a
// fresh file that takes the path's name whole when the log is closed.
platform::NewFile error_log_file;

}  // namespace

void set_font_path(const std::string& path) {
  if (path == font_path) return;
  rendered_lines.clear();
  font.reset();
  font_bytes.clear();
  font_path = path;
  font_failure_reported = false;
}

void shutdown_text() {
  rendered_lines.clear();
  font.reset();
  font_bytes.clear();
  if (ttf_started) {
    TTF_Quit();
    ttf_started = false;
  }
}

int measure_text(const char* text, int* width, int* height) {
  if (!text || !width || !height) return 0;
  TTF_Font* f = text_font();
  if (!f) return 0;
  return TTF_SizeText(f, text, width, height) == 0 ? 1 : 0;
}

// The whole line is rendered at once, top-left at (x, y); nothing measures or
// wraps it. Returns 0, drawing nothing, when the font cannot be opened (where
// the original failed to get the surface's device context).
int draw_text(const char* text, int x, int y, uint32_t colour, Surface* surface) {
  if (!text || !surface || !surface->sdl) return 0;
  TTF_Font* f = text_font();
  if (!f) return 0;
  if (text[0] == '\0') return 1;  // nothing to write

  // The pixel written is the colour, packed as the display packs it.
  const SDL_Surface* glyphs = line_ink(f, text);
  if (!glyphs) return 1;  // nothing renderable (e.g. no glyph has width)
  copy_ink(glyphs, x, y, colour_pixel(colour), surface);
  return 1;
}

// As draw_text, the colour being palette entry `index` (0..255; anything else
// is refused with 0).
int draw_text_indexed(const char* text, int x, int y, int index, Surface* surface) {
  if (index < 0 || index > 255) return 0;
  const PaletteEntry& entry = palette_entries[index];
  const uint32_t colour =
      uint32_t{entry.red} | uint32_t{entry.green} << 8 | uint32_t{entry.blue} << 16;
  return draw_text(text, x, y, colour, surface);
}

// Messages are formatted into 80 bytes: a longer one is cut to its first 79
// characters. The result is written verbatim and flushed.
int write_error_log(const char* format, ...) {
  if (!format || !error_log) return 0;
  char buffer[80];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  std::fputs(buffer, error_log);
  std::fflush(error_log);
  return 1;
}

// A passed stream is used as it is and stays the caller's: close_error_log
// leaves it open. Otherwise the file at `path` is started afresh (a new file
// that takes the name at close_error_log) and kept open for appending. A log
// already open is closed first.
int open_error_log(const char* path, FILE* stream) {
  if (error_log) close_error_log();
  if (stream) {
    error_log = stream;
    error_log_owned = false;
  } else {
    if (!path) return 0;
    std::string error;
    if (!platform::begin_file(path, error_log_file, error)) return 0;
    error_log = error_log_file.file;
    error_log_owned = true;
  }

  // Time stamp: the 24-character date text ("Sat Dec 14 10:03:55 2002\n")
  // with the milliseconds put in after the seconds.
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis = static_cast<unsigned short>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  const std::tm local = platform::local_time(seconds);
  // "%a %b %e %H:%M:%S %Y\n", the day of the month written out, as not every
  // C library's strftime knows %e.
  char weekday_month[16] = "", time_year[32] = "";
  std::strftime(weekday_month, sizeof weekday_month, "%a %b", &local);
  std::strftime(time_year, sizeof time_year, "%H:%M:%S %Y\n", &local);
  char date[64] = "";
  std::snprintf(date, sizeof date, "%s %2d %s", weekday_month, local.tm_mday, time_year);
  char stamp[96];
  std::snprintf(stamp, sizeof stamp, "%.19s.%hu, %s", date, millis,
                std::strlen(date) > 20 ? date + 20 : "");

  write_error_log("\nOpening Error Output File (%s) on %s\n", path ? path : "", stamp);
  return 1;
}

int close_error_log() {
  if (!error_log) return 0;
  write_error_log("\nClosing Error Output File.");
  if (error_log_owned) {
    std::string error;
    if (!platform::commit_file(error_log_file, error)) platform::abandon_file(error_log_file);
  }
  error_log = nullptr;
  error_log_owned = false;
  return 1;
}
