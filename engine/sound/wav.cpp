// Reading a RIFF wave file held in memory.
//
// Layout: "RIFF", the form's size, "WAVE", then chunks of (4-byte id, 4-byte
// size, data, one pad byte when the size is odd). The first chunk of the form
// is taken as the format chunk whatever its id says (kept quirk: the game's
// loader never compared it with "fmt "); the "data" chunk is searched for
// among the chunks after it.
#include "engine/sound/wav.h"

#include <cstring>

#include "platform/files/bytes.h"

namespace {

using platform::load_le;

bool id_is(const uint8_t* p, const char* id) {
  return std::memcmp(p, id, 4) == 0;
}

// A chunk inside the form: where its data starts and how long it is.
struct Chunk {
  const uint8_t* id = nullptr;
  uint64_t data = 0;
  uint64_t size = 0;
};

// Reads the chunk header at `at`. Fails when the header or the data it
// announces runs past the end of the form.
bool read_chunk(const uint8_t* bytes, uint64_t at, uint64_t form_end, Chunk& chunk) {
  if (at + 8 > form_end) return false;
  chunk.id = bytes + at;
  chunk.size = load_le<uint32_t>(bytes + at + 4);
  chunk.data = at + 8;
  return chunk.size <= form_end - chunk.data;
}

// The offset of the chunk after `chunk`, past its pad byte.
uint64_t next_chunk(const Chunk& chunk) {
  return chunk.data + chunk.size + (chunk.size & 1);
}

WavFormat read_format(const uint8_t* p, uint64_t size) {
  WavFormat f;
  f.format_tag = load_le<uint16_t>(p);
  f.channels = load_le<uint16_t>(p + 2);
  f.samples_per_sec = load_le<uint32_t>(p + 4);
  f.avg_bytes_per_sec = load_le<uint32_t>(p + 8);
  f.block_align = load_le<uint16_t>(p + 12);
  f.bits_per_sample = load_le<uint16_t>(p + 14);
  f.extra_size = size >= 18 ? load_le<uint16_t>(p + 16) : 0;
  return f;
}

}  // namespace

int parse_wav(const uint8_t* bytes, size_t size, WavFile& out) {
  if (bytes == nullptr || size < 12 || size > MAX_WAV_FILE_BYTES) return 0;
  if (!id_is(bytes, "RIFF") || !id_is(bytes + 8, "WAVE")) return 0;
  // The form must fit in the file; bytes after it are ignored.
  const uint64_t form_size = load_le<uint32_t>(bytes + 4);
  if (form_size < 4 || form_size > size - 8) return 0;
  const uint64_t form_end = 8 + form_size;

  Chunk format_chunk;
  if (!read_chunk(bytes, 12, form_end, format_chunk)) return 0;
  // 16 bytes is a plain PCM format; fewer cannot hold one.
  if (format_chunk.size < 16) return 0;
  const WavFormat format = read_format(bytes + format_chunk.data, format_chunk.size);
  if (format.format_tag != WAVE_FORMAT_PCM) return 0;

  for (uint64_t at = next_chunk(format_chunk); at < form_end;) {
    Chunk chunk;
    if (!read_chunk(bytes, at, form_end, chunk)) return 0;
    if (id_is(chunk.id, "data")) {
      out.format = format;
      out.data = bytes + chunk.data;
      out.size = static_cast<size_t>(chunk.size);
      return 1;
    }
    at = next_chunk(chunk);
  }
  return 0;
}
