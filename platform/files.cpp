// Opening and saving the game's files, POSIX side (files_win.cpp is the
// Windows twin): only regular files are read, saves replace the old file
// atomically.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// File names are bytes here; the game's are UTF-8.
std::filesystem::path path_from_utf8(const std::string& name) {
  return std::filesystem::path(name);
}

std::string utf8_from_path(const std::filesystem::path& path) {
  return path.string();
}

bool file_exists(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0;
}

bool change_directory(const std::string& dir) {
  return ::chdir(dir.c_str()) == 0;
}

void create_file_if_missing(const std::string& path) {
  // Non-blocking: a named pipe in its place must not hold the game up.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd >= 0) ::close(fd);
}

namespace {

bool write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Opens the temporary file and takes its lock, so that two games saving at
// once do not write into each other's file. The lock is only good while the
// path still names the locked file: another game may have renamed it into
// place meanwhile, and then we start over with a fresh one.
int open_locked(const std::string& path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    int locked;
    do {
      locked = ::flock(fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
      if (errno == ENOLCK || errno == EOPNOTSUPP) return fd;  // no locks here: write unlocked
      const int error = errno;
      ::close(fd);
      errno = error;
      return -1;
    }
    struct stat held, named;
    if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      return fd;
    }
    ::close(fd);
  }
  errno = EBUSY;
  return -1;
}

void sync_folder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool replace_file(const std::string& path, const std::string& contents) {
  const std::filesystem::path target(path);
  const std::string temporary = path + ".tmp";
  const int fd = open_locked(temporary);
  if (fd < 0) return false;
  bool ok = ::ftruncate(fd, 0) == 0 && write_all(fd, contents.data(), contents.size()) &&
            ::fsync(fd) == 0;
  int error = errno;
  // Renamed while still locked, so that a game waiting for the lock sees
  // that the name has moved on.
  if (ok) {
    ok = ::rename(temporary.c_str(), path.c_str()) == 0;
    error = errno;
  }
  if (ok) {
    sync_folder(target.parent_path());
  } else {
    ::unlink(temporary.c_str());
  }
  ::close(fd);
  errno = error;
  return ok;
}

std::tm local_time(std::time_t seconds) {
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

}  // namespace platform
