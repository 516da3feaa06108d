// The window backend on SDL2: a window titled "Tidemarrow" showing the whole
// 640 x 480 frame scaled by a whole factor (nearest neighbour, letterboxed),
// the real millisecond clock with sleeping waits, the physical keyboard while
// the window has the focus, and the sound card.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/backend.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// SDL's scancodes onto the keyboard's scan codes the game indexes its
// snapshot by.
uint8_t scan_code(SDL_Scancode s) {
  switch (s) {
    case SDL_SCANCODE_ESCAPE: return 0x01;
    case SDL_SCANCODE_1: return 0x02;
    case SDL_SCANCODE_2: return 0x03;
    case SDL_SCANCODE_3: return 0x04;
    case SDL_SCANCODE_4: return 0x05;
    case SDL_SCANCODE_5: return 0x06;
    case SDL_SCANCODE_6: return 0x07;
    case SDL_SCANCODE_7: return 0x08;
    case SDL_SCANCODE_8: return 0x09;
    case SDL_SCANCODE_9: return 0x0A;
    case SDL_SCANCODE_0: return 0x0B;
    case SDL_SCANCODE_MINUS: return 0x0C;
    case SDL_SCANCODE_EQUALS: return 0x0D;
    case SDL_SCANCODE_BACKSPACE: return 0x0E;
    case SDL_SCANCODE_TAB: return 0x0F;
    case SDL_SCANCODE_Q: return 0x10;
    case SDL_SCANCODE_W: return 0x11;
    case SDL_SCANCODE_E: return 0x12;
    case SDL_SCANCODE_R: return 0x13;
    case SDL_SCANCODE_T: return 0x14;
    case SDL_SCANCODE_Y: return 0x15;
    case SDL_SCANCODE_U: return 0x16;
    case SDL_SCANCODE_I: return 0x17;
    case SDL_SCANCODE_O: return 0x18;
    case SDL_SCANCODE_P: return 0x19;
    case SDL_SCANCODE_LEFTBRACKET: return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET: return 0x1B;
    case SDL_SCANCODE_RETURN: return 0x1C;
    case SDL_SCANCODE_LCTRL: return 0x1D;
    case SDL_SCANCODE_A: return 0x1E;
    case SDL_SCANCODE_S: return 0x1F;
    case SDL_SCANCODE_D: return 0x20;
    case SDL_SCANCODE_F: return 0x21;
    case SDL_SCANCODE_G: return 0x22;
    case SDL_SCANCODE_H: return 0x23;
    case SDL_SCANCODE_J: return 0x24;
    case SDL_SCANCODE_K: return 0x25;
    case SDL_SCANCODE_L: return 0x26;
    case SDL_SCANCODE_SEMICOLON: return 0x27;
    case SDL_SCANCODE_APOSTROPHE: return 0x28;
    case SDL_SCANCODE_GRAVE: return 0x29;
    case SDL_SCANCODE_LSHIFT: return 0x2A;
    case SDL_SCANCODE_BACKSLASH: return 0x2B;
    case SDL_SCANCODE_Z: return 0x2C;
    case SDL_SCANCODE_X: return 0x2D;
    case SDL_SCANCODE_C: return 0x2E;
    case SDL_SCANCODE_V: return 0x2F;
    case SDL_SCANCODE_B: return 0x30;
    case SDL_SCANCODE_N: return 0x31;
    case SDL_SCANCODE_M: return 0x32;
    case SDL_SCANCODE_COMMA: return 0x33;
    case SDL_SCANCODE_PERIOD: return 0x34;
    case SDL_SCANCODE_SLASH: return 0x35;
    case SDL_SCANCODE_RSHIFT: return 0x36;
    case SDL_SCANCODE_KP_MULTIPLY: return 0x37;
    case SDL_SCANCODE_LALT: return 0x38;
    case SDL_SCANCODE_SPACE: return 0x39;
    case SDL_SCANCODE_CAPSLOCK: return 0x3A;
    case SDL_SCANCODE_F1: return 0x3B;
    case SDL_SCANCODE_F2: return 0x3C;
    case SDL_SCANCODE_F3: return 0x3D;
    case SDL_SCANCODE_F4: return 0x3E;
    case SDL_SCANCODE_F5: return 0x3F;
    case SDL_SCANCODE_F6: return 0x40;
    case SDL_SCANCODE_F7: return 0x41;
    case SDL_SCANCODE_F8: return 0x42;
    case SDL_SCANCODE_F9: return 0x43;
    case SDL_SCANCODE_F10: return 0x44;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 0x45;
    case SDL_SCANCODE_SCROLLLOCK: return 0x46;
    case SDL_SCANCODE_KP_7: return 0x47;
    case SDL_SCANCODE_KP_8: return 0x48;
    case SDL_SCANCODE_KP_9: return 0x49;
    case SDL_SCANCODE_KP_MINUS: return 0x4A;
    case SDL_SCANCODE_KP_4: return 0x4B;
    case SDL_SCANCODE_KP_5: return 0x4C;
    case SDL_SCANCODE_KP_6: return 0x4D;
    case SDL_SCANCODE_KP_PLUS: return 0x4E;
    case SDL_SCANCODE_KP_1: return 0x4F;
    case SDL_SCANCODE_KP_2: return 0x50;
    case SDL_SCANCODE_KP_3: return 0x51;
    case SDL_SCANCODE_KP_0: return 0x52;
    case SDL_SCANCODE_KP_PERIOD: return 0x53;
    case SDL_SCANCODE_F11: return 0x57;
    case SDL_SCANCODE_F12: return 0x58;
    case SDL_SCANCODE_KP_ENTER: return 0x9C;
    case SDL_SCANCODE_RCTRL: return 0x9D;
    case SDL_SCANCODE_KP_DIVIDE: return 0xB5;
    case SDL_SCANCODE_PRINTSCREEN: return 0xB7;
    case SDL_SCANCODE_RALT: return 0xB8;
    case SDL_SCANCODE_PAUSE: return 0xC5;
    case SDL_SCANCODE_HOME: return 0xC7;
    case SDL_SCANCODE_UP: return 0xC8;
    case SDL_SCANCODE_PAGEUP: return 0xC9;
    case SDL_SCANCODE_LEFT: return 0xCB;
    case SDL_SCANCODE_RIGHT: return 0xCD;
    case SDL_SCANCODE_END: return 0xCF;
    case SDL_SCANCODE_DOWN: return 0xD0;
    case SDL_SCANCODE_PAGEDOWN: return 0xD1;
    case SDL_SCANCODE_INSERT: return 0xD2;
    case SDL_SCANCODE_DELETE: return 0xD3;
    case SDL_SCANCODE_LGUI: return 0xDB;
    case SDL_SCANCODE_RGUI: return 0xDC;
    case SDL_SCANCODE_APPLICATION: return 0xDD;
    default: return 0;
  }
}

// Keys the platform keeps for itself: the game never sees them.
bool reserved(SDL_Scancode s) {
  return s == SDL_SCANCODE_M || s == SDL_SCANCODE_F11 || s == SDL_SCANCODE_F12;
}

class WindowBackend final : public Backend {
 public:
  bool open(const Options& options) override {
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_APP_NAME, "Tidemarrow");
    // The frame is converted and scaled here in one pass; presenting it
    // through a GL texture only costs more, above all on software GL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      std::fprintf(stderr,
                   "tidemarrow: cannot open a window (%s); is a display attached? "
                   "Try --headless.\n",
                   SDL_GetError());
      return false;
    }
    scale_ = options.scale > 0 ? options.scale : default_scale();
    window_ = SDL_CreateWindow("Tidemarrow", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               640 * scale_, 480 * scale_, SDL_WINDOW_RESIZABLE);
    if (!window_) {
      std::fprintf(stderr, "tidemarrow: cannot open a window (%s). Try --headless.\n",
                   SDL_GetError());
      SDL_Quit();
      return false;
    }
    set_icon();
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 &&
        mode.refresh_rate > 0)
      refresh_ms_ = 1000 / mode.refresh_rate;
    if (options.fullscreen) toggle_fullscreen();
    focused_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
    surface_dirty_ = true;
    return true;
  }

  void close() override {
    close_audio();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
  }

  // GetTickCount: milliseconds since the machine started (the steady clock's
  // epoch), wrapping at 2^32.
  uint32_t ticks() override {
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - epoch_).count());
  }

  void sleep(uint32_t ms) override {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    idle_until(deadline);
  }

  // Sleeps to the very millisecond the tick count reaches start + ms: the
  // ticks are whole milliseconds of the same steady clock, so that instant is
  // known exactly and no spinning is needed.
  void wait_until(uint32_t start, uint32_t ms) override {
    pump();
    show();
    const auto now_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - epoch_).count();
    const uint32_t elapsed = static_cast<uint32_t>(now_ms) - start;
    if (elapsed >= ms) return;
    // The instant the tick count reaches start + ms.
    idle_until(epoch_ + std::chrono::milliseconds(now_ms + (ms - elapsed)));
    while (ticks() - start < ms) std::this_thread::sleep_for(std::chrono::microseconds(50));
  }

  void on_read_keys(bool polling) override {
    pump();
    show();
    // A screen polling for SPACE rests a little between reads.
    if (polling) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  void physical_keys(uint8_t state[256]) override {
    if (!focused_) return;
    for (int i = 0; i < 256; ++i) state[i] |= keys_[i];
  }

  void pump() override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
  }

  int open_audio() override {
    if (audio_) return audio_rate_;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;  // about 12 ms
    want.callback = [](void*, Uint8* stream, int len) {
      mix_audio(reinterpret_cast<int16_t*>(stream), len / 4);
    };
    SDL_AudioSpec have{};
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!audio_) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return 0;
    }
    audio_rate_ = have.freq;
    SDL_PauseAudioDevice(audio_, 0);
    return audio_rate_;
  }

  void close_audio() override {
    if (!audio_) return;
    SDL_CloseAudioDevice(audio_);
    audio_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  void lock_audio() override {
    if (audio_) SDL_LockAudioDevice(audio_);
  }
  void unlock_audio() override {
    if (audio_) SDL_UnlockAudioDevice(audio_);
  }

 private:
  int default_scale() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    int scale = 2;
    while (scale > 1 && (640 * scale > usable.w || 480 * scale > usable.h)) --scale;
    return scale;
  }

  void set_icon() {
    SDL_Surface* icon = SDL_LoadBMP("graphics/icon.bmp");
    if (!icon) return;
    SDL_SetColorKey(icon, SDL_TRUE, SDL_MapRGB(icon->format, 0, 0, 0));
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }

  void toggle_fullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    surface_dirty_ = true;
  }

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        queue_message(Message::close);
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            queue_message(Message::close);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            std::memset(keys_, 0, sizeof keys_);
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
          case SDL_WINDOWEVENT_EXPOSED:
            surface_dirty_ = true;
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        const SDL_Scancode s = e.key.keysym.scancode;
        if (down && !e.key.repeat) {
          if ((s == SDL_SCANCODE_RETURN || s == SDL_SCANCODE_KP_ENTER) &&
              (e.key.keysym.mod & KMOD_ALT)) {
            toggle_fullscreen();
            break;
          }
          if (s == SDL_SCANCODE_F11) toggle_fullscreen();
          if (s == SDL_SCANCODE_M) set_muted(!audio_muted());
        }
        if (reserved(s)) break;
        if (const uint8_t code = scan_code(s)) keys_[code] = down ? 0x80 : 0;
        break;
      }
      default:
        break;
    }
  }

  // Waits until `deadline`, handling events and showing new frames.
  void idle_until(Clock::time_point deadline) {
    for (;;) {
      pump();
      show();
      const auto now = Clock::now();
      if (now >= deadline) return;
      auto step = deadline - now;
      if (step > std::chrono::milliseconds(8)) step = std::chrono::milliseconds(8);
      std::this_thread::sleep_for(step);
    }
  }

  // Shows the visible surface when it changed, at most once per refresh.
  void show() {
    const auto now = Clock::now();
    if (!surface_dirty_ && now - last_show_ < std::chrono::milliseconds(refresh_ms_)) return;
    if (!take_visible_changed() && !surface_dirty_) return;
    int pitch = 0, w = 0, h = 0;
    const uint16_t* pixels = visible_pixels(pitch, w, h);
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target) return;
    last_show_ = now;
    if (surface_dirty_ || target != last_target_) {
      SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
      build_lut(target->format);
      last_target_ = target;
    }
    const bool whole = surface_dirty_;
    surface_dirty_ = false;
    if (!pixels || w <= 0 || h <= 0) {
      SDL_UpdateWindowSurface(window_);
      return;
    }
    int scale = std::min(target->w / w, target->h / h);
    if (scale < 1) scale = 1;
    const int out_w = std::min(w * scale, target->w);
    const int out_h = std::min(h * scale, target->h);
    const int ox = (target->w - out_w) / 2;
    const int oy = (target->h - out_h) / 2;
    if (target->format->BytesPerPixel == 4) {
      if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
      auto* base = static_cast<uint8_t*>(target->pixels);
      for (int y = 0; y < out_h; y += scale) {
        const auto* src = reinterpret_cast<const uint16_t*>(
            reinterpret_cast<const uint8_t*>(pixels) + static_cast<size_t>(y / scale) * pitch);
        auto* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(oy + y) * target->pitch) +
                    ox;
        if (scale == 1) {
          for (int x = 0; x < out_w; ++x) row[x] = lut_[src[x]];
        } else {
          for (int x = 0; x < out_w; ++x) row[x] = lut_[src[x / scale]];
        }
        for (int r = 1; r < scale && y + r < out_h; ++r) {
          std::memcpy(base + static_cast<size_t>(oy + y + r) * target->pitch + ox * 4, row,
                      static_cast<size_t>(out_w) * 4);
        }
      }
      if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    } else {
      SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint16_t*>(pixels), w, h, 16,
                                                            pitch, SDL_PIXELFORMAT_RGB565);
      SDL_Rect dst{ox, oy, out_w, out_h};
      SDL_BlitScaled(src, nullptr, target, &dst);
      SDL_FreeSurface(src);
    }
    if (whole) {
      SDL_UpdateWindowSurface(window_);
    } else {
      SDL_Rect area{ox, oy, out_w, out_h};
      SDL_UpdateWindowSurfaceRects(window_, &area, 1);
    }
  }

  // 5.6.5 pixels to the window's format, all 65536 of them at once.
  void build_lut(const SDL_PixelFormat* format) {
    lut_.resize(65536);
    for (uint32_t p = 0; p < 65536; ++p) {
      const int r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
      lut_[p] = SDL_MapRGB(format, static_cast<Uint8>((r << 3) | (r >> 2)),
                           static_cast<Uint8>((g << 2) | (g >> 4)),
                           static_cast<Uint8>((b << 3) | (b >> 2)));
    }
  }

  SDL_Window* window_ = nullptr;
  const Clock::time_point epoch_{};
  Clock::time_point last_show_{};
  int scale_ = 1;
  int refresh_ms_ = 16;
  bool focused_ = false;
  bool surface_dirty_ = true;
  SDL_Surface* last_target_ = nullptr;
  std::vector<uint32_t> lut_;
  uint8_t keys_[256] = {};
  SDL_AudioDeviceID audio_ = 0;
  int audio_rate_ = 0;
};

}  // namespace

Backend* make_window_backend() { return new WindowBackend; }

}  // namespace platform
