// The backgrounds' per-frame work and the loading of a full-screen picture,
// each against its floor measured in the same run: drawing a 640 x 480 image
// opaque and with black left out against a memcpy of the same rows, scrolling
// it by one pixel against a memmove of the same rows, and loading a 640 x 480
// 24-bit file against reading the same file's bytes.
//
// Subject and floor are timed alternately inside each iteration; the reported
// time is the subject's, and the counter `x_floor` is subject time over floor
// time, so the ratio does not drift with the machine's load.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/bitmap.h"
#include "engine/display/pixel_image.h"
#include "tests/common/bmp.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 640, kHeight = 480, kPitch = 1280;

// A 640 x 480 x 16 background: a sea whose pixels are black (0) about one
// time in three, in runs as the game's water pictures have them; and a locked
// back surface to draw it on.
struct Scene {
  PixelImage image;
  std::vector<uint8_t> surface = std::vector<uint8_t>(kPitch * kHeight, 0x11);
  Scene() {
    create_pixel_image(&image, 0, 0, kWidth, kHeight, 16);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const uint16_t v = ((x / 7 + y / 5) % 3 == 0) ? 0 : static_cast<uint16_t>(x * 31 + y);
        std::memcpy(image.buffer + (y * kWidth + x) * 2, &v, 2);
      }
    }
    image.attr |= IMAGE_LOADED;
  }
  ~Scene() { destroy_pixel_image(&image); }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
};

// Runs subject and floor alternately, reports the subject's time and the
// ratio of the two.
template <typename Subject, typename Floor>
void timed_against_floor(benchmark::State& state, Subject subject, Floor floor) {
  Clock::duration subject_total{}, floor_total{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    subject();
    const auto t1 = Clock::now();
    floor();
    const auto t2 = Clock::now();
    subject_total += t1 - t0;
    floor_total += t2 - t1;
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["x_floor"] =
      static_cast<double>(subject_total.count()) / static_cast<double>(floor_total.count());
}

// The floor of a draw: one memcpy per row from the image onto the surface.
void copy_rows(const Scene& scene, uint8_t* surface) {
  for (int y = 0; y < kHeight; ++y) {
    std::memcpy(surface + y * kPitch, scene.image.buffer + y * kWidth * 2, kWidth * 2);
  }
  benchmark::ClobberMemory();
}

void BM_DrawPixelImage_Opaque(benchmark::State& state) {
  Scene scene;
  std::vector<uint8_t> floor_surface(scene.surface);
  timed_against_floor(
      state,
      [&] {
        draw_pixel_image(&scene.image, scene.surface.data(), kPitch, 0);
        benchmark::ClobberMemory();
      },
      [&] { copy_rows(scene, floor_surface.data()); });
}
BENCHMARK(BM_DrawPixelImage_Opaque)->UseManualTime();

void BM_DrawPixelImage_Transparent(benchmark::State& state) {
  Scene scene;
  std::vector<uint8_t> floor_surface(scene.surface);
  timed_against_floor(
      state,
      [&] {
        draw_pixel_image(&scene.image, scene.surface.data(), kPitch, 1);
        benchmark::ClobberMemory();
      },
      [&] { copy_rows(scene, floor_surface.data()); });
}
BENCHMARK(BM_DrawPixelImage_Transparent)->UseManualTime();

void BM_ScrollPixelImage_ByOne(benchmark::State& state) {
  Scene scene;
  Scene floor_scene;
  const bool left = state.range(0) != 0;
  timed_against_floor(
      state,
      [&] {
        scroll_pixel_image(&scene.image, left ? -1 : 1, 0);
        benchmark::ClobberMemory();
      },
      [&] {
        // The floor: the overlapping move of each row alone, without the
        // wrapped-around pixel.
        for (int y = 0; y < kHeight; ++y) {
          uint8_t* row = floor_scene.image.buffer + y * kWidth * 2;
          if (left) {
            std::memmove(row, row + 2, (kWidth - 1) * 2);
          } else {
            std::memmove(row + 2, row, (kWidth - 1) * 2);
          }
        }
        benchmark::ClobberMemory();
      });
}
BENCHMARK(BM_ScrollPixelImage_ByOne)->UseManualTime()->Arg(0)->Arg(1)->ArgName("left");

// A 640 x 480 24-bit picture written to a temporary file: each byte of the
// pixel data is (i * 13 + i / 1920) for its offset i in the file.
std::string write_picture_file() {
  const int row = kWidth * 3;  // a multiple of 4: no padding
  auto byte = [](size_t i) { return static_cast<uint8_t>(i * 13 + i / 1920); };
  const auto path = std::filesystem::temp_directory_path() /
                    ("tm_bench_picture_" + std::to_string(::getpid()) + ".bmp");
  tm_test::write_bmp24(path, kWidth, kHeight, [&](int x, int y) {
    const size_t at = 54 + static_cast<size_t>(kHeight - 1 - y) * row + static_cast<size_t>(x) * 3;
    return tm_test::Rgb{byte(at + 2), byte(at + 1), byte(at)};
  });
  return path.string();
}

// Loading the picture (one read, conversion to 16 bits, rows turned top row
// first) against the floor of reading the file's bytes into memory. The goal
// is an absolute one: under 3 ms a picture.
void BM_LoadBitmap24_640x480(benchmark::State& state) {
  const std::string path = write_picture_file();
  const size_t size = std::filesystem::file_size(path);
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
  LoadedBitmap bitmap;
  timed_against_floor(
      state,
      [&] {
        load_bitmap_file(&bitmap, path.c_str());
        benchmark::DoNotOptimize(bitmap.buffer.get());
      },
      [&] {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(bytes.get(), 1, size, file));
        std::fclose(file);
        benchmark::ClobberMemory();
      });
  unload_bitmap_file(&bitmap);
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadBitmap24_640x480)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
