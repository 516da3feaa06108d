// Reading a RIFF wave file held in memory: its format chunk and where its
// sample data lies. The file is untrusted; every size in it is checked
// against the bytes actually there.
#pragma once

#include <cstddef>
#include <cstdint>

// WAVEFORMATEX as stored in the file (little-endian). `extra_size` (cbSize)
// is 0 when the format chunk has only the 16 bytes of a plain PCM format.
struct WavFormat {
  uint16_t format_tag = 0;
  uint16_t channels = 0;
  uint32_t samples_per_sec = 0;
  uint32_t avg_bytes_per_sec = 0;
  uint16_t block_align = 0;
  uint16_t bits_per_sample = 0;
  uint16_t extra_size = 0;
};

enum : uint16_t { WAVE_FORMAT_PCM = 1 };

// A wave file larger than this is refused: 16 MiB is over 25 minutes of sound
// at 11025 bytes a second, far beyond any the game plays, and keeps a hostile
// file from making the loader read and allocate without bound.
constexpr size_t MAX_WAV_FILE_BYTES = size_t{16} << 20;

struct WavFile {
  WavFormat format;
  const uint8_t* data = nullptr;  // the "data" chunk's bytes, inside the caller's buffer
  size_t size = 0;                // its byte length
};

// Returns 1 and fills `out` when `bytes` hold a RIFF "WAVE" form whose first
// chunk is a PCM format chunk and which holds a "data" chunk, in at most
// MAX_WAV_FILE_BYTES; 0 otherwise.
// Never reads outside bytes[0, size).
int parse_wav(const uint8_t* bytes, size_t size, WavFile& out);
