// The mixer: conversion at load, one play position per sound, looping,
// stopping and rewinding, summing, clamping and master volume; and play_sound
// and stop_sound on ids that hold no sound.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/sound/mixer.h"
#include "engine/sound/sound.h"

namespace {

// One row: `bytes` are unsigned 8-bit samples with 128 as silence, `expected` the signed 16-bit
// samples they become at `rate`.
struct Conversion {
  const char* name;
  int rate;
  std::vector<uint8_t> bytes;
  std::vector<int16_t> expected;
};

class ConvertSound : public ::testing::TestWithParam<Conversion> {};

TEST_P(ConvertSound, GivesTheExpectedSamples) {
  const Conversion& c = GetParam();
  EXPECT_EQ(convert_sound(c.bytes.data(), c.bytes.size(), c.rate), c.expected);
}

// In "Quadruple", 128 becomes 0 and 192 becomes (192 - 128) * 256 = 16384, so the four frames
// between them rise by 4096 each.
INSTANTIATE_TEST_SUITE_P(
    Rates, ConvertSound,
    ::testing::Values(
        // Each byte becomes four frames, stepping linearly towards the next;
        // the last byte is held.
        Conversion{
            "Quadruple", 44100, {128, 192}, {0, 4096, 8192, 12288, 16384, 16384, 16384, 16384}},
        Conversion{
            "Extremes", 44100, {0, 255}, {-32768, -16448, -128, 16192, 32512, 32512, 32512, 32512}},
        Conversion{"Double", 22050, {64, 128, 0}, {-16384, -8192, 0, -16384, -32768, -32768}},
        Conversion{"Same", 11025, {1, 2, 3}, {-32512, -32256, -32000}},
        Conversion{"Empty", 44100, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConvertSoundLength, IsTheByteCountAt11025HzRoundedDown) {
  // The 7 extra bytes make the ratios uneven, which tests the rounding: 33082 bytes give 144030
  // frames at 48000 Hz and 24005 at 8000 Hz, both with a remainder dropped.
  const std::vector<uint8_t> bytes(11025 * 3 + 7, 128);
  struct Row {
    int rate;
    size_t frames;
  };
  for (const Row& row : {Row{44100, bytes.size() * 4}, Row{48000, bytes.size() * 48000 / 11025},
                         Row{22050, bytes.size() * 2}, Row{8000, bytes.size() * 8000 / 11025}}) {
    EXPECT_EQ(convert_sound(bytes.data(), bytes.size(), row.rate).size(), row.frames)
        << row.rate << " Hz";
  }
}

// Sounds of constant samples put straight into the mixer's voices: bytes at
// the file rate played at the file rate, one frame each, so a byte b sounds as
// (b - 128) * 256 and every value below is a multiple of 256.
class Mixer : public ::testing::Test {
 protected:
  // The mixer's state is global, so each test starts from a fresh init. Taking the log here throws
  // away plays recorded before the test.
  void SetUp() override {
    use_sound_output_rate(44100);
    init_sound();
    take_play_log();
  }
  void TearDown() override { init_sound(); }

  // An ASSERT here ends only this helper, not the test that called it.
  static void give(int id, int frames, int16_t value) {
    ASSERT_EQ(value % 256, 0) << value;
    // 1024 becomes byte 132 and -768 becomes 125; a value that is no multiple of 256 would not
    // survive the round trip.
    const auto byte = static_cast<uint8_t>(value / 256 + 128);
    ASSERT_TRUE(
        set_voice(id, std::vector<uint8_t>(static_cast<size_t>(frames), byte), SOUND_FILE_RATE));
  }

  // Mixes `frames` frames at `volume` and returns the left channel; checks
  // that the right one is the same.
  static std::vector<int16_t> mix(int frames, int volume = 100) {
    // The filler 12345 is no expected value, so a frame that the mixer fails to write shows up,
    // even where silence is due.
    std::vector<int16_t> out(2 * static_cast<size_t>(frames), 12345);
    mix_sounds(out.data(), frames, volume);
    std::vector<int16_t> left;
    for (int i = 0; i < frames; ++i) {
      EXPECT_EQ(out[2 * i], out[2 * i + 1]) << "frame " << i;
      left.push_back(out[2 * i]);
    }
    return left;
  }

  static std::vector<int16_t> constant(int frames, int16_t value) {
    return std::vector<int16_t>(static_cast<size_t>(frames), value);
  }
};

TEST_F(Mixer, NothingPlayingMixesSilence) {
  // The sound is loaded but never played, and loading alone must not make it heard.
  give(0, 100, 1024);
  EXPECT_EQ(mix(50), constant(50, 0));
}

TEST_F(Mixer, AOneShotSoundPlaysOnceAndStopsRewound) {
  give(3, 10, 1024);
  EXPECT_EQ(play_sound(3, 0), 1);
  std::vector<int16_t> expected = constant(10, 1024);
  // The sound ends inside the call: 10 frames of it, then 15 of silence.
  expected.resize(25, 0);
  EXPECT_EQ(mix(25), expected);
  EXPECT_EQ(sound_playing(3), 0);
  EXPECT_EQ(sound_position(3), 0);
}

TEST_F(Mixer, ALoopedSoundRunsUntilStopped) {
  give(1, 10, -768);
  play_sound(1, DSBPLAY_LOOPING);
  EXPECT_EQ(mix(1000), constant(1000, -768)) << "across 100 loops and two mix blocks";
  // 1000 frames are exactly 100 loops, so the position is back at 0 and these five frames leave it
  // at 5.
  mix(5);
  EXPECT_EQ(sound_playing(1), 1);
  EXPECT_EQ(sound_position(1), 5);
  EXPECT_EQ(stop_sound(1), 1);
  EXPECT_EQ(sound_playing(1), 0);
  EXPECT_EQ(sound_position(1), 0);
  EXPECT_EQ(mix(20), constant(20, 0));
}

TEST_F(Mixer, PlayingASoundAgainRestartsItWithoutOverlap) {
  give(2, 10, 512);
  play_sound(2, 0);
  mix(6);
  play_sound(2, 0);
  EXPECT_EQ(sound_position(2), 0);
  // Four frames were left at the replay. Resuming would give only those, and overlapping would
  // give 1024 in the first four; a restart gives all ten and then two of silence.
  std::vector<int16_t> expected = constant(10, 512);
  expected.resize(12, 0);
  EXPECT_EQ(mix(12), expected) << "one play position: the replay is not added to the first";
}

TEST_F(Mixer, ReplayingWithoutTheLoopFlagEndsTheLoop) {
  give(2, 10, 512);
  play_sound(2, DSBPLAY_LOOPING);
  // One full loop and five frames, so the replay comes in mid-loop. The ten frames after it reach
  // the end exactly, and the sound must already count as stopped then.
  mix(15);
  play_sound(2, 0);
  mix(10);
  EXPECT_EQ(sound_playing(2), 0);
}

TEST_F(Mixer, SoundsAreSummedAndClamped) {
  struct Row {
    const char* name;
    int16_t a, b, c;
    int16_t expected;
  };
  // The clamped rows add up to 41216 and -41216, beyond the 16-bit range, so the sum has to be
  // wider than a sample.
  for (const Row& row :
       {Row{"sum", 1024, -256, 512, 1280}, Row{"clamped high", 20480, 20480, 256, 32767},
        Row{"clamped low", -20480, -20480, -256, -32768}}) {
    SCOPED_TRACE(row.name);
    // Each row loads new sounds over the ones of the row before. 255 is the last id before 256,
    // which holds no sound.
    give(0, 40, row.a);
    give(5, 40, row.b);
    give(255, 40, row.c);
    play_sound(0, 0);
    play_sound(5, 0);
    play_sound(255, 0);
    EXPECT_EQ(mix(40), constant(40, row.expected));
  }
}

TEST_F(Mixer, MasterVolumeScalesTheMixAndMutedSoundsStillMoveOn) {
  struct Row {
    int volume;
    int16_t expected;
  };
  // At 50 the sample 20480 halves to 10240; 150 counts as 100. Mixing 30 of the 40 frames keeps
  // the sound from ending, so its position can be checked even at volume 0.
  for (const Row& row : {Row{100, 20480}, Row{50, 10240}, Row{0, 0}, Row{150, 20480}}) {
    give(0, 40, 20480);
    play_sound(0, 0);
    EXPECT_EQ(mix(30, row.volume), constant(30, row.expected)) << "volume " << row.volume;
    EXPECT_EQ(sound_position(0), 30) << "volume " << row.volume;
  }
}

TEST_F(Mixer, StopAllSoundsStopsAndRewindsEverySound) {
  for (int id : {0, 1, 7}) give(id, 100, 256);
  play_sound(0, 0);
  play_sound(1, DSBPLAY_LOOPING);
  play_sound(7, 0);
  // 30 of 100 frames leave all three sounds playing and away from 0, so the checks below can see
  // both the stop and the rewind.
  mix(30);
  EXPECT_EQ(stop_all_sounds(), 1);
  for (int id : {0, 1, 7}) {
    EXPECT_EQ(sound_playing(id), 0) << id;
    EXPECT_EQ(sound_position(id), 0) << id;
  }
  EXPECT_EQ(mix(10), constant(10, 0));
}

TEST_F(Mixer, IdsWithoutASoundDoNothingAndReturnOne) {
  give(4, 10, 1024);
  play_sound(4, DSBPLAY_LOOPING);
  mix(3);
  // Ids below and above the range, the lowest int, and two valid ids with nothing loaded. The
  // lowest int is written as a subtraction because 2147483648 doesn't fit an int literal.
  for (int id : {-1, 256, 1000, -2147483647 - 1, 0, 5}) {
    EXPECT_EQ(play_sound(id, 0), 1) << id;
    EXPECT_EQ(play_sound(id, DSBPLAY_LOOPING), 1) << id;
    EXPECT_EQ(stop_sound(id), 1) << id;
  }
  EXPECT_EQ(sound_playing(4), 1) << "other ids leave a playing sound alone";
  EXPECT_EQ(sound_position(4), 3);
  stop_sound(4);
  EXPECT_EQ(mix(10), constant(10, 0));
}

TEST_F(Mixer, ThePlayLogListsEveryPlayInOrderIncludingMinusOne) {
  give(2, 10, 256);
  // The log keeps the second argument as passed, and lists -1 and the empty id 9 although they
  // play nothing.
  play_sound(2, 1);
  play_sound(-1, 0);
  play_sound(9, 0);
  play_sound(2, 0);
  const std::vector<std::pair<int, int>> expected = {{2, 1}, {-1, 0}, {9, 0}, {2, 0}};
  EXPECT_EQ(take_play_log(), expected);
  EXPECT_TRUE(take_play_log().empty()) << "taking empties the log";
  stop_sound(2);
  EXPECT_TRUE(take_play_log().empty()) << "stops are not plays";
}

// The mixer converts a voice's bytes as it plays them: what it plays, in
// calls of any length, is convert_sound's samples, to the last frame.
TEST_F(Mixer, PlaysTheConvertedSamplesAtEveryRate) {
  std::vector<uint8_t> bytes(1001);
  // A fixed seed gives the same bytes on every run. The top eight bits are taken because the low
  // bits of such a generator repeat quickly.
  uint32_t noise = 12345;
  for (uint8_t& b : bytes) {
    noise = noise * 1103515245u + 12345u;
    b = static_cast<uint8_t>(noise >> 24);
  }
  for (int rate : {44100, 48000, 22050, 8000}) {
    SCOPED_TRACE(rate);
    const std::vector<int16_t> expected = convert_sound(bytes.data(), bytes.size(), rate);
    ASSERT_TRUE(set_voice(6, std::vector<uint8_t>(bytes), rate));
    EXPECT_EQ(sound_length(6), static_cast<int>(expected.size()));
    play_sound(6, 0);
    std::vector<int16_t> played;
    // Calls of 333 frames cut the sound at uneven places, and the ten extra frames check the
    // silence after its end. At 44100 Hz, 4004 frames take 13 calls, and the 4329 frames mixed are
    // trimmed to 4014 below.
    while (played.size() < expected.size() + 10) {
      const std::vector<int16_t> part = mix(333);
      played.insert(played.end(), part.begin(), part.end());
    }
    played.resize(expected.size() + 10);
    std::vector<int16_t> with_silence = expected;
    with_silence.resize(expected.size() + 10, 0);
    EXPECT_EQ(played, with_silence);
  }
  // 1 * 8000 / 11025 rounds down to 0 frames, and a sound without frames is refused.
  EXPECT_FALSE(set_voice(6, std::vector<uint8_t>(1, 128), 8000)) << "one byte makes no frame";
}

TEST_F(Mixer, ShutdownReleasesEverySound) {
  give(0, 10, 256);
  play_sound(0, DSBPLAY_LOOPING);
  EXPECT_EQ(shutdown_sound(), 1);
  // After shutdown the length is 0, while playing still returns 1 and mixing still fills the
  // buffer with silence.
  EXPECT_EQ(sound_length(0), 0);
  EXPECT_EQ(play_sound(0, 0), 1);
  EXPECT_EQ(mix(10), constant(10, 0));
}

}  // namespace
