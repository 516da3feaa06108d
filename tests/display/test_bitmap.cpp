// Bitmap files: headers, palette, row order and padding, 24-bit packing, the
// record's state after each kind of failure, and files whose headers lie.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/display/bitmap.h"

namespace {

// A picture to write as a file: `rows` hold the stored bytes of each row
// without padding, top row first.
struct Picture {
  // In pixels. make_file sizes the file rows from width and bits, not from the bytes given, so
  // each entry of rows must fit in that padded length.
  int width = 0;
  int bits = 0;
  std::vector<std::vector<uint8_t>> rows;
  bool top_down = false;        // store top row first, with a negative height
  uint8_t padding_byte = 0xEE;  // what fills each row's padding
  // 256 entries of blue, green, red and a fourth byte. make_file writes them for 8-bit pictures
  // and then reads all 1024 bytes, so a test changes entries in place and keeps the length.
  std::vector<uint8_t> palette_bgra = std::vector<uint8_t>(1024, 0);
};

// Stores the low 16 bits of v low byte first, as bitmap files have them: 0x4D42 becomes 42 4D, the
// letters BM. It overwrites in place, so at + 1 must already lie inside out.
void put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Same byte order over four bytes. Negative fields come in as their unsigned cast: a height of -3
// is stored as FD FF FF FF.
void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Offsets of the header fields in the file.
enum : size_t {
  // Counted from the start of the file: the file header takes 14 bytes and the info header
  // follows, so biWidth, 4 bytes into it, is at 18. The enum is unscoped over size_t, so the names
  // pass straight to put16 and put32.
  kBfType = 0,
  kBiWidth = 18,
  kBiHeight = 22,
  kBiBitCount = 28,
  kBiCompression = 30,
  kBiSizeImage = 34,
};

// Builds a well-formed file in memory: 54 bytes of headers, the palette for 8-bit pictures, then
// the padded rows. The height is the number of rows. Tests of bad input start from this result and
// spoil single fields.
std::vector<uint8_t> make_file(const Picture& p) {
  const int height = static_cast<int>(p.rows.size());
  // Rounds the row's bits up to whole 32-bit words. Three 24-bit pixels are 72 bits, (72 + 31) /
  // 32 gives 3 words, so 12 bytes.
  const size_t padded = (static_cast<size_t>(p.width) * p.bits + 31) / 32 * 4;
  const size_t palette = p.bits == 8 ? 1024 : 0;
  const size_t image = padded * height;
  std::vector<uint8_t> out(54 + palette + image, 0);
  put16(out, kBfType, 0x4D42);
  put32(out, 2, static_cast<uint32_t>(out.size()));
  put32(out, 10, static_cast<uint32_t>(54 + palette));
  put32(out, 14, 40);
  put32(out, kBiWidth, static_cast<uint32_t>(p.width));
  // The sign of the height tells a reader the row order: negative means the top row is stored
  // first.
  put32(out, kBiHeight, static_cast<uint32_t>(p.top_down ? -height : height));
  put16(out, 26, 1);
  put16(out, kBiBitCount, static_cast<uint32_t>(p.bits));
  put32(out, kBiSizeImage, static_cast<uint32_t>(image));
  for (size_t i = 0; i < palette; ++i) out[54 + i] = p.palette_bgra[i];
  for (int r = 0; r < height; ++r) {
    // Bottom-up files store the rows in reverse: with three rows, top row 0 goes to place 2.
    const int stored = p.top_down ? r : height - 1 - r;
    uint8_t* row = out.data() + 54 + palette + padded * stored;
    // The fill covers the whole padded row and the copy then overwrites its start. The other way
    // round the pixels would be lost. The non-zero filler shows up in a comparison if padding
    // reaches the loaded pixels.
    std::fill(row, row + padded, p.padding_byte);
    std::copy(p.rows[r].begin(), p.rows[r].end(), row);
  }
  return out;
}

// The process id keeps test processes running side by side off each other's files, and name
// separates files within one process. The caller removes the file.
std::string write_temp(const std::vector<uint8_t>& bytes, const std::string& name) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("tm_test_bitmap_" + std::to_string(::getpid()) + "_" + name + ".bmp");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the path is handed out for reading.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

// Goes through the memory loader, so most tests need no file on disk. The tests expect 1 for a
// loaded picture and 0 for a refused one.
int load_bytes(LoadedBitmap* bitmap, const std::vector<uint8_t>& bytes) {
  return load_bitmap_memory(bitmap, bytes.data(), bytes.size());
}

// For buffers of 16-bit pixels, y counted from the top. Loaded rows have no padding, so the stride
// is biWidth * 2: in a picture 3 wide, pixel (1, 1) starts at byte (3 + 1) * 2 = 8.
uint16_t pixel16(const LoadedBitmap& b, int x, int y) {
  const uint8_t* p = b.buffer.get() + (static_cast<size_t>(y) * b.info_header.biWidth + x) * 2;
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Sets pixel_format for one test and puts the file value back afterwards.
class PixelFormatScope {
 public:
  // The old value is saved in the initialiser list, which runs before the body overwrites it.
  explicit PixelFormatScope(int format) : saved_(pixel_format) { pixel_format = format; }
  // Runs on every way out of the test, also when a failed ASSERT returns early, so the global does
  // not leak into the next test.
  ~PixelFormatScope() { pixel_format = saved_; }

 private:
  int saved_;
};

// A 2 x 2 8-bit picture holding 1, 2 / 3, 4.
Picture small_8bit() {
  // Each file row has 2 pixel bytes and 2 of padding, so the loaded buffer is 4 bytes long. The
  // tests that check buffer_size against 4 rely on this.
  return Picture{2, 8, {{1, 2}, {3, 4}}};
}

struct PackCase {
  // Used both in the test's name and in the temporary file's name, so it must be unique and hold
  // just letters, digits and underscores.
  const char* name;
  uint8_t red, green, blue;
  // The value given to pixel_format: 16 packs 5, 6 and 5 bits of red, green and blue, 15 packs 5
  // bits of each.
  int format;
  uint16_t expected;
};

class TwentyFourBitPacking : public testing::TestWithParam<PackCase> {};

TEST_P(TwentyFourBitPacking, PacksForTheRunningDisplay) {
  const PackCase& c = GetParam();
  // Must be set before the load, because the packing happens while loading.
  PixelFormatScope scope(c.format);
  // The file stores blue first, hence the reversed order. In azure_565 green 128 gives 128 >> 2 =
  // 32, shifted by 5 to 0x0400, and blue 255 gives 0x1F: together 0x041F. In azure_555 green is
  // 128 >> 3 = 16, which makes 0x021F.
  const std::string path = write_temp(make_file({1, 24, {{c.blue, c.green, c.red}}}), c.name);
  LoadedBitmap bitmap;
  ASSERT_EQ(load_bitmap_file(&bitmap, path.c_str()), 1);
  std::filesystem::remove(path);
  // The header is expected to describe the packed pixels, no longer the 24 bits of the file.
  EXPECT_EQ(bitmap.info_header.biBitCount, 16);
  ASSERT_EQ(bitmap.buffer_size, 2);
  EXPECT_EQ(pixel16(bitmap, 0, 0), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Colours, TwentyFourBitPacking,
                         testing::Values(PackCase{"white_565", 255, 255, 255, 16, 0xFFFF},
                                         PackCase{"white_555", 255, 255, 255, 15, 0x7FFF},
                                         PackCase{"red_565", 255, 0, 0, 16, 0xF800},
                                         PackCase{"red_555", 255, 0, 0, 15, 0x7C00},
                                         PackCase{"azure_565", 0, 128, 255, 16, 0x041F},
                                         PackCase{"azure_555", 0, 128, 255, 15, 0x021F},
                                         PackCase{"green_565", 0, 255, 0, 16, 0x07E0},
                                         PackCase{"green_555", 0, 255, 0, 15, 0x03E0}),
                         [](const testing::TestParamInfo<PackCase>& info) {
                           // googletest appends this to the test's name, so a failure shows the
                           // colour instead of an index.
                           return std::string(info.param.name);
                         });

TEST(BitmapRows, ThreePixelWide24BitRowsDropTheirPadding) {
  PixelFormatScope scope(16);
  // Two rows of three blue, green, red triples; each file row has 3 bytes of
  // padding after its 9.
  const Picture p{3, 24, {{0, 0, 255, 0, 255, 0, 255, 0, 0}, {255, 255, 255, 0, 0, 0, 8, 4, 8}}};
  const std::vector<uint8_t> file = make_file(p);
  ASSERT_EQ(file.size(), 54u + 2 * 12);
  LoadedBitmap bitmap;
  ASSERT_EQ(load_bytes(&bitmap, file), 1);
  ASSERT_EQ(bitmap.buffer_size, 12);  // 6 bytes a row
  // The last pixel has blue 8, green 4 and red 8, the smallest values that survive the packing: 8
  // >> 3, 4 >> 2 and 8 >> 3 are each 1, giving 0x0800 + 0x0020 + 0x0001 = 0x0821.
  const uint16_t expected[2][3] = {{0xF800, 0x07E0, 0x001F}, {0xFFFF, 0x0000, 0x0821}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(pixel16(bitmap, x, y), expected[y][x]) << x << "," << y;
  }
}

// No PixelFormatScope here: the expected bytes are those of the file, with no repacking for the
// display.
TEST(BitmapRows, SixteenBitPixelsAreCopiedUnchangedWithoutPadding) {
  // 3 pixels of 2 bytes: 6 bytes and 2 of padding per file row.
  const Picture p{
      3, 16, {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06}, {0x11, 0x12, 0x13, 0x14, 0x15, 0x16}}};
  LoadedBitmap bitmap;
  ASSERT_EQ(load_bytes(&bitmap, make_file(p)), 1);
  ASSERT_EQ(bitmap.buffer_size, 12);
  const std::vector<uint8_t> expected = {1, 2, 3, 4, 5, 6, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16};
  EXPECT_EQ(std::vector<uint8_t>(bitmap.buffer.get(), bitmap.buffer.get() + 12), expected);
}

TEST(BitmapRows, BottomUpAndTopDownFilesBothGiveTheTopRowFirst) {
  // Both files hold the same picture, so the same nine bytes must come out. Rows of 3 bytes also
  // carry one padding byte each, which must be gone.
  for (const bool top_down : {false, true}) {
    Picture p{3, 8, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
    p.top_down = top_down;
    LoadedBitmap bitmap;
    ASSERT_EQ(load_bytes(&bitmap, make_file(p)), 1) << top_down;
    const std::vector<uint8_t> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(std::vector<uint8_t>(bitmap.buffer.get(), bitmap.buffer.get() + bitmap.buffer_size),
              expected)
        << top_down;
    // The header keeps the height as the file gives it.
    EXPECT_EQ(bitmap.info_header.biHeight, top_down ? -3 : 3);
  }
}

TEST(BitmapPalette, EntriesAreTurnedToRedGreenBlueWithFlagsFour) {
  Picture p = small_8bit();
  p.palette_bgra[0] = 10;
  p.palette_bgra[1] = 20;
  p.palette_bgra[2] = 30;
  // The last entry is checked along with the first, so a conversion that stops early is noticed.
  p.palette_bgra[255 * 4 + 0] = 1;
  p.palette_bgra[255 * 4 + 1] = 2;
  p.palette_bgra[255 * 4 + 2] = 3;
  // The file's fourth byte must not be carried over: 99 here has to become flags 4.
  p.palette_bgra[255 * 4 + 3] = 99;
  LoadedBitmap bitmap;
  ASSERT_EQ(load_bytes(&bitmap, make_file(p)), 1);
  const PaletteEntry& first = bitmap.palette[0];
  EXPECT_EQ(first.red, 30);
  EXPECT_EQ(first.green, 20);
  EXPECT_EQ(first.blue, 10);
  EXPECT_EQ(first.flags, 4);
  const PaletteEntry& last = bitmap.palette[255];
  EXPECT_EQ(last.red, 3);
  EXPECT_EQ(last.green, 2);
  EXPECT_EQ(last.blue, 1);
  EXPECT_EQ(last.flags, 4);
}

TEST(BitmapLifecycle, SecondLoadReplacesThePixels) {
  LoadedBitmap bitmap;
  ASSERT_EQ(load_bytes(&bitmap, make_file(small_8bit())), 1);
  // Smaller than the first picture, 3 bytes after 4, so a size left over from the first load would
  // show.
  ASSERT_EQ(load_bytes(&bitmap, make_file({3, 8, {{7, 8, 9}}})), 1);
  ASSERT_EQ(bitmap.buffer_size, 3);
  EXPECT_EQ(bitmap.info_header.biWidth, 3);
  EXPECT_EQ(std::vector<uint8_t>(bitmap.buffer.get(), bitmap.buffer.get() + 3),
            (std::vector<uint8_t>{7, 8, 9}));
}

TEST(BitmapLifecycle, UnloadEmptiesTheRecordAndKeepsTheHeaders) {
  LoadedBitmap bitmap;
  EXPECT_EQ(unload_bitmap_file(&bitmap), 1);  // empty: nothing to do
  EXPECT_EQ(bitmap.buffer, nullptr);
  ASSERT_EQ(load_bytes(&bitmap, make_file(small_8bit())), 1);
  EXPECT_EQ(unload_bitmap_file(&bitmap), 1);
  EXPECT_EQ(bitmap.buffer, nullptr);
  EXPECT_EQ(bitmap.buffer_size, 0);
  // Unloading drops the pixels but not the headers, so a filled-in header does not prove that
  // there are pixels. Check the buffer for that.
  EXPECT_EQ(bitmap.info_header.biWidth, 2);
  EXPECT_EQ(bitmap.file_header.bfType, 0x4D42);
  EXPECT_EQ(unload_bitmap_file(nullptr), 0);
}

TEST(BitmapLifecycle, MissingFileLeavesTheRecordUnchanged) {
  LoadedBitmap bitmap;
  ASSERT_EQ(load_bytes(&bitmap, make_file(small_8bit())), 1);
  // The address is compared as well as the size, to show that the very same buffer is still held.
  const uint8_t* held = bitmap.buffer.get();
  EXPECT_EQ(load_bitmap_file(&bitmap, "no/such/folder/picture.bmp"), 0);
  EXPECT_EQ(bitmap.buffer.get(), held);
  EXPECT_EQ(bitmap.buffer_size, 4);
  EXPECT_EQ(bitmap.info_header.biWidth, 2);
}

TEST(BitmapFailures, OtherFormatIsRefusedWithOnlyTheFileHeaderRead) {
  // The signature of a PNG file, and more than a header's worth after it.
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Long enough for both headers, so the refusal comes from the signature and not from a short
  // file.
  png.resize(200, 0x42);
  LoadedBitmap bitmap;
  // A marker: it must still be there after the load, which shows that the info header was not
  // touched.
  bitmap.info_header.biWidth = 77;
  EXPECT_EQ(load_bytes(&bitmap, png), 0);
  // The bytes 89 50 read low byte first. bfSize is made the same way from the next four, 4E 47 0D
  // 0A.
  EXPECT_EQ(bitmap.file_header.bfType, 0x5089);
  EXPECT_EQ(bitmap.file_header.bfSize, 0x0A0D474Eu);
  EXPECT_EQ(bitmap.info_header.biWidth, 77);
  EXPECT_EQ(bitmap.buffer, nullptr);
  EXPECT_EQ(bitmap.buffer_size, 0);
}

TEST(BitmapFailures, UnsupportedDepthFillsTheHeadersAndKeepsThePixels) {
  LoadedBitmap bitmap;
  ASSERT_EQ(load_bytes(&bitmap, make_file(small_8bit())), 1);
  const uint8_t* held = bitmap.buffer.get();
  // After this refusal the headers describe the new file while the buffer still holds the old 2 x
  // 2 picture, so the two no longer belong together.
  EXPECT_EQ(load_bytes(&bitmap, make_file({1, 32, {{1, 2, 3, 4}}})), 0);
  EXPECT_EQ(bitmap.info_header.biBitCount, 32);
  EXPECT_EQ(bitmap.info_header.biWidth, 1);
  EXPECT_EQ(bitmap.buffer.get(), held);
  EXPECT_EQ(bitmap.buffer_size, 4);
}

TEST(BitmapSizes, ZeroSizeImageIsTakenFromTheRows) {
  std::vector<uint8_t> file = make_file({3, 8, {{1, 2, 3}, {4, 5, 6}}});
  // Replaces the 8 that make_file wrote. The loader has to work out the two padded rows of 4 bytes
  // itself.
  put32(file, kBiSizeImage, 0);
  LoadedBitmap bitmap;
  ASSERT_EQ(load_bytes(&bitmap, file), 1);
  EXPECT_EQ(std::vector<uint8_t>(bitmap.buffer.get(), bitmap.buffer.get() + 6),
            (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST(BitmapSizes, PixelDataIsTheLastSizeImageBytes) {
  // Rows of 4 bytes; biSizeImage claims 12 for two rows, so the data begins 4
  // bytes further back than the rows need, and the rows are read from there.
  std::vector<uint8_t> file = make_file({4, 8, {{0, 0, 0, 0}, {0, 0, 0, 0}}});
  const std::vector<uint8_t> data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // Takes off the two zero rows, 8 bytes, so that the 12 new bytes become the whole pixel area.
  file.resize(file.size() - 8);
  file.insert(file.end(), data.begin(), data.end());
  // With 12 the data begins at byte 1, so 1 to 4 are the bottom row, 5 to 8 the top one, and 9 to
  // 12 go unread. Taking the last 8 bytes would have given 5 to 12 instead.
  put32(file, kBiSizeImage, 12);
  LoadedBitmap bitmap;
  ASSERT_EQ(load_bytes(&bitmap, file), 1);
  // Stored bottom row first: the second stored row is the top one.
  EXPECT_EQ(std::vector<uint8_t>(bitmap.buffer.get(), bitmap.buffer.get() + 8),
            (std::vector<uint8_t>{5, 6, 7, 8, 1, 2, 3, 4}));
}

struct Malformed {
  const char* name;
  // A plain function pointer, so the lambdas below cannot capture anything. It may change fields
  // or shorten the file.
  void (*spoil)(std::vector<uint8_t>&);
};

class MalformedBitmap : public testing::TestWithParam<Malformed> {};

// Each file starts from a good 4 x 2 24-bit picture (rows of 12 bytes) and is
// spoilt in one way. The load must refuse it and leave the held pixels alone.
TEST_P(MalformedBitmap, IsRefusedAndThePixelsHeldStay) {
  // 54 bytes of headers and 24 of pixels, 78 in all. The sizes used in the cases below are chosen
  // around these numbers.
  std::vector<uint8_t> file =
      make_file({4, 24, {std::vector<uint8_t>(12, 0x80), std::vector<uint8_t>(12, 0x40)}});
  GetParam().spoil(file);
  LoadedBitmap bitmap;
  // A good picture is loaded first so that there are pixels to lose: 4 bytes, whose address and
  // size must outlast the refusal.
  ASSERT_EQ(load_bytes(&bitmap, make_file(small_8bit())), 1);
  const uint8_t* held = bitmap.buffer.get();
  EXPECT_EQ(load_bytes(&bitmap, file), 0);
  EXPECT_EQ(bitmap.buffer.get(), held);
  EXPECT_EQ(bitmap.buffer_size, 4);
}

// The good file has biSizeImage 24. A value of 25 asks for one byte more than follows the headers,
// and 23 is one short of the two rows. f.size() - 50 is 28, which would make the pixels begin at
// byte 50, inside the 54 bytes of headers. An 8-bit depth calls for a palette of 1024 bytes that a
// 78-byte file cannot hold. The side limit is tried one past 16384, for both signs of the height.
INSTANTIATE_TEST_SUITE_P(
    Headers, MalformedBitmap,
    testing::Values(
        Malformed{"compressed", [](auto& f) { put32(f, kBiCompression, 1); }},
        Malformed{"bitfields", [](auto& f) { put32(f, kBiCompression, 3); }},
        Malformed{"zero_width", [](auto& f) { put32(f, kBiWidth, 0); }},
        Malformed{"negative_width", [](auto& f) { put32(f, kBiWidth, static_cast<uint32_t>(-4)); }},
        Malformed{"zero_height", [](auto& f) { put32(f, kBiHeight, 0); }},
        Malformed{"height_int_min",
                  [](auto& f) { put32(f, kBiHeight, static_cast<uint32_t>(INT_MIN)); }},
        Malformed{"width_above_limit", [](auto& f) { put32(f, kBiWidth, 16385); }},
        Malformed{"height_above_limit", [](auto& f) { put32(f, kBiHeight, 16385); }},
        Malformed{"top_down_above_limit",
                  [](auto& f) { put32(f, kBiHeight, static_cast<uint32_t>(-16385)); }},
        Malformed{"sides_at_limit_without_data",
                  [](auto& f) {
                    // Both sides are just within the limit, so the refusal has to come from the
                    // pixel data: 16384 rows of 49152 bytes are claimed and 24 bytes are there.
                    put32(f, kBiWidth, 16384);
                    put32(f, kBiHeight, 16384);
                  }},
        Malformed{"sides_at_limit_size_zero",
                  [](auto& f) {
                    put32(f, kBiWidth, 16384);
                    put32(f, kBiHeight, 16384);
                    // Now the size must come from the rows, 805306368 bytes, and still be found
                    // too large for the file.
                    put32(f, kBiSizeImage, 0);
                  }},
        Malformed{"size_image_beyond_file", [](auto& f) { put32(f, kBiSizeImage, 25); }},
        Malformed{"size_image_into_headers",
                  [](auto& f) { put32(f, kBiSizeImage, static_cast<uint32_t>(f.size() - 50)); }},
        Malformed{"size_image_huge", [](auto& f) { put32(f, kBiSizeImage, 0xFFFFFFFFu); }},
        Malformed{"size_image_short_of_rows", [](auto& f) { put32(f, kBiSizeImage, 23); }},
        Malformed{"truncated_rows", [](auto& f) { f.pop_back(); }},
        Malformed{"truncated_rows_size_zero",
                  [](auto& f) {
                    // With no size given, the rows ask for 24 bytes, and after the last byte is
                    // dropped only 23 follow the headers.
                    put32(f, kBiSizeImage, 0);
                    f.pop_back();
                  }},
        Malformed{"truncated_info_header", [](auto& f) { f.resize(40); }},
        Malformed{"file_header_only", [](auto& f) { f.resize(14); }},
        Malformed{"shorter_than_file_header", [](auto& f) { f.resize(9); }},
        Malformed{"eight_bit_without_palette", [](auto& f) { put16(f, kBiBitCount, 8); }},
        Malformed{"depth_32", [](auto& f) { put16(f, kBiBitCount, 32); }},
        Malformed{"depth_1", [](auto& f) { put16(f, kBiBitCount, 1); }},
        Malformed{"depth_0", [](auto& f) { put16(f, kBiBitCount, 0); }}),
    [](const testing::TestParamInfo<Malformed>& info) { return std::string(info.param.name); });

TEST(BitmapFlip, ReversesTheRowOrder) {
  struct Case {
    int rows;
    std::vector<uint8_t> before, after;
  };
  // Rows are 2 bytes wide. An odd count leaves the middle row in place, and a single row comes
  // back unchanged.
  const Case cases[] = {
      {3, {1, 2, 3, 4, 5, 6}, {5, 6, 3, 4, 1, 2}},
      {2, {1, 2, 3, 4}, {3, 4, 1, 2}},
      {1, {1, 2}, {1, 2}},
  };
  for (const Case& c : cases) {
    // A copy, because the flip works in place and the case table is const.
    std::vector<uint8_t> buffer = c.before;
    EXPECT_EQ(flip_bitmap(buffer.data(), 2, c.rows), 1);
    EXPECT_EQ(buffer, c.after) << c.rows << " rows";
  }
  EXPECT_EQ(flip_bitmap(nullptr, 2, 2), 0);
}

TEST(BitmapRectangles, HoldsOnlyRectanglesInsideItsPixels) {
  LoadedBitmap bitmap;  // 4 x 3 pixels of 16 bits
  ASSERT_EQ(load_bytes(&bitmap, make_file({4,
                                           16,
                                           {std::vector<uint8_t>(8), std::vector<uint8_t>(8),
                                            std::vector<uint8_t>(8)}})),
            1);
  struct Case {
    const char* name;
    // 64 bits wide, so that a case can pass sizes far beyond what a bitmap header can hold.
    int64_t x, y, w, h;
    int bytes_per_pixel;
    bool holds;
  };
  // The limits are on the far edge: x 1 with width 4 ends at 5 in a picture 4 wide, and y 1 with
  // height 3 ends at 4 of 3. The last case lies inside the picture but reads 1 byte per pixel
  // where the bitmap has 2.
  const Case cases[] = {
      {"whole", 0, 0, 4, 3, 2, true},
      {"bottom_right_pixel", 3, 2, 1, 1, 2, true},
      {"one_column_too_wide", 1, 0, 4, 3, 2, false},
      {"one_row_too_tall", 0, 1, 4, 3, 2, false},
      {"negative_x", -1, 0, 1, 1, 2, false},
      {"negative_height", 0, 0, 1, -1, 2, false},
      {"huge_width", 0, 0, INT64_MAX, 1, 2, false},
      {"eight_bit_reader", 0, 0, 1, 1, 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bitmap_holds_rect(&bitmap, c.x, c.y, c.w, c.h, c.bytes_per_pixel), c.holds) << c.name;
  }
  // The header still says 4 x 3 after unloading, so the answer has to depend on the pixels held
  // and not on the header alone.
  unload_bitmap_file(&bitmap);
  EXPECT_FALSE(bitmap_holds_rect(&bitmap, 0, 0, 1, 1, 2));
}

}  // namespace
