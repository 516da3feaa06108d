// The part of the file interface common to every system (files.h): the
// bounded reads built on the system's regular-file opening (the start of a
// file, a file in blocks, a file handed to a stream reader), and the list of
// files begun and not yet finished. Every read of a game file goes through
// these or read_file.
#include "platform/files/files.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

namespace platform {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::mutex unfinished_mutex;
std::set<std::string> unfinished;  // the temporaries of files begun

}  // namespace

void note_unfinished_file(const std::string& temporary) {
  const std::lock_guard<std::mutex> hold(unfinished_mutex);
  unfinished.insert(temporary);
}

void forget_unfinished_file(const std::string& temporary) {
  const std::lock_guard<std::mutex> hold(unfinished_mutex);
  unfinished.erase(temporary);
}

void abandon_unfinished_files() {
  const std::lock_guard<std::mutex> hold(unfinished_mutex);
  for (const std::string& temporary : unfinished) {
    std::error_code ignored;
    std::filesystem::remove(path_from_utf8(temporary), ignored);
  }
  unfinished.clear();
}

ReadStatus read_file_blocks(const std::string& path, std::size_t max_bytes,
                            const std::function<void(const char* bytes, std::size_t count)>& take) {
  const FilePtr file(open_game_file(path.c_str(), "rb"));
  if (!file) {
    return file_exists(path)
               ? (is_irregular_file(path.c_str()) ? ReadStatus::not_regular : ReadStatus::error)
               : ReadStatus::missing;
  }
  std::vector<char> block(64 * 1024);
  std::size_t total = 0;
  for (;;) {
    const std::size_t got = std::fread(block.data(), 1, block.size(), file.get());
    if (got == 0) return std::ferror(file.get()) ? ReadStatus::error : ReadStatus::ok;
    if (total + got > max_bytes) {
      take(block.data(), max_bytes - total);
      return ReadStatus::too_large;
    }
    take(block.data(), got);
    total += got;
  }
}

ReadStatus read_file_start(const std::string& path, std::size_t max_bytes, std::string& out) {
  out.clear();
  return read_file_blocks(path, max_bytes,
                          [&](const char* bytes, std::size_t count) { out.append(bytes, count); });
}

std::FILE* open_bounded_game_file(const char* path, const char* mode, long max_bytes) {
  FilePtr file(open_game_file(path, mode));
  if (!file) return nullptr;
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return nullptr;
  const long size = std::ftell(file.get());
  if (size < 0 || size > max_bytes || std::fseek(file.get(), 0, SEEK_SET) != 0) return nullptr;
  return file.release();
}

}  // namespace platform
