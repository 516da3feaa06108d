// Windows bitmap files: the two headers, the 8-bit palette, and the pixel rows
// turned top row first, with 24-bit pixels packed for the running display.
//
// Every picture file is untrusted. The whole file is read with one bounded
// read and decoded from memory; every size the headers claim is checked, in
// 64-bit arithmetic, against the bytes the file really holds before anything
// is allocated or copied. A file the loader cannot read correctly is refused
// with the load's 0 result.
#include "engine/display/bitmap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>
#include <string>

#include "platform/files/bytes.h"
#include "platform/files/files.h"

namespace {

constexpr int64_t kFileHeaderBytes = 14;
constexpr int64_t kInfoHeaderBytes = 40;
constexpr int64_t kHeaderBytes = kFileHeaderBytes + kInfoHeaderBytes;
constexpr int64_t kPaletteBytes = 256 * 4;
constexpr uint16_t kBitmapMagic = 0x4D42;  // "BM"
constexpr uint8_t kPcNoCollapse = 4;

// The largest file worth reading: the headers, a palette and the rows of the
// largest 24-bit picture the loader accepts (rows of 16384 x 3 bytes need no
// padding).
constexpr int64_t kMaxFileBytes =
    kHeaderBytes + kPaletteBytes + int64_t{BITMAP_MAX_SIDE} * BITMAP_MAX_SIDE * 3;

using platform::load_le;
using platform::load_le_i32;

BitmapFileHeader decode_file_header(const uint8_t* p) {
  BitmapFileHeader h;
  h.bfType = load_le<uint16_t>(p);
  h.bfSize = load_le<uint32_t>(p + 2);
  h.bfReserved1 = load_le<uint16_t>(p + 6);
  h.bfReserved2 = load_le<uint16_t>(p + 8);
  h.bfOffBits = load_le<uint32_t>(p + 10);
  return h;
}

BitmapInfoHeader decode_info_header(const uint8_t* p) {
  BitmapInfoHeader h;
  h.biSize = load_le<uint32_t>(p);
  h.biWidth = load_le_i32(p + 4);
  h.biHeight = load_le_i32(p + 8);
  h.biPlanes = load_le<uint16_t>(p + 12);
  h.biBitCount = load_le<uint16_t>(p + 14);
  h.biCompression = load_le<uint32_t>(p + 16);
  h.biSizeImage = load_le<uint32_t>(p + 20);
  h.biXPelsPerMeter = load_le_i32(p + 24);
  h.biYPelsPerMeter = load_le_i32(p + 28);
  h.biClrUsed = load_le<uint32_t>(p + 32);
  h.biClrImportant = load_le<uint32_t>(p + 36);
  return h;
}

// The file stores blue, green, red, reserved; the table holds red, green,
// blue and the flags, which every entry gets as PC_NOCOLLAPSE.
void decode_palette(const uint8_t* p, PaletteEntry* palette) {
  for (int i = 0; i < 256; ++i, p += 4) {
    palette[i].red = p[2];
    palette[i].green = p[1];
    palette[i].blue = p[0];
    palette[i].flags = kPcNoCollapse;
  }
}

// Where the pixel rows lie in the file and how they are laid out, once the
// headers have been found truthful.
struct PixelLayout {
  int width = 0;           // pixels per row
  int rows = 0;            // |biHeight|
  bool top_down = false;   // negative biHeight: the top row comes first
  int64_t file_row = 0;    // bytes per file row, padding included
  int64_t data_start = 0;  // offset of the first stored row
  int out_bpp = 0;         // bytes per pixel in `buffer`: 1, or 2 for 16 and 24 bits
};

// Checks the headers' claims against the file's size. A negative biHeight is
// a top-down picture: its |biHeight| rows are stored top row first (the
// header keeps the negative value as read). A biSizeImage of 0 stands for the
// size the rows need. Refused: compression, a width of 0 or less, a height of
// 0 or INT_MIN, a side above BITMAP_MAX_SIDE, a biSizeImage smaller than the
// rows need or larger than what the file holds after its headers and palette.
bool find_pixel_layout(const BitmapInfoHeader& info, int64_t file_size, PixelLayout* layout) {
  if (info.biCompression != 0) return false;
  if (info.biWidth <= 0 || info.biWidth > BITMAP_MAX_SIDE) return false;
  const int64_t height = info.biHeight;
  if (height == 0 || height < -BITMAP_MAX_SIDE || height > BITMAP_MAX_SIDE) return false;
  const int bits = info.biBitCount;
  const int64_t rows = height < 0 ? -height : height;
  // Rows are padded to a multiple of 4 bytes.
  const int64_t file_row = (int64_t{info.biWidth} * bits + 31) / 32 * 4;
  const int64_t rows_bytes = file_row * rows;
  const int64_t image_bytes = info.biSizeImage != 0 ? int64_t{info.biSizeImage} : rows_bytes;
  const int64_t headers = kHeaderBytes + (bits == 8 ? kPaletteBytes : 0);
  if (image_bytes < rows_bytes || image_bytes > file_size - headers) return false;
  layout->width = info.biWidth;
  layout->rows = static_cast<int>(rows);
  layout->top_down = height < 0;
  layout->file_row = file_row;
  // The pixel data is the last biSizeImage bytes of the file.
  layout->data_start = file_size - image_bytes;
  layout->out_bpp = bits == 8 ? 1 : 2;
  return true;
}

// Frees the held pixels and allocates `bytes` new ones; on failure the record
// is left empty.
bool replace_buffer(LoadedBitmap* bitmap, int64_t bytes) {
  bitmap->buffer.reset();
  bitmap->buffer_size = 0;
  uint8_t* block = new (std::nothrow) uint8_t[static_cast<size_t>(bytes)];
  if (!block) return false;
  bitmap->buffer.reset(block);
  bitmap->buffer_size = bytes;
  return true;
}

// The file row that becomes row `row` of the picture, top row 0.
const uint8_t* file_row_for(const uint8_t* data, const PixelLayout& l, int row) {
  const int64_t stored = l.top_down ? row : l.rows - 1 - row;
  return data + l.data_start + stored * l.file_row;
}

// 8- and 16-bit rows are copied unchanged, without their padding.
void copy_rows(const uint8_t* data, const PixelLayout& l, uint8_t* out) {
  const size_t out_row = static_cast<size_t>(l.width) * l.out_bpp;
  for (int row = 0; row < l.rows; ++row) {
    std::memcpy(out + out_row * row, file_row_for(data, l, row), out_row);
  }
}

// Packs each blue, green, red triple of a 24-bit row into one 16-bit pixel,
// little-endian, in the 5.5.5 packing for pixel_format 15 and in 5.6.5 for any
// other value.
template <int kGreenBits, int kRedShift>
void pack_row(const uint8_t* in, uint8_t* out, int width) {
  for (int i = 0; i < width; ++i, in += 3, out += 2) {
    const unsigned pixel =
        (in[0] >> 3) + ((in[1] >> (8 - kGreenBits)) << 5) + ((in[2] >> 3) << kRedShift);
    out[0] = static_cast<uint8_t>(pixel);
    out[1] = static_cast<uint8_t>(pixel >> 8);
  }
}

void convert_rows(const uint8_t* data, const PixelLayout& l, uint8_t* out) {
  const size_t out_row = static_cast<size_t>(l.width) * 2;
  for (int row = 0; row < l.rows; ++row) {
    const uint8_t* in = file_row_for(data, l, row);
    if (pixel_format == PIXEL_FORMAT_555) {
      pack_row<5, 10>(in, out + out_row * row, l.width);
    } else {
      pack_row<6, 11>(in, out + out_row * row, l.width);
    }
  }
}

}  // namespace

// The state a load leaves, as the game relies on it: a file too short for
// its file header changes nothing; a wrong magic number leaves only
// `file_header` filled; from then on the headers (and for 8-bit files the
// palette) keep what was read, also when the load fails afterwards; `buffer`
// changes only once the file has been found readable, and is null after a
// failed allocation. Rows are written straight to their top-down place, so no
// separate flip is needed.
int load_bitmap_memory(LoadedBitmap* bitmap, const uint8_t* data, size_t size) {
  if (!bitmap || !data) return 0;
  const int64_t file_size = static_cast<int64_t>(size);
  if (file_size < kFileHeaderBytes) return 0;
  bitmap->file_header = decode_file_header(data);
  if (bitmap->file_header.bfType != kBitmapMagic) return 0;
  if (file_size < kHeaderBytes) return 0;
  bitmap->info_header = decode_info_header(data + kFileHeaderBytes);
  const int bits = bitmap->info_header.biBitCount;
  if (bits == 8) {
    // The palette is always read as 256 entries, as the game's files hold.
    if (file_size < kHeaderBytes + kPaletteBytes) return 0;
    decode_palette(data + kHeaderBytes, bitmap->palette);
  }
  if (bits != 8 && bits != 16 && bits != 24) return 0;
  PixelLayout layout;
  if (!find_pixel_layout(bitmap->info_header, file_size, &layout)) return 0;
  if (!replace_buffer(bitmap, int64_t{layout.width} * layout.out_bpp * layout.rows)) return 0;
  if (bits == 24) {
    convert_rows(data, layout, bitmap->buffer.get());
    bitmap->info_header.biBitCount = 16;
  } else {
    copy_rows(data, layout, bitmap->buffer.get());
  }
  return 1;
}

namespace {

// The loader reads uncompressed Windows pictures of 8 and 24 bits; the other
// forms a paint program may save leave a black or garbled picture. The
// player is told once per file which form it was.
void tell_about_form(const char* file_name, const uint8_t* data, size_t size) {
  if (size < 18 || data[0] != 'B' || data[1] != 'M') return;
  const auto u16 = [data](size_t at) { return unsigned{load_le<uint16_t>(data + at)}; };
  const auto u32 = [data](size_t at) { return unsigned{load_le<uint32_t>(data + at)}; };
  const unsigned header = u32(14);
  std::string form;
  if (header < 40) {
    form = "an OS/2 picture";
  } else if (size >= 34) {
    const unsigned bits = u16(28), compression = u32(30);
    if (compression == 1 || compression == 2) {
      form = "run-length compressed";
    } else if (compression == 3 || compression == 6) {
      form = "a bit-field picture";
    } else if (compression != 0) {
      form = "compressed (method " + std::to_string(compression) + ")";
    } else if (bits == 16) {
      form = "a 16-bit plain RGB picture";
    } else if (bits != 8 && bits != 24) {
      form = "a " + std::to_string(bits) + "-bit picture";
    }
  }
  if (form.empty()) return;
  static std::set<std::string> told;
  if (!told.insert(file_name).second) return;
  std::fprintf(stderr,
               "tidemarrow: %s is %s; only uncompressed 8- and 24-bit pictures are read, so it "
               "will not look right\n",
               file_name, form.c_str());
}

}  // namespace

// Reads the whole file through the game's file reader, refusing anything but
// a regular file and files larger than the largest picture could need; a
// file that cannot be read leaves the record unchanged.
int load_bitmap_file(LoadedBitmap* bitmap, const char* file_name) {
  if (!bitmap || !file_name) return 0;
  std::string bytes;
  if (platform::read_file(file_name, static_cast<size_t>(kMaxFileBytes), bytes) !=
      platform::ReadStatus::ok)
    return 0;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  tell_about_form(file_name, data, bytes.size());
  return load_bitmap_memory(bitmap, data, bytes.size());
}

int unload_bitmap_file(LoadedBitmap* bitmap) {
  if (!bitmap) return 0;
  bitmap->buffer.reset();
  bitmap->buffer_size = 0;
  return 1;
}

// Reverses the order of the rows in place, swapping them pairwise through one
// row of scratch memory; 0 (buffer untouched) if that cannot be allocated.
int flip_bitmap(uint8_t* buffer, int row_bytes, int rows) {
  if (!buffer || row_bytes < 0 || rows < 0) return 0;
  const size_t length = static_cast<size_t>(row_bytes);
  std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[length + 1]);
  if (!scratch) return 0;
  for (int top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
    uint8_t* a = buffer + length * top;
    uint8_t* b = buffer + length * bottom;
    std::memcpy(scratch.get(), a, length);
    std::memcpy(a, b, length);
    std::memcpy(b, scratch.get(), length);
  }
  return 1;
}

bool bitmap_holds_rect(const LoadedBitmap* bitmap, int64_t x, int64_t y, int64_t width,
                       int64_t height, int bytes_per_pixel) {
  if (!bitmap || !bitmap->buffer || bytes_per_pixel <= 0) return false;
  if (bitmap->info_header.biBitCount != bytes_per_pixel * 8) return false;
  const int64_t bitmap_width = bitmap->info_header.biWidth;
  if (bitmap_width <= 0) return false;
  const int64_t rows = bitmap->buffer_size / (bitmap_width * bytes_per_pixel);
  return x >= 0 && y >= 0 && width >= 0 && height >= 0 && x <= bitmap_width - width &&
         y <= rows - height;
}
