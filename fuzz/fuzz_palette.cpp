// Fuzzes the palette-file reader: the input is read as the text of the file
// through the same stream reading load_palette_file uses.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "engine/display/line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static uint8_t empty = 0;
  std::FILE* file = fmemopen(size ? const_cast<uint8_t*>(data) : &empty, size ? size : 1, "r");
  if (!file) return 0;
  PaletteEntry table[256];
  load_palette_stream(file, table);
  std::fclose(file);
  return 0;
}
