// The generated sounds under <build>/sounds: the wave format the game reads,
// lengths, headroom, even loudness across effects and music, clean starts and
// ends of effects, and seamless music loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

uint32_t u32(const std::vector<uint8_t>& d, size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}
uint16_t u16(const std::vector<uint8_t>& d, size_t at) {
  return static_cast<uint16_t>(d[at] | d[at + 1] << 8);
}

// A RIFF wave read strictly: the format chunk must come first (the game takes
// the first chunk as the format without looking at its name), PCM mono 8-bit
// at 11025 Hz, then a data chunk that fits in the file.
::testing::AssertionResult read_sound(const std::string& name, std::vector<uint8_t>& samples) {
  const std::string path = std::string(TM_BUILD_DIR) + "/sounds/" + name;
  std::ifstream file(path, std::ios::binary);
  if (!file) return ::testing::AssertionFailure() << "missing " << path;
  const std::vector<uint8_t> d((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
  if (d.size() < 12 || std::string(d.begin(), d.begin() + 4) != "RIFF" ||
      std::string(d.begin() + 8, d.begin() + 12) != "WAVE")
    return ::testing::AssertionFailure() << name << ": not a RIFF WAVE";
  if (u32(d, 4) + 8ull != d.size())
    return ::testing::AssertionFailure() << name << ": RIFF size " << u32(d, 4);
  if (d.size() < 20 || std::string(d.begin() + 12, d.begin() + 16) != "fmt ")
    return ::testing::AssertionFailure() << name << ": first chunk is not the format";
  const uint32_t fmt_size = u32(d, 16);
  if (fmt_size < 18 || 20ull + fmt_size > d.size())
    return ::testing::AssertionFailure()
           << name << ": format chunk of " << fmt_size << " bytes (the game reads 18)";
  if (u16(d, 20) != 1 || u16(d, 22) != 1 || u32(d, 24) != 11025 || u32(d, 28) != 11025 ||
      u16(d, 32) != 1 || u16(d, 34) != 8)
    return ::testing::AssertionFailure() << name << ": not PCM mono 8-bit 11025 Hz";
  size_t at = 20 + fmt_size + (fmt_size & 1);
  while (at + 8 <= d.size()) {
    const uint32_t size = u32(d, at + 4);
    if (at + 8 + static_cast<uint64_t>(size) > d.size())
      return ::testing::AssertionFailure() << name << ": chunk overruns the file";
    if (std::string(d.begin() + at, d.begin() + at + 4) == "data") {
      samples.assign(d.begin() + at + 8, d.begin() + at + 8 + size);
      return ::testing::AssertionSuccess();
    }
    at += 8 + size + (size & 1);
  }
  return ::testing::AssertionFailure() << name << ": no data chunk";
}

double seconds(const std::vector<uint8_t>& s) {
  return s.size() / 11025.0;
}
double value(uint8_t v) {
  return (v - 128) / 127.0;
}

// Loudness as heard: RMS over the 100 ms windows within 20 dB of the loudest,
// so that an effect's quiet tail does not drag it down. In dB of full scale.
double loudness_db(const std::vector<uint8_t>& s, size_t begin, size_t end) {
  const size_t window = 1102;
  std::vector<double> powers;
  for (size_t at = begin; at + window <= end; at += window) {
    double sum = 0;
    for (size_t i = 0; i < window; ++i) sum += value(s[at + i]) * value(s[at + i]);
    powers.push_back(sum / window);
  }
  if (powers.empty()) return -200;
  const double loudest = *std::max_element(powers.begin(), powers.end());
  double sum = 0;
  int n = 0;
  for (double p : powers)
    if (p >= loudest / 100) {
      sum += p;
      ++n;
    }
  return 10 * std::log10(sum / n + 1e-20);
}

struct Sound {
  const char* name;
  bool music;
};

// The sixteen files of the sound bank, with the exact names the game loads.
const Sound SOUNDS[] = {
    {"sp066.wav", true},     {"lvl1.wav", true},      {"lvl2.wav", true},
    {"lvl3.wav", true},      {"lvl4.wav", true},      {"lvl5.wav", true},
    {"EXP1.WAV", false},     {"HWEAPON1.WAV", false}, {"sonar.wav", false},
    {"siren.wav", false},    {"engines.wav", false},  {"EXP2.WAV", false},
    {"GAMEOVER.WAV", false}, {"misscom1.wav", false}, {"take_cover.wav", false},
    {"wind.wav", false},
};

std::vector<Sound> sounds_where(bool music) {
  std::vector<Sound> out;
  for (const Sound& s : SOUNDS)
    if (s.music == music) out.push_back(s);
  return out;
}

std::string test_name(const ::testing::TestParamInfo<Sound>& info) {
  std::string n = info.param.name;
  n = n.substr(0, n.find('.'));
  n.erase(std::remove_if(n.begin(), n.end(),
                         [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }),
          n.end());
  return n;
}

class SoundFile : public ::testing::TestWithParam<Sound> {};
class Music : public SoundFile {};
class Effect : public SoundFile {};

TEST_P(SoundFile, HasTheGamesFormatAndALength) {
  std::vector<uint8_t> s;
  ASSERT_TRUE(read_sound(GetParam().name, s));
  if (GetParam().music) {
    EXPECT_GE(seconds(s), 20.0);
    EXPECT_LE(seconds(s), 40.0);
  } else {
    EXPECT_GE(seconds(s), 0.3);
    EXPECT_LE(seconds(s), 10.0);
  }
}

// Peaks stay under full scale: the soft limiter never lets a sample reach the
// ends of the 8-bit range, where it would have been clipped.
TEST_P(SoundFile, PeaksStayUnderFullScale) {
  std::vector<uint8_t> s;
  ASSERT_TRUE(read_sound(GetParam().name, s));
  ASSERT_FALSE(s.empty());
  const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
  EXPECT_GE(*lo, 4);
  EXPECT_LE(*hi, 251);
  EXPECT_GT(*hi - *lo, 40) << "next to silent";
}

// An effect starts and stops on the centre line, so it does not click.
TEST_P(Effect, StartsAndEndsInSilence) {
  std::vector<uint8_t> s;
  ASSERT_TRUE(read_sound(GetParam().name, s));
  ASSERT_FALSE(s.empty());
  EXPECT_LE(std::abs(s.front() - 128), 2);
  EXPECT_LE(std::abs(s.back() - 128), 2);
}

// A loop plays from its end straight into its start: the step across the seam
// is no larger than the steps inside the music, and neither end is faded.
TEST_P(Music, LoopsWithoutASeam) {
  std::vector<uint8_t> s;
  ASSERT_TRUE(read_sound(GetParam().name, s));
  ASSERT_GT(s.size(), 22050u);
  std::vector<int> steps;
  for (size_t i = 0; i + 1 < s.size(); ++i) steps.push_back(std::abs(s[i + 1] - s[i]));
  std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
  EXPECT_LE(std::abs(s.back() - s.front()), steps[steps.size() * 99 / 100]);
  const double head = loudness_db(s, 0, 11025), tail = loudness_db(s, s.size() - 11025, s.size());
  const double whole = loudness_db(s, 0, s.size());
  EXPECT_GT(head, whole - 9) << "the loop fades in";
  EXPECT_GT(tail, whole - 9) << "the loop fades out";
}

INSTANTIATE_TEST_SUITE_P(Sounds, SoundFile, ::testing::ValuesIn(SOUNDS), test_name);
INSTANTIATE_TEST_SUITE_P(Sounds, Music, ::testing::ValuesIn(sounds_where(true)), test_name);
INSTANTIATE_TEST_SUITE_P(Sounds, Effect, ::testing::ValuesIn(sounds_where(false)), test_name);

// Effects and music are levelled alike: no sound is more than 3 dB away from
// the middle of the bank.
TEST(SoundBank, LoudnessIsEven) {
  std::vector<double> levels;
  for (const Sound& sound : SOUNDS) {
    std::vector<uint8_t> s;
    ASSERT_TRUE(read_sound(sound.name, s));
    levels.push_back(loudness_db(s, 0, s.size()));
  }
  std::vector<double> sorted = levels;
  std::sort(sorted.begin(), sorted.end());
  const double middle = sorted[sorted.size() / 2];
  for (size_t i = 0; i < levels.size(); ++i) {
    EXPECT_NEAR(levels[i], middle, 3.0) << SOUNDS[i].name;
    EXPECT_GT(levels[i], -24.0) << SOUNDS[i].name << " is too quiet";
  }
}

}  // namespace
