// The game's files on POSIX systems: only regular files are read, and a file
// the game writes is replaced whole through a temporary file beside it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/files.h"

namespace platform {

namespace {

// Opens for reading without blocking on a named pipe, and keeps the
// descriptor only when it is a regular file.
int open_regular(const char* path, ReadStatus& status) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    status = errno == ENOENT || errno == ENOTDIR ? ReadStatus::missing : ReadStatus::error;
    return -1;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    status = ReadStatus::not_regular;
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  status = ReadStatus::ok;
  return fd;
}

// Reads at most max_bytes + 1 bytes, so that a file longer than the limit is
// seen as such however its size was reported.
ReadStatus read_fd(int fd, std::size_t max_bytes, std::string& out) {
  out.clear();
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      out.clear();
      return ReadStatus::error;
    }
    if (n == 0) return ReadStatus::ok;
    if (out.size() + static_cast<std::size_t>(n) > max_bytes) {
      out.clear();
      return ReadStatus::too_large;
    }
    out.append(chunk, static_cast<std::size_t>(n));
  }
}

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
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

std::FILE* open_game_file(const char* path, const char* mode) {
  if (!path || !mode) return nullptr;
  ReadStatus status;
  const int fd = open_regular(path, status);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, mode);
  if (!file) ::close(fd);
  return file;
}

bool is_irregular_file(const char* path) {
  struct stat info;
  if (!path || ::stat(path, &info) != 0) return false;
  return !S_ISREG(info.st_mode);
}

bool file_exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

bool change_directory(const std::string& path, std::string& error) {
  if (::chdir(path.c_str()) == 0) return true;
  error = std::strerror(errno);
  return false;
}

ReadStatus read_file(const std::string& path, std::size_t max_bytes, std::string& out) {
  out.clear();
  ReadStatus status;
  const int fd = open_regular(path.c_str(), status);
  if (fd < 0) return status;
  status = read_fd(fd, max_bytes, out);
  ::close(fd);
  return status;
}

const char* describe(ReadStatus status) {
  switch (status) {
    case ReadStatus::ok:
      return "read";
    case ReadStatus::missing:
      return "no such file";
    case ReadStatus::not_regular:
      return "not a regular file";
    case ReadStatus::too_large:
      return "too large";
    case ReadStatus::error:
      break;
  }
  return "cannot be read";
}

void create_file_if_missing(const std::string& path) {
  // Non-blocking: a named pipe in its place must not hold the game up.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd >= 0) ::close(fd);
}

bool update_file(const std::string& path, std::size_t max_bytes,
                 const std::function<std::string(const std::string& current)>& update,
                 std::string& error) {
  const std::string temporary = path + ".tmp";
  const int fd = open_locked(temporary);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  std::string current;
  if (max_bytes > 0 && read_file(path, max_bytes, current) != ReadStatus::ok) current.clear();
  const std::string contents = update(current);
  bool ok = ::ftruncate(fd, 0) == 0 && write_all(fd, contents.data(), contents.size()) &&
            ::fsync(fd) == 0;
  int code = errno;
  // Renamed while still locked, so that a game waiting for the lock sees
  // that the name has moved on.
  if (ok) {
    ok = ::rename(temporary.c_str(), path.c_str()) == 0;
    code = errno;
  }
  if (ok) {
    sync_folder(std::filesystem::path(path).parent_path());
  } else {
    ::unlink(temporary.c_str());
    error = std::strerror(code);
  }
  ::close(fd);
  return ok;
}

bool replace_file(const std::string& path, std::string_view contents, std::string& error) {
  return update_file(
      path, 0, [&](const std::string&) { return std::string(contents); }, error);
}

}  // namespace platform
