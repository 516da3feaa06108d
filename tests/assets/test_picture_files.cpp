// The generated pictures under <build>/graphics: file format, the template
// layout of the sprite frames, the transparency rule, seamless scrolling, and
// that the game's text stays readable where it is drawn over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

bool is_black(Rgb c) {
  return c.r == 0 && c.g == 0 && c.b == 0;
}

// Packs to pixel value 0 in 5.6.5, the colour key the game leaves out.
bool packs_to_zero(Rgb c) {
  return c.r < 8 && c.g < 4 && c.b < 8;
}

uint32_t u32(const std::vector<uint8_t>& d, size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}
uint16_t u16(const std::vector<uint8_t>& d, size_t at) {
  return static_cast<uint16_t>(d[at] | d[at + 1] << 8);
}

// A 24-bit bottom-up bitmap read strictly: every header field the game relies
// on is checked, and the pixels come out top row first.
struct Picture {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
  Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

::testing::AssertionResult read_picture(const std::string& name, Picture& out) {
  const std::string path = std::string(TM_BUILD_DIR) + "/graphics/" + name;
  std::ifstream file(path, std::ios::binary);
  if (!file) return ::testing::AssertionFailure() << "missing " << path;
  const std::vector<uint8_t> d((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
  if (d.size() < 54) return ::testing::AssertionFailure() << name << ": shorter than its headers";
  if (d[0] != 'B' || d[1] != 'M') return ::testing::AssertionFailure() << name << ": not BM";
  if (u32(d, 2) != d.size())
    return ::testing::AssertionFailure() << name << ": bfSize " << u32(d, 2);
  const uint32_t offset = u32(d, 10);
  if (u32(d, 14) != 40)
    return ::testing::AssertionFailure() << name << ": info header size " << u32(d, 14);
  const int32_t width = static_cast<int32_t>(u32(d, 18)), height = static_cast<int32_t>(u32(d, 22));
  if (width <= 0 || height <= 0)
    return ::testing::AssertionFailure() << name << ": not bottom-up or empty";
  if (u16(d, 26) != 1 || u16(d, 28) != 24 || u32(d, 30) != 0)
    return ::testing::AssertionFailure() << name << ": not uncompressed 24-bit";
  const uint32_t row_bytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  const uint32_t size_image = u32(d, 34);
  if (size_image != row_bytes * static_cast<uint32_t>(height))
    return ::testing::AssertionFailure() << name << ": biSizeImage " << size_image;
  // The game reads the pixels as the last biSizeImage bytes of the file.
  if (offset < 54 || offset + static_cast<uint64_t>(size_image) != d.size())
    return ::testing::AssertionFailure() << name << ": pixel data does not end the file";
  out.width = width;
  out.height = height;
  out.pixels.assign(static_cast<size_t>(width) * height, {});
  for (int y = 0; y < height; ++y) {
    const size_t row = offset + static_cast<size_t>(height - 1 - y) * row_bytes;
    for (int x = 0; x < width; ++x)
      out.pixels[static_cast<size_t>(y) * width + x] = {d[row + x * 3 + 2], d[row + x * 3 + 1],
                                                        d[row + x * 3]};
    for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < row_bytes; ++pad)
      if (d[row + pad] != 0)
        return ::testing::AssertionFailure() << name << ": padding byte not zero";
  }
  return ::testing::AssertionSuccess();
}

// WCAG 2 relative luminance and contrast ratio.
double channel(int c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double luminance(double r, double g, double b) {
  return 0.2126 * channel(static_cast<int>(std::lround(r))) +
         0.7152 * channel(static_cast<int>(std::lround(g))) +
         0.0722 * channel(static_cast<int>(std::lround(b)));
}
double contrast(double l1, double l2) {
  return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

// Mean colour's luminance over columns [x0, x0 + w) (wrapping at the right
// edge, as a scrolled background does) and rows [y0, y1].
double mean_luminance(const Picture& p, int x0, int w, int y0, int y1) {
  double r = 0, g = 0, b = 0;
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int i = 0; i < w; ++i) {
      const Rgb c = p.at((x0 + i) % p.width, y);
      r += c.r;
      g += c.g;
      b += c.b;
      ++n;
    }
  return luminance(r / n, g / n, b / n);
}

// ---------------------------------------------------------------------------
// Format and layout.

struct Template {
  const char* name;
  int frame_width, frame_height, frames;
};

// Frame sizes as the game creates its sprites; frames stacked in cells (0, i).
const Template TEMPLATES[] = {
    {"boat1.bmp", 146, 42, 3},      {"boat2.bmp", 146, 42, 3}, {"boat3.bmp", 146, 42, 3},
    {"bullet2.bmp", 4, 4, 1},       {"charge1.bmp", 5, 7, 1},  {"submarine1.bmp", 170, 32, 1},
    {"submarine2.bmp", 170, 32, 3}, {"plane1.bmp", 83, 44, 1}, {"plane2.bmp", 83, 44, 3},
    {"plane3.bmp", 83, 44, 3},
};

const char* const BACKGROUNDS[] = {"sky1.bmp",   "water1.bmp", "water2.bmp",
                                   "water3.bmp", "water4.bmp", "gameover.bmp"};

class SpriteTemplate : public ::testing::TestWithParam<Template> {};

TEST_P(SpriteTemplate, FramesSitInBlackGridCells) {
  const Template t = GetParam();
  Picture p;
  ASSERT_TRUE(read_picture(t.name, p));
  ASSERT_GE(p.width, t.frame_width + 2);
  ASSERT_GE(p.height, t.frames * (t.frame_height + 1) + 1);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const bool in_frame = x >= 1 && x <= t.frame_width && y % (t.frame_height + 1) != 0 &&
                            y / (t.frame_height + 1) < t.frames;
      if (!in_frame) {
        ASSERT_TRUE(is_black(p.at(x, y)))
            << t.name << " grid or unused pixel (" << x << ", " << y << ")";
      }
    }
  }
  for (int i = 0; i < t.frames; ++i) {
    int opaque = 0;
    for (int y = 0; y < t.frame_height; ++y)
      for (int x = 0; x < t.frame_width; ++x)
        opaque += !is_black(p.at(1 + x, 1 + i * (t.frame_height + 1) + y));
    EXPECT_GT(opaque, t.frame_width * t.frame_height / 20)
        << t.name << " frame " << i << " is nearly empty";
  }
}

TEST_P(SpriteTemplate, AnimationFramesDiffer) {
  const Template t = GetParam();
  Picture p;
  ASSERT_TRUE(read_picture(t.name, p));
  for (int i = 1; i < t.frames; ++i) {
    int changed = 0;
    for (int y = 0; y < t.frame_height; ++y)
      for (int x = 0; x < t.frame_width; ++x) {
        const Rgb a = p.at(1 + x, 1 + (i - 1) * (t.frame_height + 1) + y);
        const Rgb b = p.at(1 + x, 1 + i * (t.frame_height + 1) + y);
        changed += a.r != b.r || a.g != b.g || a.b != b.b;
      }
    EXPECT_GT(changed, 20) << t.name << ": frame " << i << " looks like frame " << i - 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Graphics, SpriteTemplate, ::testing::ValuesIn(TEMPLATES),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           return n.substr(0, n.find('.'));
                         });

// Frame i of a template, pixel (x, y) in frame coordinates.
Rgb frame_pixel(const Picture& p, const Template& t, int i, int x, int y) {
  return p.at(1 + x, 1 + i * (t.frame_height + 1) + y);
}

double pixel_luminance(Rgb c) {
  return luminance(c.r, c.g, c.b);
}

// The barrel is drawn from column 75 of the hull on the row just above the
// sprite: the gun house must stand there, on the hull's top row, in every
// frame of every hull.
TEST(Destroyer, GunHouseStandsUnderTheBarrelPivot) {
  for (int k = 0; k < 3; ++k) {
    const Template& t = TEMPLATES[k];
    Picture p;
    ASSERT_TRUE(read_picture(t.name, p));
    for (int i = 0; i < t.frames; ++i) {
      EXPECT_FALSE(is_black(frame_pixel(p, t, i, 75, 0))) << t.name << " frame " << i;
      int housing = 0;
      for (int x = 65; x <= 85; ++x) housing += !is_black(frame_pixel(p, t, i, x, 2));
      EXPECT_GE(housing, 15) << t.name << " frame " << i;
    }
  }
}

// Depth charges leave from column 43 under the hull, which floats with its
// waterline near row 36 (screen row 227).
TEST(Destroyer, HullSitsInTheWaterOverTheChargeColumn) {
  const Template& t = TEMPLATES[0];
  Picture p;
  ASSERT_TRUE(read_picture(t.name, p));
  for (int i = 0; i < t.frames; ++i) {
    int lowest = -1;
    for (int y = 0; y < t.frame_height; ++y)
      if (!is_black(frame_pixel(p, t, i, 43, y))) lowest = y;
    EXPECT_GE(lowest, 38) << "frame " << i;
  }
}

// A damaged hull stands still on frame 1, so that frame must show the damage.
TEST(Destroyer, ShownFrameOfEachDamageStateDiffers) {
  Picture intact, damaged, wrecked;
  ASSERT_TRUE(read_picture("boat1.bmp", intact));
  ASSERT_TRUE(read_picture("boat2.bmp", damaged));
  ASSERT_TRUE(read_picture("boat3.bmp", wrecked));
  const Template& t = TEMPLATES[0];
  auto changed = [&](const Picture& a, const Picture& b) {
    int n = 0;
    for (int y = 0; y < t.frame_height; ++y)
      for (int x = 0; x < t.frame_width; ++x) {
        const Rgb c = frame_pixel(a, t, 1, x, y), d = frame_pixel(b, t, 1, x, y);
        n += c.r != d.r || c.g != d.g || c.b != d.b;
      }
    return n;
  };
  const int area = t.frame_width * t.frame_height;
  EXPECT_GT(changed(intact, damaged), area / 20);
  EXPECT_GT(changed(damaged, wrecked), area / 20);
}

// The shell and the depth charge are seen wherever they fly: each is a bright
// core in a dark rim, so that against every pixel of every sky and sea one of
// its colours stands out by 3:1 or more (WCAG contrast).
TEST(Projectiles, StandOutAgainstEverySkyAndSea) {
  const char* const backdrops[] = {"sky1.bmp", "water1.bmp", "water3.bmp", "water4.bmp"};
  for (const char* sprite : {"bullet2.bmp", "charge1.bmp"}) {
    Picture p;
    ASSERT_TRUE(read_picture(sprite, p));
    double darkest = 1, brightest = 0;
    for (const Rgb& c : p.pixels) {
      if (is_black(c)) continue;
      darkest = std::min(darkest, pixel_luminance(c));
      brightest = std::max(brightest, pixel_luminance(c));
    }
    for (const char* name : backdrops) {
      Picture back;
      ASSERT_TRUE(read_picture(name, back));
      double worst = 1e9;
      for (const Rgb& c : back.pixels) {
        if (is_black(c)) continue;  // water1's sky is the colour key
        const double l = pixel_luminance(c);
        worst = std::min(worst, std::max(contrast(darkest, l), contrast(brightest, l)));
      }
      std::printf("%-12s on %-11s worst pixel %.2f:1\n", sprite, name, worst);
      EXPECT_GE(worst, 3.0) << sprite << " on " << name;
    }
  }
}

// Sprites are shaded, not flat: every hull, submarine and plane holds a good
// range of colours (lit and shadowed shades of each material, details).
TEST(Sprites, AreShadedWithManyColours) {
  for (const Template& t : TEMPLATES) {
    if (t.frame_width < 40) continue;  // the shell and the charge are a few pixels
    Picture p;
    ASSERT_TRUE(read_picture(t.name, p));
    std::vector<int> colours;
    for (const Rgb& c : p.pixels)
      if (!is_black(c)) colours.push_back(c.r << 16 | c.g << 8 | c.b);
    std::sort(colours.begin(), colours.end());
    const auto distinct = std::unique(colours.begin(), colours.end()) - colours.begin();
    EXPECT_GE(distinct, 16) << t.name;
  }
}

// Fire: the orange and yellow of flame (the dull red edge and the white-hot
// core of a blast not counted).
bool is_fire(Rgb c) {
  return c.r >= 200 && c.g >= 120 && c.b <= 160;
}

// The red edge of a flame.
bool is_flame_edge(Rgb c) {
  return c.r >= 180 && c.g < 120 && c.b < 80;
}

// The kill sheets play their frames in turn for as long as the wreck is seen,
// so they must loop evenly: every frame burns, with no frame carrying more
// than twice the fire of another, and alike in size and brightness. The
// wrecks fall one right and two down a frame: the fire and smoke trail
// behind, up and back: the flames' tips point against the fall.
TEST(Sprites, KillSheetsLoopWithoutAFlash) {
  for (const Template& t : {TEMPLATES[6], TEMPLATES[8]}) {
    Picture p;
    ASSERT_TRUE(read_picture(t.name, p));
    std::vector<double> fire, area, brightness;
    double trail = 0;
    for (int i = 0; i < t.frames; ++i) {
      int burning = 0, edge = 0, opaque = 0;
      double light = 0, fx = 0, fy = 0, ex = 0, ey = 0;
      for (int y = 0; y < t.frame_height; ++y)
        for (int x = 0; x < t.frame_width; ++x) {
          const Rgb c = frame_pixel(p, t, i, x, y);
          if (is_black(c)) continue;
          ++opaque;
          light += pixel_luminance(c);
          if (is_fire(c)) {
            ++burning;
            fx += x;
            fy += y;
          } else if (is_flame_edge(c)) {
            ++edge;
            ex += x;
            ey += y;
          }
        }
      ASSERT_GT(opaque, 0);
      fire.push_back(burning);
      area.push_back(opaque);
      brightness.push_back(light / opaque);
      // The tongues' red tips reach out beyond their hot middles: which way
      // they point, along the fall.
      if (burning > 0 && edge > 0)
        trail += (ex / edge - fx / burning) + 2 * (ey / edge - fy / burning);
    }
    auto spread = [](const std::vector<double>& v) {
      const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
      return *lo > 0 ? *hi / *lo : 1e9;
    };
    std::printf("%-15s fire pixels per frame", t.name);
    for (double f : fire) std::printf(" %.0f", f);
    std::printf(" (largest / smallest %.2f), area %.2f, brightness %.2f\n", spread(fire),
                spread(area), spread(brightness));
    EXPECT_GE(*std::min_element(fire.begin(), fire.end()), 30)
        << t.name << ": a frame without fire";
    EXPECT_LE(spread(fire), 2.0) << t.name;
    EXPECT_LE(spread(area), 1.25) << t.name;
    EXPECT_LE(spread(brightness), 1.15) << t.name;
    EXPECT_LT(trail, 0) << t.name << ": the flames point along the fall";
  }
}

// The plane's wreck in the water sinks with its picture: it shows bubbles
// rising, and no surface foam, which would go down with it as a white bar.
TEST(Sprites, SinkingPlaneShowsBubblesNotFoam) {
  const Template& t = TEMPLATES[9];
  Picture p;
  ASSERT_TRUE(read_picture(t.name, p));
  for (int i = 0; i < t.frames; ++i) {
    int widest_white = 0, bubbles = 0;
    for (int y = 0; y < t.frame_height; ++y) {
      int run = 0;
      for (int x = 0; x < t.frame_width; ++x) {
        const Rgb c = frame_pixel(p, t, i, x, y);
        run = c.r >= 200 && c.g >= 200 && c.b >= 200 ? run + 1 : 0;
        widest_white = std::max(widest_white, run);
        bubbles += c.b >= 200 && c.g >= 180 && c.r < 180;  // light sea-blue
      }
    }
    EXPECT_LE(widest_white, 3) << "frame " << i << ": a bar of foam";
    EXPECT_GE(bubbles, 20) << "frame " << i;
  }
}

TEST(Backgrounds, AreFullScreen) {
  for (const char* name : BACKGROUNDS) {
    Picture p;
    ASSERT_TRUE(read_picture(name, p));
    EXPECT_EQ(p.width, 640) << name;
    EXPECT_EQ(p.height, 480) << name;
  }
}

TEST(Icon, IsSquareWithTransparentCorners) {
  Picture p;
  ASSERT_TRUE(read_picture("icon.bmp", p));
  ASSERT_EQ(p.width, 64);
  ASSERT_EQ(p.height, 64);
  EXPECT_TRUE(is_black(p.at(0, 0)));
  EXPECT_TRUE(is_black(p.at(63, 63)));
  EXPECT_FALSE(is_black(p.at(32, 32)));
}

// ---------------------------------------------------------------------------
// Transparency.

// Dark paint must never turn into the colour key: a pixel is either pure black
// (meant to be left out) or a colour that stays visible in 5.6.5.
TEST(Transparency, OnlyPureBlackPacksToZero) {
  std::vector<std::string> names(std::begin(BACKGROUNDS), std::end(BACKGROUNDS));
  for (const Template& t : TEMPLATES) names.push_back(t.name);
  names.push_back("icon.bmp");
  for (const std::string& name : names) {
    Picture p;
    ASSERT_TRUE(read_picture(name, p));
    int near_black = 0;
    for (const Rgb& c : p.pixels) near_black += packs_to_zero(c) && !is_black(c);
    EXPECT_EQ(near_black, 0) << name << " has dark pixels that would vanish as transparent";
  }
}

// Pictures drawn opaque, or drawn with black left out but meant to cover the
// whole frame, hold no transparent pixel at all.
TEST(Transparency, OpaqueBackgroundsHaveNoHoles) {
  for (const char* name : {"sky1.bmp", "water2.bmp", "water3.bmp", "water4.bmp"}) {
    Picture p;
    ASSERT_TRUE(read_picture(name, p));
    int holes = 0;
    for (const Rgb& c : p.pixels) holes += packs_to_zero(c);
    EXPECT_EQ(holes, 0) << name;
  }
}

// water1 is drawn over the sky: above its surface it is transparent, from the
// surface (near the destroyer's waterline, row 227) down it is solid water.
TEST(Transparency, Water1IsBlackAboveTheSurfaceAndSolidBelow) {
  Picture p;
  ASSERT_TRUE(read_picture("water1.bmp", p));
  for (int x = 0; x < p.width; ++x) {
    int surface = 0;
    while (surface < p.height && is_black(p.at(x, surface))) ++surface;
    ASSERT_GE(surface, 221) << "column " << x;
    ASSERT_LE(surface, 232) << "column " << x;
    for (int y = surface; y < p.height; ++y)
      ASSERT_FALSE(packs_to_zero(p.at(x, y))) << "hole at " << x << ", " << y;
  }
}

TEST(Transparency, GameOverLetsThePlayShowThrough) {
  Picture p;
  ASSERT_TRUE(read_picture("gameover.bmp", p));
  int black = 0;
  for (const Rgb& c : p.pixels) black += is_black(c);
  EXPECT_GT(black, static_cast<int>(p.pixels.size()) * 6 / 10);
  EXPECT_LT(black, static_cast<int>(p.pixels.size()) * 95 / 100);
}

// ---------------------------------------------------------------------------
// Scrolling: the backgrounds move a pixel a frame with wrap-around, so the
// seam between the last and the first column must look like any other pair of
// neighbouring columns.
class Seamless : public ::testing::TestWithParam<const char*> {};

TEST_P(Seamless, LastColumnRunsIntoTheFirst) {
  Picture p;
  ASSERT_TRUE(read_picture(GetParam(), p));
  auto step = [&](int x0, int x1, int y) {
    const Rgb a = p.at(x0, y), b = p.at(x1, y);
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
  };
  std::vector<int> steps;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x + 1 < p.width; ++x) steps.push_back(step(x, x + 1, y));
  std::nth_element(steps.begin(), steps.begin() + steps.size() * 995 / 1000, steps.end());
  const int usual = steps[steps.size() * 995 / 1000];
  int jumps = 0;
  for (int y = 0; y < p.height; ++y) jumps += step(p.width - 1, 0, y) > usual;
  EXPECT_LE(jumps, p.height * 2 / 100)
      << GetParam() << ": " << jumps << " rows jump at the seam (usual step " << usual << ")";
}

INSTANTIATE_TEST_SUITE_P(Graphics, Seamless,
                         ::testing::Values("sky1.bmp", "water1.bmp", "water3.bmp", "water4.bmp"),
                         [](const auto& info) {
                           std::string n = info.param;
                           return n.substr(0, n.find('.'));
                         });

// The scrolling layers carry no fixed light source (a sun disc, its glow or
// its path on the sea), which would cross the screen with the picture: over
// the rows of each sky and the far sea under it, no 160 columns (more than a cloud's width) are
// more than 5 % brighter than the picture's mean.
TEST(Scrolling, NoSunTravelsWithTheLayers) {
  const struct {
    const char* picture;
    int top, bottom;
  } layers[] = {{"sky1.bmp", 0, 228}, {"water3.bmp", 0, 260}, {"water4.bmp", 0, 260}};
  for (const auto& layer : layers) {
    Picture p;
    ASSERT_TRUE(read_picture(layer.picture, p));
    std::vector<double> column(static_cast<size_t>(p.width), 0.0);
    for (int x = 0; x < p.width; ++x)
      for (int y = layer.top; y < layer.bottom; ++y)
        column[static_cast<size_t>(x)] += pixel_luminance(p.at(x, y));
    double mean = 0, hi = 0;
    for (int x = 0; x < p.width; ++x) {
      double sum = 0;
      for (int k = 0; k < 160; ++k) sum += column[static_cast<size_t>((x + k) % p.width)];
      mean += sum / p.width;
      hi = std::max(hi, sum);
    }
    std::printf("%-11s brightest 160 columns / mean %.3f\n", layer.picture, hi / mean);
    EXPECT_LE(hi / mean, 1.05) << layer.picture;
  }
}

// ---------------------------------------------------------------------------
// Banding: the game shows every picture in 16-bit 5.6.5, where a smooth sky
// has too few shades and breaks into stripes unless it is dithered. Each row
// is summarised by its trimmed mean (the brightest and darkest tenth of each
// channel left out, so a cloud, a gull or a star does not count) of the packed
// levels; a band is a run of rows whose summaries are equal.
int widest_band(const Picture& p, int top, int bottom) {
  auto summary = [&](int y) {
    std::vector<double> out;
    for (int shift : {0, 1, 2}) {
      std::vector<int> levels;
      for (int x = 0; x < p.width; ++x) {
        const Rgb c = p.at(x, y);
        levels.push_back(shift == 0 ? c.r >> 3 : shift == 1 ? c.g >> 2 : c.b >> 3);
      }
      std::sort(levels.begin(), levels.end());
      const size_t cut = levels.size() / 10;
      double sum = 0;
      for (size_t i = cut; i < levels.size() - cut; ++i) sum += levels[i];
      out.push_back(sum / static_cast<double>(levels.size() - 2 * cut));
    }
    return out;
  };
  int widest = 1, run = 1;
  std::vector<double> before = summary(top);
  for (int y = top + 1; y < bottom; ++y) {
    std::vector<double> now = summary(y);
    run = now == before ? run + 1 : 1;
    widest = std::max(widest, run);
    before = std::move(now);
  }
  return widest;
}

TEST(Banding, NoSkyBreaksIntoBandsWiderThanFourRows) {
  const struct {
    const char* picture;
    int top, bottom;  // the rows of the gradient
  } skies[] = {
      {"sky1.bmp", 0, 212}, {"water2.bmp", 0, 404}, {"water3.bmp", 0, 212}, {"water4.bmp", 0, 212}};
  for (const auto& sky : skies) {
    Picture p;
    ASSERT_TRUE(read_picture(sky.picture, p));
    EXPECT_LE(widest_band(p, sky.top, sky.bottom), 4) << sky.picture;
  }
}

// ---------------------------------------------------------------------------
// Readability.

// The two black head-up lines of every level, at (5, 5) and (540, 460) in
// 13-pixel text. The backgrounds scroll under them, so every horizontal
// offset is checked: black needs 4.5:1 against the mean colour under the line.
struct HudBand {
  const char* picture;
  int x, width, top, bottom;
};

const HudBand HUD_BANDS[] = {
    {"sky1.bmp", 5, 195, 5, 20},        {"water3.bmp", 5, 195, 5, 20},
    {"water4.bmp", 5, 195, 5, 20},      {"water1.bmp", 540, 100, 460, 475},
    {"water3.bmp", 540, 100, 460, 475}, {"water4.bmp", 540, 100, 460, 475},
};

TEST(Readability, BlackHeadUpLinesReadAtEveryScrollOffset) {
  for (const HudBand& band : HUD_BANDS) {
    Picture p;
    ASSERT_TRUE(read_picture(band.picture, p));
    double worst = 1e9;
    for (int offset = 0; offset < p.width; ++offset)
      worst = std::min(worst, contrast(0.0, mean_luminance(p, band.x + offset, band.width, band.top,
                                                           band.bottom)));
    EXPECT_GE(worst, 4.5) << band.picture << " rows " << band.top << ".." << band.bottom;
  }
}

// The story, briefing and score screens draw white, teal and red lines over
// water2, the morning harbour darkened softly where the lines go. Each line's
// box: from its position, 6.5 pixels a character of its longest text (the
// font's widest run is 6.1), rows 2 to 14 under its top; every colour drawn
// there must read at 4.5:1 against every pixel of the box.
constexpr int WHITE = 1, TEAL = 2, RED = 4;

struct TextLine {
  int x, y, chars, colours;
};

const TextLine SCREEN_LINES[] = {
    {10, 10, 44, WHITE},   {235, 160, 10, RED},  {167, 180, 28, TEAL}, {465, 460, 25, WHITE},
    {480, 460, 22, WHITE}, {314, 80, 10, WHITE}, {314, 200, 25, RED},  {314, 260, 27, WHITE},
    {314, 280, 19, WHITE}, {20, 100, 86, TEAL},  {20, 100, 51, RED},   {20, 120, 86, TEAL},
    {20, 120, 31, WHITE},  {20, 140, 84, TEAL},  {20, 160, 66, TEAL},  {20, 180, 52, TEAL},
    {20, 260, 9, RED},     {20, 280, 32, WHITE}, {20, 300, 32, WHITE}, {20, 320, 59, WHITE},
    {20, 340, 72, WHITE},  {20, 360, 72, WHITE},
};

TEST(Readability, ScreenTextReadsOnWater2) {
  Picture p;
  ASSERT_TRUE(read_picture("water2.bmp", p));
  std::vector<TextLine> lines(std::begin(SCREEN_LINES), std::end(SCREEN_LINES));
  for (int y = 100; y <= 180; y += 20) lines.push_back({314, y, 18, WHITE});  // the scores
  const struct {
    int flag;
    const char* name;
    double luminance;
  } colours[] = {{WHITE, "white", 1.0},
                 {TEAL, "teal", luminance(0, 150, 180)},
                 {RED, "red", luminance(255, 0, 0)}};
  for (const TextLine& line : lines) {
    const int right = std::min(p.width, line.x + (line.chars * 13 + 1) / 2);
    for (const auto& colour : colours) {
      if (!(line.colours & colour.flag)) continue;
      double lowest = 1e9;
      for (int y = line.y + 2; y <= line.y + 14; ++y)
        for (int x = line.x; x < right; ++x)
          lowest = std::min(lowest, contrast(colour.luminance, pixel_luminance(p.at(x, y))));
      EXPECT_GE(lowest, 4.5) << colour.name << " at (" << line.x << ", " << line.y << ")";
    }
  }
}

}  // namespace
