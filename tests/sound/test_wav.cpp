// Loading wave files into the sound table: ids, refused files, and every
// file's bytes taken as 8-bit mono at 11025 Hz.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/sound/mixer.h"
#include "engine/sound/sound.h"
#include "engine/sound/wav.h"
#include "platform/run/backend.h"
#include "platform/run/run.h"
#include "platform/run/run_config.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first, the order RIFF files use: 11025 is 0x2B11 and goes out as 0x11, 0x2B. The casts
// drop whatever lies above bit 15.
void put_u16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

void put_u32(Bytes& b, uint32_t v) {
  put_u16(b, v & 0xFFFF);
  put_u16(b, v >> 16);
}

// Copies exactly four characters and no terminator, so a shorter id must be filled up with blanks,
// as in "fmt ".
void put_id(Bytes& b, const char* id) {
  b.insert(b.end(), id, id + 4);
}

// The left side is taken by value and extended, so chained sums leave the named pieces they start
// from unchanged.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A chunk with its true size and, for an odd size, its pad byte.
Bytes chunk(const char* id, const Bytes& data) {
  Bytes b;
  put_id(b, id);
  // The size is written before the pad byte is added and does not count it: the five bytes of
  // `samples` give a size field of 5 in a chunk of 8 + 5 + 1 = 14 bytes.
  put_u32(b, static_cast<uint32_t>(data.size()));
  b = b + data;
  if (data.size() & 1) b.push_back(0);
  return b;
}

// A chunk header that claims `size` bytes, followed by `data` as it is.
Bytes lying_chunk(const char* id, uint32_t size, const Bytes& data) {
  // No pad byte is added here, even for odd data. With a true `size` this also builds an otherwise
  // correct chunk that merely lacks its pad.
  Bytes b;
  put_id(b, id);
  put_u32(b, size);
  return b + data;
}

// The body of a WAVEFORMATEX: 16 bytes, or more with cbSize and extra bytes.
Bytes format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, size_t size = 16) {
  Bytes b;
  put_u16(b, tag);
  put_u16(b, channels);
  put_u32(b, rate);
  // For 2 channels of 16 bits at 22050 Hz this is 22050 * 2 * 16 / 8 = 88200 bytes a second, and
  // the block below is 4 bytes.
  put_u32(b, rate * channels * bits / 8);
  put_u16(b, static_cast<uint16_t>(channels * bits / 8));
  put_u16(b, bits);
  // cbSize counts the bytes that follow it, so a size of 22 stores 4 and a size of 40 stores 22.
  if (size >= 18) put_u16(b, static_cast<uint16_t>(size - 18));
  // Fills the extra bytes with zeros, but also cuts: a size of 14 loses the bits field just
  // written, which is how the too-short format chunk is made.
  b.resize(size, 0);
  return b;
}

Bytes pcm_format() {
  return format(WAVE_FORMAT_PCM, 1, 11025, 8);
}

// "RIFF", the form's true size, "WAVE" and the chunks.
Bytes riff(const Bytes& chunks) {
  Bytes b;
  put_id(b, "RIFF");
  // The form size counts "WAVE" but not "RIFF" or the size field itself. good_wav() has 24 + 14
  // bytes of chunks, so it claims 42 in a file of 50.
  put_u32(b, static_cast<uint32_t>(chunks.size() + 4));
  put_id(b, "WAVE");
  return b + chunks;
}

Bytes riff_claiming(uint32_t size, const Bytes& chunks) {
  Bytes b;
  put_id(b, "RIFF");
  put_u32(b, size);
  put_id(b, "WAVE");
  return b + chunks;
}

// An odd count, so that chunk() has to pad it.
const Bytes samples = {0x80, 0xFF, 0x00, 0x40, 0xC0};

Bytes good_wav() {
  return riff(chunk("fmt ", pcm_format()) + chunk("data", samples));
}

// Gives the new sound's id, or -1 when the load fails. The last argument is the same in each load,
// so results differ only by the bytes and the state of the table.
int load(const Bytes& b) {
  return load_wav_memory(b.data(), b.size(), 224);
}

class SoundTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fixes the factor the length checks rely on: a byte taken at 11025 Hz lasts 44100 / 11025 = 4
    // output frames.
    use_sound_output_rate(44100);
    init_sound();
  }
  // Empties the table again, so that no slot filled by one test is seen by the next.
  void TearDown() override { init_sound(); }
};

TEST_F(SoundTable, IdsCountUpFromZeroAndTheSlotRecordsTheFile) {
  // The header deliberately disagrees with how the bytes are played: the slot keeps the file's
  // rate, while its size stays the count of data bytes, 5, and not of 4-byte blocks.
  const Bytes file = riff(chunk("fmt ", format(1, 2, 22050, 16)) + chunk("data", samples));
  for (int expected = 0; expected < 4; ++expected) {
    EXPECT_EQ(load(file), expected);
    const SoundSlot& slot = sound_slots[expected];
    EXPECT_EQ(slot.state, 1);
    EXPECT_EQ(slot.id, expected);
    EXPECT_EQ(slot.rate, 22050);
    EXPECT_EQ(slot.size, static_cast<int>(samples.size()));
  }
  EXPECT_EQ(sound_slots[4].state, 0);
}

TEST_F(SoundTable, The257thLoadFailsAndInitSoundEmptiesTheTable) {
  const Bytes file = good_wav();
  // ASSERT rather than EXPECT, since the checks after the loop mean nothing unless the table is
  // exactly full.
  for (int id = 0; id < SOUND_SLOTS; ++id) ASSERT_EQ(load(file), id);
  EXPECT_EQ(load(file), -1);
  init_sound();
  EXPECT_EQ(sound_slots[255].state, 0);
  EXPECT_EQ(sound_length(255), 0);
  EXPECT_EQ(load(file), 0);
}

TEST_F(SoundTable, WithoutAnOutputDeviceSoundsStillLoadAndPlay) {
  // The platform is not open in this test, so it has no device to give.
  shutdown_sound();
  use_sound_output_rate(0);
  ::testing::internal::CaptureStderr();
  // A missing device is no failure to the caller: init_sound still returns 1 and only prints its
  // line.
  EXPECT_EQ(init_sound(), 1);
  // A second shutdown and start within the capture gives the message a chance to appear twice.
  shutdown_sound();
  init_sound();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("no audio device"), std::string::npos) << said;
  // The first and last match are the same only if there is one match. The check before it is
  // needed too, because with no match both searches give npos and would also be equal.
  EXPECT_EQ(said.find("no audio device"), said.rfind("no audio device")) << "said once: " << said;

  EXPECT_EQ(sound_output_rate(), DEFAULT_OUTPUT_RATE);
  EXPECT_EQ(load(good_wav()), 0);
  EXPECT_EQ(sound_length(0), 4 * static_cast<int>(samples.size()));
  // Looping, so that the sound cannot have ended by the time it is asked about.
  EXPECT_EQ(play_sound(0, DSBPLAY_LOOPING), 1);
  EXPECT_EQ(sound_playing(0), 1);
  shutdown_sound();
  // Set back before TearDown calls init_sound, which would otherwise start with a rate of 0 again.
  use_sound_output_rate(44100);
}

// A platform whose sound card cannot be opened, and which says why.
class NoCardBackend final : public platform::Backend {
 public:
  // Opening succeeds, so that the audio is the one part that fails and the test gets as far as
  // init_sound.
  bool open(const platform::RunConfig&) override { return true; }
  void close() override {}
  uint32_t ticks() override { return 0; }
  void sleep(uint32_t) override {}
  void wait_until(uint32_t, uint32_t) override {}
  void on_read_keys(bool) override {}
  // 0 reports the failure; the text from audio_error() is then expected in brackets in the printed
  // line.
  int open_audio() override { return 0; }
  std::string audio_error() const override { return "the card is unplugged"; }
  void close_audio() override {}
};

// The line names the platform's reason. It is said once per run, so the
// test runs in a fresh process of its own.
TEST_F(SoundTable, WithoutAnOutputDeviceThePlatformsReasonIsSaid) {
  // The threadsafe style starts the test program anew for the child. A plain fork would inherit
  // the memory of this process, including a record that the line was already said.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The exit code tells which step went wrong: 3 when the platform did not open, 4 when the output
  // rate is not the default. The pattern is matched against the child's stderr, hence the escaped
  // brackets.
  EXPECT_EXIT(
      {
        shutdown_sound();
        use_sound_output_rate(0);
        platform::Options options;
        options.headless = true;
        if (!platform::open_with(std::make_unique<NoCardBackend>(), {options, {}, {}}))
          std::exit(3);
        init_sound();
        platform::close();
        std::exit(sound_output_rate() == DEFAULT_OUTPUT_RATE ? 0 : 4);
      },
      ::testing::ExitedWithCode(0),
      "tidemarrow: no audio device \\(the card is unplugged\\); playing silently");
}

TEST_F(SoundTable, EmptyDataChunkIsRefusedButTakesItsSlot) {
  // Intended: no sound can be made of no bytes, and that failure comes after
  // the slot was taken.
  EXPECT_EQ(load(riff(chunk("fmt ", pcm_format()) + chunk("data", {}))), -1);
  EXPECT_EQ(sound_slots[0].state, 1);
  EXPECT_EQ(sound_slots[0].size, 0);
  // Playing the empty sound is accepted, yet nothing is playing afterwards.
  EXPECT_EQ(play_sound(0, 0), 1);
  EXPECT_EQ(sound_playing(0), 0);
  // Id 1 and not 0, because the refused load used up slot 0.
  EXPECT_EQ(load(good_wav()), 1);
}

TEST_F(SoundTable, LoadWavReadsTheFileAndAMissingFileLeavesTheSlotFree) {
  const std::string path = ::testing::TempDir() + "tm_sound_test.wav";
  const Bytes file = good_wav();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(file.data(), 1, file.size(), f);
  // Closing flushes the buffered bytes, so the file is whole on disk before load_wav reads it.
  std::fclose(f);

  EXPECT_EQ(load_wav((path + ".missing").c_str(), 224), -1);
  EXPECT_EQ(load_wav(::testing::TempDir().c_str(), 224), -1) << "a folder is no wave file";
  // Id 0 also shows that neither failed load above took a slot.
  EXPECT_EQ(load_wav(path.c_str(), 224), 0);
  EXPECT_EQ(sound_length(0), 4 * static_cast<int>(samples.size()));
  std::remove(path.c_str());
}

// --- Refused files ---------------------------------------------------------

struct RefusedFile {
  const char* name;
  Bytes bytes;
};

// Most cases spoil one thing in a good file, so a refusal points at one rule.
std::vector<RefusedFile> refused_files() {
  const Bytes fmt = chunk("fmt ", pcm_format());
  const Bytes data = chunk("data", samples);
  const Bytes good = good_wav();
  Bytes riff_only;
  put_id(riff_only, "RIFF");
  // Some sizes worked out: a form claiming good.size(), 50, would end at byte 58 of a 50-byte
  // file; one claiming 4 + 24 = 28 ends just before the data chunk. A size of 0xFFFFFFFF plus the
  // 8 header bytes wraps to 7 in 32 bits, so a careless bounds check would pass it. After an odd
  // chunk without its pad, the next header is looked for one byte late, at "ata".
  return {
      {"empty file", {}},
      {"only RIFF", riff_only},
      {"not RIFF", Bytes{'R', 'I', 'F', 'X'} + Bytes(good.begin() + 4, good.end())},
      {"not a WAVE form", Bytes(good.begin(), good.begin() + 8) + Bytes{'A', 'V', 'I', ' '} +
                              Bytes(good.begin() + 12, good.end())},
      {"form larger than the file", riff_claiming(static_cast<uint32_t>(good.size()), fmt + data)},
      {"form size 0xFFFFFFFF", riff_claiming(0xFFFFFFFF, fmt + data)},
      {"form too small for WAVE", riff_claiming(3, fmt + data)},
      {"form ends before the data chunk",
       riff_claiming(static_cast<uint32_t>(4 + fmt.size()), fmt + data)},
      {"no chunk at all", riff({})},
      {"format chunk of 14 bytes", riff(chunk("fmt ", format(1, 1, 11025, 8, 14)) + data)},
      {"format chunk runs past the form", riff(lying_chunk("fmt ", 400, pcm_format()) + data)},
      {"format chunk header cut short", riff(Bytes{'f', 'm', 't', ' ', 16})},
      {"format tag 3 (float)", riff(chunk("fmt ", format(3, 1, 11025, 32)) + data)},
      {"format tag 0xFFFE (extensible)",
       riff(chunk("fmt ", format(0xFFFE, 1, 11025, 8, 40)) + data)},
      {"first chunk is not a format chunk", riff(data + fmt + data)},
      {"no data chunk", riff(fmt + chunk("LIST", {1, 2, 3, 4}))},
      {"data chunk claims more than the form", riff(fmt + lying_chunk("data", 100, samples))},
      {"data size 0xFFFFFFFF", riff(fmt + lying_chunk("data", 0xFFFFFFFF, samples))},
      {"chunk before data runs past the form",
       riff(fmt + lying_chunk("LIST", 1000, {1, 2}) + data)},
      {"odd chunk without its pad byte", riff(fmt + lying_chunk("LIST", 3, {1, 2, 3}) + data)},
      {"data header cut short", riff(fmt + Bytes{'d', 'a', 't', 'a', 5, 0})},
      {"file larger than any sound", good + Bytes(size_t{16} << 20, 0)},
  };
}

// The cases share one table without a reset between them: slot 0 must be free after each, or the
// next check and the final load would fail.
TEST_F(SoundTable, MalformedFilesAreRefusedAndLeaveTheSlotFree) {
  for (const RefusedFile& file : refused_files()) {
    SCOPED_TRACE(file.name);
    WavFile wav;
    EXPECT_EQ(parse_wav(file.bytes.data(), file.bytes.size(), wav), 0);
    EXPECT_EQ(load(file.bytes), -1);
    EXPECT_EQ(sound_slots[0].state, 0);
  }
  EXPECT_EQ(load(good_wav()), 0) << "the failed loads left slot 0 free";
}

TEST(ParseWav, AFileCutShortIsRefusedUntilItHoldsTheWholeDataChunk) {
  const Bytes good = riff(chunk("fmt ", format(1, 1, 11025, 8, 18)) + chunk("LIST", {9, 9, 9}) +
                          chunk("data", samples));
  // The file is 12 + 26 + 12 + 14 = 64 bytes, so only the cuts at 63 and 64 bytes are to be
  // accepted.
  const size_t data_end = good.size() - 1;  // the data chunk's pad byte may go
  for (size_t n = 0; n <= good.size(); ++n) {
    // The cut file's form size is mended to fit, so that the chunks inside
    // are what gets checked.
    Bytes cut(good.begin(), good.begin() + static_cast<long>(n));
    // Below 8 bytes the size field is not whole, and the cut is left as it is. From there on the
    // size is written low byte first into bytes 4 to 7.
    if (n >= 8) {
      const uint32_t form = static_cast<uint32_t>(n - 8);
      for (int i = 0; i < 4; ++i) cut[4 + i] = static_cast<uint8_t>(form >> (8 * i));
    }
    WavFile wav;
    EXPECT_EQ(parse_wav(cut.data(), cut.size(), wav), n >= data_end ? 1 : 0) << n << " bytes";
  }
}

// --- Accepted files ---------------------------------------------------------

struct AcceptedFile {
  const char* name;
  Bytes bytes;
  Bytes data;  // the sample bytes the sound is made of
};

std::vector<AcceptedFile> accepted_files() {
  const Bytes data = chunk("data", samples);
  const Bytes odd = {1, 2, 3};
  // lying_chunk tells the truth here: it is used because chunk() would add the pad byte.
  Bytes no_pad = riff(chunk("fmt ", pcm_format()) + lying_chunk("data", 3, odd));
  return {
      {"16-byte format chunk", riff(chunk("fmt ", pcm_format()) + data), samples},
      {"18-byte format chunk", riff(chunk("fmt ", format(1, 1, 11025, 8, 18)) + data), samples},
      {"40-byte format chunk", riff(chunk("fmt ", format(1, 1, 11025, 8, 40)) + data), samples},
      // Intended: the first chunk is the format chunk whatever its id.
      {"format chunk named JUNK", riff(chunk("JUNK", pcm_format()) + data), samples},
      {"odd chunk and its pad before data",
       riff(chunk("fmt ", pcm_format()) + chunk("LIST", odd) + data), samples},
      {"odd data at the end without its pad byte", no_pad, odd},
      {"bytes after the form", riff(chunk("fmt ", pcm_format()) + data) + Bytes{7, 7, 7}, samples},
      {"a second data chunk is not read",
       riff(chunk("fmt ", pcm_format()) + data + chunk("data", odd)), samples},
  };
}

TEST_F(SoundTable, WellFormedFilesLoadTheirDataChunk) {
  for (const AcceptedFile& file : accepted_files()) {
    SCOPED_TRACE(file.name);
    // Empties the table for each file, so that each load is expected to give id 0.
    init_sound();
    WavFile wav;
    ASSERT_EQ(parse_wav(file.bytes.data(), file.bytes.size(), wav), 1);
    // Comparing the exact bytes shows that pad bytes, bytes after the form and a second data chunk
    // stay out of the sound.
    EXPECT_EQ(Bytes(wav.data, wav.data + wav.size), file.data);
    EXPECT_EQ(wav.format.format_tag, WAVE_FORMAT_PCM);
    EXPECT_EQ(load(file.bytes), 0);
    EXPECT_EQ(sound_slots[0].size, static_cast<int>(file.data.size()));
    EXPECT_EQ(sound_length(0), 4 * static_cast<int>(file.data.size()));
  }
}

TEST(ParseWav, ReadsTheFormatFieldsAndTakesAMissingCbSizeAsZero) {
  WavFile wav;
  const Bytes plain = riff(chunk("fmt ", format(1, 2, 22050, 16)) + chunk("data", samples));
  ASSERT_EQ(parse_wav(plain.data(), plain.size(), wav), 1);
  EXPECT_EQ(wav.format.channels, 2);
  EXPECT_EQ(wav.format.samples_per_sec, 22050u);
  EXPECT_EQ(wav.format.avg_bytes_per_sec, 88200u);
  EXPECT_EQ(wav.format.block_align, 4);
  EXPECT_EQ(wav.format.bits_per_sample, 16);
  EXPECT_EQ(wav.format.extra_size, 0);
  const Bytes extended = riff(chunk("fmt ", format(1, 1, 11025, 8, 22)) + chunk("data", samples));
  // The same `wav` is filled a second time, so extra_size has to change from 0 to 22 - 18 = 4.
  ASSERT_EQ(parse_wav(extended.data(), extended.size(), wav), 1);
  EXPECT_EQ(wav.format.extra_size, 4);
}

// --- Any format plays as 8-bit mono at 11025 Hz -------------------------------

struct FileFormat {
  const char* name;
  uint16_t channels;
  uint32_t rate;
  uint16_t bits;
};

// Takes the 44100 Hz output and the empty table from SoundTable, and adds the file format as the
// parameter.
class FormatIgnored : public SoundTable, public ::testing::WithParamInterface<FileFormat> {};

TEST_P(FormatIgnored, BytesPlayAsEightBitMonoAt11025Hz) {
  const FileFormat& f = GetParam();
  // An odd count: with 16-bit or stereo data no byte is cut.
  const Bytes data = {0x00, 0xFF, 0x80, 0x40, 0xC0, 0x01, 0x7F};
  const int id =
      load(riff(chunk("fmt ", format(1, f.channels, f.rate, f.bits)) + chunk("data", data)));
  ASSERT_EQ(id, 0);
  EXPECT_EQ(sound_slots[id].rate, static_cast<int>(f.rate));
  EXPECT_EQ(sound_slots[id].size, static_cast<int>(data.size()));

  // At 44100 Hz each byte lasts four output frames; the sound stops after
  // exactly that many.
  const int frames = 4 * static_cast<int>(data.size());
  ASSERT_EQ(sound_length(id), frames);
  play_sound(id, 0);
  // Two values a frame, left and right, with room for 8 frames past the end: 7 bytes give 28
  // frames, so 36 frames or 72 values.
  std::vector<int16_t> out(2 * static_cast<size_t>(frames + 8));
  // Stops one frame short of the end, after 27 of 28 frames, where the sound must still be
  // playing.
  mix_sounds(out.data(), frames - 1, 100);
  EXPECT_EQ(sound_playing(id), 1);
  // Goes on at value 54, right behind the first part. The 9 frames are the sound's last one and 8
  // beyond it.
  mix_sounds(out.data() + 2 * (frames - 1), 9, 100);
  EXPECT_EQ(sound_playing(id), 0);
  for (size_t k = 0; k < data.size(); ++k) {
    // Byte k starts at frame 4 * k, which is value 8 * k. Bytes are unsigned around 128: 0x80
    // becomes 0, 0xFF becomes 127 * 256 = 32512 and 0x00 becomes -32768. Both sides carry the same
    // value, as the sound is mono.
    EXPECT_EQ(out[8 * k], (data[k] - 128) * 256) << "byte " << k;
    EXPECT_EQ(out[8 * k + 1], (data[k] - 128) * 256) << "byte " << k;
  }
  for (int i = frames; i < frames + 8; ++i) EXPECT_EQ(out[2 * static_cast<size_t>(i)], 0);
}

// The names become part of the test names, for which GoogleTest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(SoundFiles, FormatIgnored,
                         ::testing::Values(FileFormat{"EightBitMono", 1, 11025, 8},
                                           FileFormat{"SixteenBitMono", 1, 11025, 16},
                                           FileFormat{"EightBitStereo", 2, 11025, 8},
                                           FileFormat{"SixteenBitStereo22050", 2, 22050, 16},
                                           FileFormat{"EightBitMono44100", 1, 44100, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
