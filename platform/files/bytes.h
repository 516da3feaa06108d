// Whole numbers stored little-endian in the game's files (pictures, sounds,
// demos), read and written the same way on every system.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>

namespace platform {

// The unsigned `T` stored in the sizeof(T) bytes at `p`, lowest byte first.
template <std::unsigned_integral T>
constexpr T load_le(const uint8_t* p) {
  T value = 0;
  for (std::size_t i = sizeof(T); i-- > 0;) value = static_cast<T>(value << 8 | p[i]);
  return value;
}

// A signed 32-bit field (two's complement).
constexpr int32_t load_le_i32(const uint8_t* p) {
  return static_cast<int32_t>(load_le<uint32_t>(p));
}

// Stores `value` in the sizeof(T) bytes at `p`, lowest byte first.
template <std::unsigned_integral T>
constexpr void store_le(uint8_t* p, T value) {
  for (std::size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace platform
