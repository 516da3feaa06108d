// A small world for the game objects' tests: a temporary working folder with
// test pictures of known colours, the headless platform, the display and the
// keyboard, and the game's globals put back to their starting values.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <utility>
#include <vector>

namespace tm_test {

// The test pictures, one colour per picture and frame. Their frames stand in
// the template cells (0,0), (0,1), (0,2), behind one-pixel black lines.
enum Picture : int {
  kBoat1 = 1,
  kBoat2,
  kBoat3,
  kBullet,
  kCharge,
  kSubmarine1,
  kSubmarine2,
  kPlane1,
  kPlane2,
  kPlane3,
};

// The 5.6.5 pixel that frame `frame` of picture `picture` holds everywhere.
uint16_t picture_pixel(Picture picture, int frame);

// Writes graphics/*.bmp for the destroyer, shells, charges, submarines and
// planes into `folder`.
void write_test_pictures(const std::filesystem::path& folder);

// The game's random generator as the platform's C library has it, kept
// apart from the game's so that tests can say what the game should draw.
class ReferenceRand {
 public:
  explicit ReferenceRand(uint32_t seed) : state_(seed) {}
  int next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFF);
  }

 private:
  uint32_t state_;
};

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // From the next keyboard read on, exactly these keys are held.
  void hold_keys(std::initializer_list<uint8_t> keys);
  // The pixel of the back surface at (x, y), and the byte at byte column bx.
  uint16_t back_pixel(int x, int y) const;
  uint8_t back_byte(int bx, int y) const;
  uint8_t visible_byte(int bx, int y) const;
  void clear_back_surface();
  // Every play_sound call since the last look.
  std::vector<std::pair<int, int>> sounds();
  // One pass as run_frame makes it of a level frame: the frame, the final
  // present and the wait for the rest of 33 ms.
  void run_level_frame(void (*level)());

  std::filesystem::path old_folder_;
  std::filesystem::path folder_;
};

}  // namespace tm_test
