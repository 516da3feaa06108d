// Opening the game's files: only regular files are read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/platform.h"

namespace platform {

std::FILE* open_game_file(const char* path, const char* mode) {
  if (!path || !mode) return nullptr;
  // Non-blocking, so that opening a named pipe returns at once.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* file = ::fdopen(fd, mode);
  if (!file) ::close(fd);
  return file;
}

bool is_irregular_file(const char* path) {
  struct stat info;
  if (!path || ::stat(path, &info) != 0) return false;
  return !S_ISREG(info.st_mode);
}

}  // namespace platform
