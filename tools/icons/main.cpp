// The desktop icons: reads the game's 64 x 64 icon picture (black is
// transparent) and writes it as PNGs at the usual hicolor sizes,
//   <out>/hicolor/NxN/apps/tidemarrow.png   for N = 16, 32, 48, 64, 128, 256.
// Each output pixel is the area-weighted average of the source pixels it
// covers, colours weighted by their opacity: whole-factor enlargements stay
// sharp, reductions stay smooth.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Channels run from 0 to 255 but are kept as doubles, so write_size can sum fractions of them
// without rounding early. The colour is not premultiplied by a.
struct Pixel {
  double r, g, b, a;
};

// The picture as straight RGBA, black left out.
std::vector<Pixel> read_icon(const char* file, int& width, int& height) {
  SDL_Surface* loaded = SDL_LoadBMP(file);
  if (!loaded) return {};
  // One fixed layout, bytes in the order r, g, b, a, lets the loop below ignore how the BMP stored
  // its pixels.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return {};
  width = rgba->w;
  height = rgba->h;
  std::vector<Pixel> out(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // Rows are stepped by pitch, not width * 4, because SDL may pad them.
    const auto* row =
        static_cast<const Uint8*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
    for (int x = 0; x < width; ++x) {
      const Uint8* p = row + x * 4;
      // Only exact black becomes transparent; a colour of 1, 0, 0 stays fully opaque.
      const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
      out[static_cast<size_t>(y) * width + x] = {double(p[0]), double(p[1]), double(p[2]),
                                                 black ? 0.0 : 255.0};
    }
  }
  SDL_FreeSurface(rgba);
  return out;
}

// How much of source cell [i, i+1) lies inside [from, to).
double overlap(int i, double from, double to) {
  // Going from 64 to 48 pixels, output pixel 1 covers 1.333 to 2.667, so cells 1 and 2 each count
  // 0.667.
  const double lo = std::max<double>(i, from), hi = std::min<double>(i + 1, to);
  return hi > lo ? hi - lo : 0.0;
}

bool write_size(const std::vector<Pixel>& src, int width, int height, int size,
                const std::filesystem::path& file) {
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
  if (!out) return false;
  const double sx = double(width) / size, sy = double(height) / size;
  for (int y = 0; y < size; ++y) {
    auto* row = static_cast<Uint8*>(out->pixels) + static_cast<size_t>(y) * out->pitch;
    const double y0 = y * sy, y1 = (y + 1) * sy;
    for (int x = 0; x < size; ++x) {
      const double x0 = x * sx, x1 = (x + 1) * sx;
      double r = 0, g = 0, b = 0, a = 0, area = 0;
      // The cast rounds down to the first cell touched, and the height test keeps a rounded-up y1
      // from reading past the last row.
      for (int j = int(y0); j < height && j < y1; ++j) {
        const double wy = overlap(j, y0, y1);
        for (int i = int(x0); i < width && i < x1; ++i) {
          const double w = wy * overlap(i, x0, x1);
          const Pixel& p = src[static_cast<size_t>(j) * width + i];
          // Weighting by opacity keeps transparent black from darkening edges: equal parts opaque
          // white and transparent black give colour 255 with alpha 128.
          r += p.r * p.a * w;
          g += p.g * p.a * w;
          b += p.b * p.a * w;
          a += p.a * w;
          area += w;
        }
      }
      Uint8* o = row + x * 4;
      // A zero a means nothing opaque was covered, so the test avoids 0 / 0. Adding 0.5 makes the
      // cast round to nearest.
      o[0] = a > 0 ? Uint8(r / a + 0.5) : 0;
      o[1] = a > 0 ? Uint8(g / a + 0.5) : 0;
      o[2] = a > 0 ? Uint8(b / a + 0.5) : 0;
      o[3] = area > 0 ? Uint8(a / area + 0.5) : 0;
    }
  }
  std::error_code error;
  // With an error code this does not throw; if the folder is missing afterwards, the save below
  // fails and reports it.
  std::filesystem::create_directories(file.parent_path(), error);
  const bool ok = IMG_SavePNG(out, file.c_str()) == 0;
  SDL_FreeSurface(out);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tm_icons ICON.bmp OUT_FOLDER\n");
    return 2;
  }
  int width = 0, height = 0;
  const std::vector<Pixel> icon = read_icon(argv[1], width, height);
  if (icon.empty()) {
    std::fprintf(stderr, "tm_icons: cannot read %s: %s\n", argv[1], SDL_GetError());
    return 1;
  }
  // The first failure ends the run, leaving the smaller sizes already written in place.
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    const auto file =
        std::filesystem::path(argv[2]) / "hicolor" / folder / "apps" / "tidemarrow.png";
    if (!write_size(icon, width, height, size, file)) {
      std::fprintf(stderr, "tm_icons: cannot write %s: %s\n", file.c_str(), IMG_GetError());
      return 1;
    }
  }
  return 0;
}
