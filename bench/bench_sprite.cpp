// Drawing a sprite is one colour-keyed copy of its frame: draw_sprite against
// the floor of a bare SDL colour-keyed blit of the same frame onto the same
// back surface, at the same positions, in the same run.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/display/sprite.h"
#include "engine/display/surface.h"

namespace {

// A 640 x 480 back surface with the display's one-rectangle clip list, and a
// plane-sized sprite (83 x 44) whose frame is about one third transparent.
class SpriteScene {
 public:
  SpriteScene() {
    clipper_.bound = Rect{0, 0, 640, 480};
    clipper_.count = 1;
    surface_set_clipper(back_.get(), &clipper_);
    create_sprite(&sprite_, 0, 0, 83, 44, 1, SPRITE_VISIBLE | SPRITE_MULTI_FRAME,
                  DDSCAPS_SYSTEMMEMORY, 16);
    Surface* frame = sprite_frame(&sprite_, 0);
    for (int y = 0; y < 44; ++y) {
      for (int x = 0; x < 83; ++x) {
        const uint16_t v = (x + y) % 3 == 0 ? 0 : static_cast<uint16_t>(0x8000 | (x * 97 + y));
        std::memcpy(surface_pixels(frame) + y * surface_pitch(frame) + x * 2, &v, 2);
      }
    }
    // Where the game's planes and submarines are: mostly inside the screen,
    // some entering at the left edge or leaving at the right.
    for (int i = 0; i < 16; ++i) positions_.push_back({-60 + i * 45, 20 + (i * 37) % 400});
  }
  ~SpriteScene() { destroy_sprite(&sprite_); }
  SpriteScene(const SpriteScene&) = delete;
  SpriteScene& operator=(const SpriteScene&) = delete;

  struct Position {
    int x, y;
  };
  SurfacePtr back_ = surface_make(640, 480);
  Clipper clipper_;
  Sprite sprite_;
  std::vector<Position> positions_;
};

void BM_DrawSprite(benchmark::State& state) {
  SpriteScene scene;
  for (auto _ : state) {
    for (const auto& p : scene.positions_) {
      set_sprite_position(&scene.sprite_, p.x, p.y);
      benchmark::DoNotOptimize(draw_sprite(&scene.sprite_, scene.back_.get()));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.positions_.size()));
}
BENCHMARK(BM_DrawSprite);

// The floor: SDL's own colour-keyed blit, clip rectangle set once.
void BM_DrawSprite_Floor_SdlBlit(benchmark::State& state) {
  SpriteScene scene;
  SDL_Surface* frame = sprite_frame(&scene.sprite_, 0)->sdl.get();
  SDL_Surface* back = scene.back_->sdl.get();
  SDL_SetColorKey(frame, SDL_TRUE, 0);
  SDL_Rect area{0, 0, 640, 480};
  SDL_SetClipRect(back, &area);
  for (auto _ : state) {
    for (const auto& p : scene.positions_) {
      SDL_Rect src{0, 0, 83, 44};
      SDL_Rect dst{p.x, p.y, 83, 44};
      benchmark::DoNotOptimize(SDL_BlitSurface(frame, &src, back, &dst));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.positions_.size()));
}
BENCHMARK(BM_DrawSprite_Floor_SdlBlit);

}  // namespace
