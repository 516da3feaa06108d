// The mix as a player hears it: every committed demo replayed headless with
// --audio-out, and not one sample of what the game played reaches the ends of
// the 16-bit range, where the mixer would have clipped it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/launch.h"
#include "tests/common/scratch.h"

namespace {

namespace fs = std::filesystem;

// Little-endian read; the caller must make sure four bytes exist at this offset. Each char passes
// through uint8_t because plain char may be signed, and a byte of 0x80 or more would then smear
// ones over the higher bits.
uint32_t u32(const std::string& d, size_t at) {
  return static_cast<uint8_t>(d[at]) | static_cast<uint8_t>(d[at + 1]) << 8 |
         static_cast<uint8_t>(d[at + 2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(d[at + 3])) << 24;
}

// The signed 16-bit samples of a RIFF wave's data chunk (both channels).
std::vector<int16_t> samples_of(const std::string& d) {
  std::vector<int16_t> out;
  // Chunks start after the 12-byte RIFF header; with no data chunk the result stays empty.
  size_t at = 12;
  while (at + 8 <= d.size()) {
    const uint32_t size = u32(d, at + 4);
    if (d.compare(at, 4, "data") == 0) {
      // A declared size beyond the end of the file is cut to the bytes present, and an odd last
      // byte is dropped.
      const size_t end = std::min<size_t>(d.size(), at + 8 + size);
      for (size_t i = at + 8; i + 1 < end; i += 2)
        out.push_back(
            static_cast<int16_t>(static_cast<uint8_t>(d[i]) | static_cast<uint8_t>(d[i + 1]) << 8));
      break;
    }
    // Chunks are padded to even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
    at += 8 + size + (size & 1);
  }
  return out;
}

TEST(DemoMix, NoSampleOfAnyCommittedDemoClips) {
  const fs::path build = TM_BUILD_DIR, demos = fs::path(TM_SOURCE_DIR) / "demos";
  int replayed = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(demos)) {
    if (entry.path().extension() != ".demo") continue;
    const std::string name = entry.path().stem().string();
    const tm_test::TempDir scratch("tm_demo_mix");
    ASSERT_FALSE(scratch.path().empty());
    // The replay runs inside the scratch folder, so the build's data folders are linked into it.
    for (const char* folder : {"graphics", "sounds", "fonts"})
      fs::create_directory_symlink(build / folder, scratch / folder);
    tm_test::Launch replay;
    replay.program = build / "tidemarrow";
    replay.cwd = scratch.path();
    replay.args = {"--headless", "--replay", entry.path().string(), "--audio-out",
                   (scratch / "mix.wav").string()};
    const tm_test::Outcome run = tm_test::launch(replay);
    ASSERT_EQ(run.exit_code, 0) << name << ": " << run.errors;
    const std::vector<int16_t> mix = samples_of(tm_test::read_file(scratch / "mix.wav"));
    // With two channels at 44100 Hz, this asks for more than half a second.
    ASSERT_GT(mix.size(), 44100u) << name << ": next to no sound written";
    int clipped = 0, top = 0;
    for (int16_t v : mix) {
      clipped += v == 32767 || v == -32768;
      // As an int, -32768 has magnitude 32768, so the printed peak tops out at 1.000.
      top = std::max(top, std::abs(static_cast<int>(v)));
    }
    std::printf("%-20s %6.1f s, peak %5.3f of full scale, %d clipped samples\n", name.c_str(),
                mix.size() / 2 / 44100.0, top / 32768.0, clipped);
    // A clipped demo does not stop the loop, so the remaining demos are still measured.
    EXPECT_EQ(clipped, 0) << name;
    ++replayed;
  }
  // Without this, a folder holding no demos would pass unchecked.
  EXPECT_GT(replayed, 0) << "no demos in " << demos;
}

}  // namespace
