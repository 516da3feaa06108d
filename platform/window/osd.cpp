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
  notice_ = Cached{};
  panel_ = Cached{};
  font_.reset();
  font_bytes_.clear();
  font_pixels_ = 0;
  if (ttf_started_) TTF_Quit();
  ttf_started_ = false;
}

bool Osd::use_font(int pixels) {
  if (font_ && font_pixels_ == pixels) return true;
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
    const int pad = std::max(4, pixels / 2);
    const int drop = std::max(1, pixels / 12);
    SdlSurfacePtr panel(SDL_CreateRGBSurfaceWithFormat(
        0, face->w + 2 * pad + drop, face->h + 2 * pad + drop, 32, SDL_PIXELFORMAT_ARGB8888));
    if (panel) {
      SDL_FillRect(panel.get(), nullptr, SDL_MapRGBA(panel->format, 0, 0, 0, 150));
      SDL_SetSurfaceBlendMode(shadow.get(), SDL_BLENDMODE_BLEND);
      SDL_SetSurfaceBlendMode(face.get(), SDL_BLENDMODE_BLEND);
      SDL_Rect at{pad + drop, pad + drop, 0, 0};
      SDL_BlitSurface(shadow.get(), nullptr, panel.get(), &at);
      at = SDL_Rect{pad, pad, 0, 0};
      SDL_BlitSurface(face.get(), nullptr, panel.get(), &at);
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

}  // namespace platform
