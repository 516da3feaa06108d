// The generated sounds under <build>/sounds: the wave format the game reads,
// lengths, headroom, the mix by role, no DC offset, clean starts and ends of
// effects, seamless music loops, and spoken radio calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/data_files.h"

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
  std::string name;
  bool music;
};

void PrintTo(const Sound& sound, std::ostream* out) {
  *out << sound.name;
}

// The sixteen files of the sound bank, from the game's table of files.
const std::vector<Sound> SOUNDS = [] {
  std::vector<Sound> out;
  for (const data_files::DataFile& file : data_files::kSounds)
    out.push_back({std::string(file.name()), file.kind == data_files::Kind::music});
  return out;
}();

std::string name_of(data_files::Sound sound) {
  return std::string(data_files::kSounds[sound].name());
}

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
    // The title march is shorter; the level loops run a minute or more.
    const bool title = GetParam().name == name_of(data_files::sp066);
    EXPECT_GE(seconds(s), title ? 20.0 : 60.0);
    EXPECT_LE(seconds(s), title ? 40.0 : 90.0);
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

double peak(const std::vector<uint8_t>& s) {
  int top = 0;
  for (uint8_t v : s) top = std::max(top, std::abs(v - 128));
  return top / 127.0;
}

// The mix by role leaves headroom for sounds played together: effects peak
// at no more than 0.7 of full scale, music no more than 0.35 and about 6 dB
// under the effects, and no file is more than 14 dB louder than another.
TEST(SoundBank, PeaksAndLoudnessFollowTheRoles) {
  std::vector<double> levels, effect_peaks;
  for (const Sound& sound : SOUNDS) {
    std::vector<uint8_t> s;
    ASSERT_TRUE(read_sound(sound.name, s));
    if (!sound.music) effect_peaks.push_back(peak(s));
  }
  ASSERT_FALSE(effect_peaks.empty());
  const double effect_peak = *std::max_element(effect_peaks.begin(), effect_peaks.end());
  for (const Sound& sound : SOUNDS) {
    std::vector<uint8_t> s;
    ASSERT_TRUE(read_sound(sound.name, s));
    const double top = peak(s);
    if (sound.music) {
      EXPECT_LE(top, 0.35) << sound.name;
      EXPECT_NEAR(20 * std::log10(top / effect_peak), -6.0, 1.5)
          << sound.name << " peaks at " << top;
    } else {
      EXPECT_LE(top, 0.7) << sound.name;
      EXPECT_GE(top, 0.9 * effect_peak) << sound.name;
    }
    levels.push_back(loudness_db(s, 0, s.size()));
  }
  const auto [quietest, loudest] = std::minmax_element(levels.begin(), levels.end());
  EXPECT_LE(*loudest - *quietest, 14.0) << SOUNDS[quietest - levels.begin()].name << " against "
                                        << SOUNDS[loudest - levels.begin()].name;
}

// No file carries a DC offset: the mean sits on the centre line within a
// fraction of one 8-bit step.
TEST(SoundBank, NoDcOffset) {
  for (const Sound& sound : SOUNDS) {
    std::vector<uint8_t> s;
    ASSERT_TRUE(read_sound(sound.name, s));
    double sum = 0;
    for (uint8_t v : s) sum += v - 128.0;
    EXPECT_LT(std::abs(sum / s.size()), 0.3) << sound.name << " sits off the centre line";
  }
}

// Explosions and the deck gun open with a sharp broadband crack before their
// body: the first 20 ms reach close to the file's peak, and the first 6 ms
// are bright: their sample-to-sample changes carry as much energy as white
// noise's would (white noise scores 1, noise above 2 kHz more, a low rumble
// near 0).
TEST(SoundBank, BlastsOpenWithABroadbandCrack) {
  for (const std::string& name :
       {name_of(data_files::exp1), name_of(data_files::exp2), name_of(data_files::hweapon1)}) {
    std::vector<uint8_t> s;
    ASSERT_TRUE(read_sound(name, s));
    ASSERT_GT(s.size(), 220u);
    const std::vector<uint8_t> opening(s.begin(), s.begin() + 220);
    EXPECT_GE(peak(opening), 0.6 * peak(s)) << name;
    double change = 0, power = 0;
    for (size_t i = 1; i < 66; ++i) {
      const double d = value(s[i]) - value(s[i - 1]);
      change += d * d;
      power += value(s[i]) * value(s[i]);
    }
    EXPECT_GE(change / (2 * power), 0.9) << name << " opens without a crack";
  }
}

// The power spectrum of a whole file (zero-padded to a power of two), so that
// shares of energy by band can be read off in hertz.
class Spectrum {
 public:
  explicit Spectrum(const std::vector<uint8_t>& bytes) {
    size_t n = 1;
    while (n < bytes.size()) n *= 2;
    std::vector<std::complex<double>> a(n);
    double mean = 0;
    for (uint8_t b : bytes) mean += value(b);
    mean /= static_cast<double>(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) a[i] = value(bytes[i]) - mean;
    fft(a);
    power_.resize(n / 2);
    for (size_t k = 0; k < n / 2; ++k) power_[k] = std::norm(a[k]);
    hz_per_bin_ = 11025.0 / static_cast<double>(n);
  }
  // Energy from `lo` up to (not including) `hi` hertz.
  double energy(double lo, double hi) const {
    double sum = 0;
    for (size_t k = 1; k < power_.size(); ++k) {
      const double f = static_cast<double>(k) * hz_per_bin_;
      if (f >= lo && f < hi) sum += power_[k];
    }
    return sum;
  }
  double total() const { return energy(0, 1e9); }

 private:
  static void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
      size_t bit = n >> 1;
      for (; j & bit; bit >>= 1) j ^= bit;
      j ^= bit;
      if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
      const double angle = -2 * 3.14159265358979323846 / static_cast<double>(len);
      const std::complex<double> w(std::cos(angle), std::sin(angle));
      for (size_t i = 0; i < n; i += len) {
        std::complex<double> wk(1);
        for (size_t k = 0; k < len / 2; ++k, wk *= w) {
          const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
          a[i + k] = u + v;
          a[i + k + len / 2] = u - v;
        }
      }
    }
  }
  std::vector<double> power_;
  double hz_per_bin_ = 1;
};

// Heard on small speakers and laptops, which give out below about 150 Hz: the
// deck gun, both explosions and the aircraft engines keep at most 35 % of
// their energy down there (a gun that only thumps is not heard at all), and
// their body and crack lie in the band such speakers play.
TEST(SoundBank, ShotsAndBlastsCarryOnSmallSpeakers) {
  const struct {
    data_files::Sound sound;
    double most_below_150;  // share of the energy below 150 Hz
    double least_mid;       // share between 200 and 4000 Hz
  } cases[] = {
      {data_files::hweapon1, 0.35, 0.5},
      {data_files::exp1, 0.35, 0.5},
      {data_files::exp2, 0.35, 0.45},
      {data_files::engines, 0.35, 0.5},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> s;
    ASSERT_TRUE(read_sound(name_of(c.sound), s));
    const Spectrum spectrum(s);
    const double below = spectrum.energy(0, 150) / spectrum.total();
    const double mid = spectrum.energy(200, 4000) / spectrum.total();
    std::printf("%-14s below 150 Hz %.2f, 200-4000 Hz %.2f\n", name_of(c.sound).c_str(), below,
                mid);
    EXPECT_LE(below, c.most_below_150) << name_of(c.sound);
    EXPECT_GE(mid, c.least_mid) << name_of(c.sound);
  }
}

// The level loops carry their tune: as in level 1, the melody's band (350 to
// 2000 Hz) holds at least three quarters of the energy below 250 Hz, so the
// lead is not buried under the bass.
TEST(SoundBank, LevelMusicMelodyOverTheBass) {
  for (data_files::Sound sound :
       {data_files::lvl1, data_files::lvl2, data_files::lvl3, data_files::lvl4, data_files::lvl5}) {
    std::vector<uint8_t> s;
    ASSERT_TRUE(read_sound(name_of(sound), s));
    const Spectrum spectrum(s);
    const double melody = spectrum.energy(350, 2000) / spectrum.total();
    const double bass = spectrum.energy(0, 250) / spectrum.total();
    std::printf("%-10s 350-2000 Hz %.2f, below 250 Hz %.2f\n", name_of(sound).c_str(), melody,
                bass);
    EXPECT_GE(melody, 0.75 * bass) << name_of(sound);
  }
}

// The call from command is heard: its voice, after the call sign in Morse
// (which ends 1.3 s in), stands at about -15 dBFS, and the squelch bursts
// that open and close the call are no louder than the voice.
TEST(SoundBank, CommandsVoiceStandsAboveItsSquelch) {
  std::vector<uint8_t> s;
  ASSERT_TRUE(read_sound(name_of(data_files::misscom1), s));
  const size_t second = 11025;
  ASSERT_GT(s.size(), 3 * second);
  const double voice = loudness_db(s, second * 14 / 10, s.size() - second * 35 / 100);
  auto rms_db = [&](size_t begin, size_t end) {
    double sum = 0;
    for (size_t i = begin; i < end; ++i) sum += value(s[i]) * value(s[i]);
    return 10 * std::log10(sum / static_cast<double>(end - begin) + 1e-20);
  };
  const double opening = rms_db(0, second * 12 / 100);
  const double closing = rms_db(s.size() - second * 3 / 10, s.size() - second * 16 / 100);
  std::printf("voice %.1f dBFS, squelch opening %.1f dBFS, closing %.1f dBFS\n", voice, opening,
              closing);
  EXPECT_NEAR(voice, -15.0, 2.0);
  EXPECT_LE(opening, voice);
  EXPECT_LE(closing, voice);
}

// "Take cover!" is heard over the klaxon: the words stand at about -15 dBFS,
// as the call from command does, and the klaxon's blasts before them are no
// louder than the words.
TEST(SoundBank, TakeCoverIsHeardOverTheKlaxon) {
  std::vector<uint8_t> s;
  ASSERT_TRUE(read_sound(name_of(data_files::take_cover), s));
  const size_t second = 11025;
  ASSERT_GT(s.size(), 2 * second);
  // The order starts 0.75 s in and ends 0.3 s before the file does.
  const double words = loudness_db(s, second * 3 / 4, s.size() - second * 3 / 10);
  const double klaxon = loudness_db(s, 0, second * 7 / 10);
  std::printf("words %.1f dBFS, klaxon alone %.1f dBFS\n", words, klaxon);
  EXPECT_NEAR(words, -15.0, 1.0);
  EXPECT_LE(klaxon, words);
}

// The spoken calls: most of their energy lies in the speech band, and it
// comes in syllable-sized bursts, a few a second, as speech does (a klaxon's
// blasts, a second apart, or a steady hiss do not).
struct SpeechCheck {
  double band_share;  // of the energy between 300 Hz and 3.4 kHz
  int syllables;      // bursts counted
  double rate;        // bursts a second between the first and the last
};

SpeechCheck check_speech(const std::vector<uint8_t>& bytes) {
  // Two one-pole high-passes at 300 Hz and two low-passes at 3.4 kHz.
  const double pi = 3.14159265358979;
  const double hp = std::exp(-2 * pi * 300 / 11025.0), lp = std::exp(-2 * pi * 3400 / 11025.0);
  double h1 = 0, h2 = 0, l1 = 0, l2 = 0, total = 0, band_total = 0;
  std::vector<double> band;
  for (uint8_t b : bytes) {
    const double x = value(b);
    h1 = hp * h1 + (1 - hp) * x;
    const double a = x - h1;
    h2 = hp * h2 + (1 - hp) * a;
    const double c = a - h2;
    l1 = lp * l1 + (1 - lp) * c;
    l2 = lp * l2 + (1 - lp) * l1;
    band.push_back(l2);
    total += x * x;
    band_total += l2 * l2;
  }
  // Level in dB over 10 ms frames, smoothed over 30 ms.
  const size_t frame = 110;
  std::vector<double> level;
  for (size_t at = 0; at + frame <= band.size(); at += frame) {
    double sum = 0;
    for (size_t i = 0; i < frame; ++i) sum += band[at + i] * band[at + i];
    level.push_back(10 * std::log10(sum / frame + 1e-12));
  }
  std::vector<double> env(level.size());
  for (size_t i = 0; i < level.size(); ++i) {
    double sum = 0;
    int n = 0;
    for (size_t k = i == 0 ? 0 : i - 1; k <= i + 1 && k < level.size(); ++k, ++n) sum += level[k];
    env[i] = sum / n;
  }
  const double top = *std::max_element(env.begin(), env.end());
  // A syllable: a peak within 18 dB of the loudest, the highest point within
  // 60 ms either side, parted from the one before by a dip of 4 dB or more.
  std::vector<size_t> peaks;
  double dip = 1e9;
  for (size_t i = 0; i < env.size(); ++i) {
    dip = std::min(dip, env[i]);
    if (env[i] < top - 18) continue;
    bool highest = true;
    for (size_t k = i >= 6 ? i - 6 : 0; k <= i + 6 && k < env.size(); ++k)
      highest = highest && (env[k] < env[i] || (env[k] == env[i] && k >= i));
    if (!highest) continue;
    if (peaks.empty() || dip <= std::min(env[i], env[peaks.back()]) - 4) {
      peaks.push_back(i);
      dip = env[i];
    } else if (env[i] > env[peaks.back()]) {
      peaks.back() = i;
      dip = env[i];
    }
  }
  SpeechCheck out{band_total / (total + 1e-12), static_cast<int>(peaks.size()), 0};
  if (peaks.size() > 1) out.rate = (peaks.size() - 1) / ((peaks.back() - peaks.front()) * 0.01);
  return out;
}

TEST(SoundBank, VoicesAreSpeech) {
  const struct {
    std::string name;
    int fewest_syllables;
  } voices[] = {{name_of(data_files::misscom1), 12}, {name_of(data_files::take_cover), 4}};
  for (const auto& voice : voices) {
    std::vector<uint8_t> s;
    ASSERT_TRUE(read_sound(voice.name, s));
    const SpeechCheck speech = check_speech(s);
    EXPECT_GT(speech.band_share, 0.35) << voice.name;
    EXPECT_GE(speech.syllables, voice.fewest_syllables) << voice.name;
    EXPECT_GE(speech.rate, 2.0) << voice.name;
    EXPECT_LE(speech.rate, 8.0) << voice.name;
  }
}

}  // namespace
