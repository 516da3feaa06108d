// The window's on-screen display (see osd.h).
#include "platform/window/osd.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <utility>

#include "platform/files/data_names.h"
#include "platform/files/files.h"

namespace platform {
namespace {

// The font the game draws its own text with.
constexpr const char* kFontFile = data_names::kFont;

}  // namespace

Osd::~Osd() {
  close();
}

void Osd::close() {
  // The order matters from here on: the font goes before the bytes it reads from and before
  // TTF_Quit. font_missing_ is kept, so a display that failed to get its font does not try again
  // after a close.
  notice_ = Cached{};
  panel_ = Cached{};
  menu_ = Cached{};
  font_.reset();
  font_bytes_.clear();
  font_pixels_ = 0;
  if (ttf_started_) TTF_Quit();
  ttf_started_ = false;
}

bool Osd::use_font(int pixels) {
  // One size is open at a time. Notice, panel and menu differ in size, so going from one to
  // another reopens the font, which the cached surfaces keep rare.
  if (font_ && font_pixels_ == pixels) return true;
  // A failure is remembered, so a missing font does not cost a file read on every frame.
  if (font_missing_) return false;
  if (!ttf_started_) {
    if (TTF_Init() != 0) {
      font_missing_ = true;
      return false;
    }
    ttf_started_ = true;
  }
  font_.reset();
  // Through the game's file reader: a regular file of at most kMaxFontBytes.
  if (font_bytes_.empty() && read_file(kFontFile, kMaxFontBytes, font_bytes_) != ReadStatus::ok) {
    font_missing_ = true;
    return false;
  }
  // The 1 has the font close the SDL_RWops with itself, but the memory stays with font_bytes_,
  // which must not change while the font is open.
  font_.reset(TTF_OpenFontRW(
      SDL_RWFromConstMem(font_bytes_.data(), static_cast<int>(font_bytes_.size())), 1, pixels));
  if (!font_) {
    // Without the font the game has no text either; the display stays empty.
    font_missing_ = true;
    return false;
  }
  font_pixels_ = pixels;
  return true;
}

SDL_Surface* Osd::panel_for(Cached& cache, const std::string& text, int pixels, bool centred) {
  // The surface is part of the test: after a failed drawing the text and size are already stored,
  // yet the next call tries again.
  if (cache.surface && cache.text == text && cache.size == pixels) return cache.surface.get();
  cache.surface.reset();
  cache.text = text;
  cache.size = pixels;
  if (!use_font(pixels)) return nullptr;
  TTF_SetFontWrappedAlign(font_.get(), centred ? TTF_WRAPPED_ALIGN_CENTER : TTF_WRAPPED_ALIGN_LEFT);
  // Lines break at the text's own newlines only.
  const SdlSurfacePtr face(
      TTF_RenderUTF8_Blended_Wrapped(font_.get(), text.c_str(), {255, 255, 255, 255}, 0));
  const SdlSurfacePtr shadow(
      TTF_RenderUTF8_Blended_Wrapped(font_.get(), text.c_str(), {0, 0, 0, 255}, 0));
  if (face && shadow) {
    // At 20 pixels the pad is 10 and the shadow's drop 1, so a 200 x 24 text gets a panel of 221 x
    // 45.
    const int pad = std::max(4, pixels / 2);
    const int drop = std::max(1, pixels / 12);
    SdlSurfacePtr panel(SDL_CreateRGBSurfaceWithFormat(
        0, face->w + 2 * pad + drop, face->h + 2 * pad + drop, 32, SDL_PIXELFORMAT_ARGB8888));
    if (panel) {
      SDL_FillRect(panel.get(), nullptr, SDL_MapRGBA(panel->format, 0, 0, 0, 150));
      SDL_SetSurfaceBlendMode(shadow.get(), SDL_BLENDMODE_BLEND);
      SDL_SetSurfaceBlendMode(face.get(), SDL_BLENDMODE_BLEND);
      // The shadow goes first, moved right and down by the drop, so that the white text lies over
      // it.
      SDL_Rect at{pad + drop, pad + drop, 0, 0};
      SDL_BlitSurface(shadow.get(), nullptr, panel.get(), &at);
      // Set anew because SDL_BlitSurface writes the clipped rectangle back into its destination.
      at = SDL_Rect{pad, pad, 0, 0};
      SDL_BlitSurface(face.get(), nullptr, panel.get(), &at);
      // The panel's own alpha takes effect when it is drawn on the window, letting the picture
      // show through.
      SDL_SetSurfaceBlendMode(panel.get(), SDL_BLENDMODE_BLEND);
      cache.surface = std::move(panel);
    }
  }
  return cache.surface.get();
}

SDL_Rect Osd::draw(SDL_Surface* target, const SDL_Rect& picture, const std::string& notice,
                   const std::string& panel) {
  SDL_Rect covered{0, 0, 0, 0};
  if (picture.w <= 0 || picture.h <= 0) return covered;
  auto add = [&](SDL_Rect r) {
    // A panel can be larger than a small picture, so only the part inside the picture is reported.
    SDL_IntersectRect(&r, &picture, &r);
    if (covered.w == 0) {
      covered = r;
    } else {
      SDL_UnionRect(&covered, &r, &covered);
    }
  };
  // About 20 pixels on the 480-line frame, in proportion at every size.
  const int notice_pixels = std::max(14, picture.h / 24);
  if (!notice.empty()) {
    if (SDL_Surface* s = panel_for(notice_, notice, notice_pixels, true)) {
      SDL_Rect at{picture.x + (picture.w - s->w) / 2, picture.y + picture.h / 24, s->w, s->h};
      SDL_BlitSurface(s, nullptr, target, &at);
      // Worked out again rather than taken from `at`, which the blit may have clipped.
      add(SDL_Rect{picture.x + (picture.w - s->w) / 2, picture.y + picture.h / 24, s->w, s->h});
    }
  }
  if (!panel.empty()) {
    const int panel_pixels = std::max(12, picture.h / 32);
    if (SDL_Surface* s = panel_for(panel_, panel, panel_pixels, false)) {
      SDL_Rect at{picture.x + (picture.w - s->w) / 2, picture.y + (picture.h - s->h) / 2, s->w,
                  s->h};
      const SDL_Rect where = at;
      SDL_BlitSurface(s, nullptr, target, &at);
      add(where);
    }
  }
  return covered;
}

SDL_Surface* Osd::menu_panel(const Menu& menu, int pixels) {
  // Keyed by everything drawn: rebuilt only when the menu changes.
  std::string key = menu.title + '\n' + menu.note + '\n' + std::to_string(menu.selected);
  // The tab and newlines keep the parts apart, so text moving from a label to its value still
  // changes the key.
  for (const auto& [label, value] : menu.rows) key += '\n' + label + '\t' + value;
  if (menu_.surface && menu_.text == key && menu_.size == pixels) return menu_.surface.get();
  menu_.surface.reset();
  menu_.text = key;
  menu_.size = pixels;
  // The row places belong to the surface and are rebuilt with it; a cache hit returns before this
  // and keeps both.
  menu_rows_.clear();
  if (!use_font(pixels)) return nullptr;
  const SDL_Color white{255, 255, 255, 255}, black{0, 0, 0, 255}, soft{200, 210, 225, 255};
  auto render = [&](const std::string& text, SDL_Color colour) {
    // Empty text gives no surface, and `put` then draws nothing.
    return SdlSurfacePtr(text.empty() ? nullptr
                                      : TTF_RenderUTF8_Blended(font_.get(), text.c_str(), colour));
  };
  const int pad = std::max(4, pixels / 2);
  const int drop = std::max(1, pixels / 12);
  const int line = TTF_FontLineSkip(font_.get()) + pixels / 4;
  const int gap = pixels * 2;
  // The widest label and value set the columns.
  int label_w = 0, value_w = 0, title_w = 0, note_w = 0;
  for (const auto& [label, value] : menu.rows) {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font_.get(), label.c_str(), &w, &h) == 0) label_w = std::max(label_w, w);
    if (!value.empty() && TTF_SizeUTF8(font_.get(), value.c_str(), &w, &h) == 0)
      value_w = std::max(value_w, w);
  }
  int h = 0;
  TTF_SizeUTF8(font_.get(), menu.title.c_str(), &title_w, &h);
  if (!menu.note.empty()) TTF_SizeUTF8(font_.get(), menu.note.c_str(), &note_w, &h);
  // The value column and its gap count only when some row has a value. At 17 pixels, a label of
  // 100 and a value of 60 need 100 + 34 + 60 = 194, and the minimum of 12 * 17 makes it 204.
  const int inner_w =
      std::max({label_w + (value_w ? gap + value_w : 0), title_w, note_w, pixels * 12});
  const int rows = static_cast<int>(menu.rows.size());
  // One line for the title and half a line beneath it, then the rows, then a line and a half for a
  // note. Three rows with a note at a line of 24 give 96 + 12 + 36 = 144.
  const int inner_h = line * (rows + 1) + line / 2 + (menu.note.empty() ? 0 : line + line / 2);
  SdlSurfacePtr panel(SDL_CreateRGBSurfaceWithFormat(
      0, inner_w + 2 * pad + drop, inner_h + 2 * pad + drop, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!panel) return nullptr;
  SDL_FillRect(panel.get(), nullptr, SDL_MapRGBA(panel->format, 0, 0, 0, 190));
  // White with a shadow, as every notice.
  auto put = [&](const std::string& text, int x, int y, SDL_Color colour) {
    SdlSurfacePtr shadow = render(text, black), face = render(text, colour);
    if (!shadow || !face) return;
    SDL_SetSurfaceBlendMode(shadow.get(), SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceBlendMode(face.get(), SDL_BLENDMODE_BLEND);
    SDL_Rect at{x + drop, y + drop, 0, 0};
    SDL_BlitSurface(shadow.get(), nullptr, panel.get(), &at);
    at = SDL_Rect{x, y, 0, 0};
    SDL_BlitSurface(face.get(), nullptr, panel.get(), &at);
  };
  put(menu.title, pad + (inner_w - title_w) / 2, pad, white);
  int y = pad + line + line / 2;
  for (int r = 0; r < rows; ++r, y += line) {
    // Each band is exactly one line high, so neighbours touch and the pointer finds no gap between
    // rows.
    const SDL_Rect band{pad / 2, y - pixels / 8, inner_w + pad, line};
    if (r == menu.selected) {
      // The chosen row: a deep blue band, which white text stands out on.
      SDL_FillRect(panel.get(), &band, SDL_MapRGBA(panel->format, 20, 70, 150, 255));
    }
    // Added for every row in order, chosen or not: the index in this list is the row's number.
    menu_rows_.push_back(band);
    const auto& [label, value] = menu.rows[static_cast<size_t>(r)];
    put(label, pad, y, white);
    if (!value.empty()) {
      // Each value is measured by itself so that it ends at the right edge of the column.
      int w = 0;
      TTF_SizeUTF8(font_.get(), value.c_str(), &w, &h);
      put(value, pad + inner_w - w, y, r == menu.selected ? white : soft);
    }
  }
  if (!menu.note.empty()) put(menu.note, pad, y + line / 2, soft);
  SDL_SetSurfaceBlendMode(panel.get(), SDL_BLENDMODE_BLEND);
  menu_.surface = std::move(panel);
  return menu_.surface.get();
}

SDL_Rect Osd::draw_menu(SDL_Surface* target, const SDL_Rect& picture, const Menu& menu,
                        std::vector<SDL_Rect>& row_areas) {
  // Cleared before the early returns, so nothing can be pointed at when no menu is drawn.
  row_areas.clear();
  if (picture.w <= 0 || picture.h <= 0) return SDL_Rect{0, 0, 0, 0};
  // About 17 pixels on the 480-line frame, in proportion at every size.
  const int pixels = std::max(12, picture.h / 28);
  SDL_Surface* s = menu_panel(menu, pixels);
  if (!s) return SDL_Rect{0, 0, 0, 0};
  SDL_Rect at{picture.x + (picture.w - s->w) / 2, picture.y + (picture.h - s->h) / 2, s->w, s->h};
  // Copied before the blit, which may clip `at`; the row areas need the panel's true corner.
  const SDL_Rect where = at;
  SDL_BlitSurface(s, nullptr, target, &at);
  for (SDL_Rect row : menu_rows_) {
    // The cached places are relative to the panel, so a picture that only moves needs no new
    // panel.
    row.x += where.x;
    row.y += where.y;
    row_areas.push_back(row);
  }
  return where;
}

}  // namespace platform
