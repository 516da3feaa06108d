// The game's files on POSIX systems: only regular files are read, and a file
// the game writes is replaced whole through a temporary file beside it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/files/files.h"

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

// How long a save waits for another game (or anything else holding the
// folder's lock) before it gives up.
constexpr int kLockWaitMs = 3000;

std::string folder_of(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

// Takes the lock on the folder the file lives in, so that two games updating
// the same file at once take turns. The wait is bounded and made of short
// sleeps, so a signal is never held off: after kLockWaitMs the save gives up.
// -1 with `error` set on failure; a descriptor to close otherwise (-2 where
// the file system has no locks, and the update goes ahead unlocked).
int lock_folder(const std::string& folder, std::string& error) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == EACCES) return -2;  // a folder we may write to but not list
    error = std::strerror(errno);
    return -1;
  }
  for (int waited = 0;; waited += 20) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) {
      ::close(fd);
      return -2;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      error = std::strerror(errno);
      ::close(fd);
      return -1;
    }
    if (waited >= kLockWaitMs) {
      error = "the folder stayed locked by another program for " +
              std::to_string(kLockWaitMs / 1000) + " seconds";
      ::close(fd);
      return -1;
    }
    ::usleep(20 * 1000);
  }
}

// Removes the temporaries a killed game left beside `path`
// ("<name>.tmp.XXXXXX"). A game writing one holds a lock on it for as long
// as it writes, so one that can be locked is nobody's: only those go.
void remove_stale_temporaries(const std::string& path) {
  const std::filesystem::path target(path);
  const std::string prefix = target.filename().string() + ".tmp.";
  const std::string folder = folder_of(path);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string stale = folder + "/" + name;
    const int fd = ::open(stale.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlink(stale.c_str());
    ::close(fd);
  }
  ::closedir(dir);
}

// Creates the temporary file the new contents are written to: created
// exclusively and never through a link, so that nothing planted under its
// name in a shared folder is opened. Under the lock, a temporary left by a
// killed game is removed first (it is nobody else's) and the usual name is
// taken when it can be; otherwise, and when not `locked`, a random one is,
// locked for as long as it is written (see remove_stale_temporaries).
int create_temporary(const std::string& path, std::string& temporary, bool locked) {
  int fd = -1;
  if (locked) {
    temporary = path + ".tmp";
    struct stat info;
    if (::lstat(temporary.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
      ::unlink(temporary.c_str());
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  std::string name = path + ".tmp.XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) {
    temporary = name;
    ::flock(fd, LOCK_EX | LOCK_NB);
  }
  return fd;
}

void sync_folder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::filesystem::path path_from_utf8(const std::string& name) {
  return std::filesystem::path(name);
}

std::string utf8_from_path(const std::filesystem::path& path) {
  return path.string();
}

std::tm local_time(std::time_t seconds) {
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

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

void create_file_if_missing(const std::string& path) {
  // Exclusive and never through a link: whatever is already there, a planted
  // link included, is left as it is.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd >= 0) ::close(fd);
}

bool update_file(const std::string& path, std::size_t max_bytes,
                 const std::function<std::string(const std::string& current)>& update,
                 std::string& error) {
  const int lock = lock_folder(folder_of(path), error);
  if (lock == -1) return false;
  // The file's own mode is kept (through a link, the mode of what it names);
  // a new file is readable by all, writable by the player.
  mode_t mode = 0644;
  struct stat info;
  if (::stat(path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) {
      // A device, a pipe or a folder is never replaced by a file.
      error = "not a regular file";
      if (lock >= 0) ::close(lock);
      return false;
    }
    mode = info.st_mode & 07777;
  }
  std::string current;
  const ReadStatus read = max_bytes > 0 ? read_file(path, max_bytes, current) : ReadStatus::ok;
  if (read == ReadStatus::error) {
    // A file there that cannot be read (no permission, a bad disk) is never
    // replaced by one made without it.
    error = std::string(std::strerror(errno)) + ": it cannot be read, so it is left as it is";
    if (lock >= 0) ::close(lock);
    return false;
  }
  if (read != ReadStatus::ok) current.clear();
  const std::string contents = update(current);
  std::string temporary;
  const int fd = create_temporary(path, temporary, lock != -2);
  bool ok = fd >= 0;
  int code = errno;
  if (ok) {
    ok = write_all(fd, contents.data(), contents.size()) && ::fchmod(fd, mode) == 0 &&
         ::fsync(fd) == 0;
    code = errno;
    if (::close(fd) != 0 && ok) {
      ok = false;
      code = errno;
    }
    if (ok) {
      ok = ::rename(temporary.c_str(), path.c_str()) == 0;
      code = errno;
    }
    if (!ok) ::unlink(temporary.c_str());
  }
  if (ok) {
    sync_folder(std::filesystem::path(path).parent_path());
  } else {
    error = std::strerror(code);
  }
  if (lock >= 0) ::close(lock);
  return ok;
}

bool replace_file(const std::string& path, std::string_view contents, std::string& error) {
  return update_file(
      path, 0, [&](const std::string&) { return std::string(contents); }, error);
}

bool begin_file(const std::string& path, NewFile& out, std::string& error) {
  out = NewFile{};
  struct stat info;
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    error = "not a regular file";
    return false;
  }
  remove_stale_temporaries(path);
  std::string temporary;
  const int fd = create_temporary(path, temporary, false);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  ::fchmod(fd, 0644);
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    error = std::strerror(errno);
    ::close(fd);
    ::unlink(temporary.c_str());
    return false;
  }
  out.file = file;
  out.path = path;
  out.temporary = temporary;
  note_unfinished_file(temporary);
  return true;
}

bool begin_output(const std::string& path, NewFile& out, std::string& error) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || !(S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)))
    return begin_file(path, out, error);
  out = NewFile{};
  // Not blocking on a pipe nobody reads (that is an error, ENXIO); never
  // taking a terminal as the controlling one.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat opened;
  if (::fstat(fd, &opened) != 0 || !(S_ISFIFO(opened.st_mode) || S_ISCHR(opened.st_mode))) {
    ::close(fd);
    error = "not a regular file";
    return false;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    error = std::strerror(errno);
    ::close(fd);
    return false;
  }
  out.file = file;
  out.path = path;  // no temporary: written in place
  return true;
}

bool commit_file(NewFile& file, std::string& error) {
  if (!file.file) {
    error = "not open";
    return false;
  }
  if (file.temporary.empty()) {  // a stream (begin_output): flushed and closed
    const bool flushed = std::fflush(file.file) == 0 && !std::ferror(file.file);
    const int code = errno;
    const bool closed = std::fclose(file.file) == 0;
    file.file = nullptr;
    if (flushed && closed) return true;
    error = std::strerror(flushed ? errno : code);
    return false;
  }
  bool ok =
      std::fflush(file.file) == 0 && !std::ferror(file.file) && ::fsync(::fileno(file.file)) == 0;
  int code = errno;
  if (std::fclose(file.file) != 0 && ok) {
    ok = false;
    code = errno;
  }
  file.file = nullptr;
  forget_unfinished_file(file.temporary);
  if (ok && ::rename(file.temporary.c_str(), file.path.c_str()) != 0) {
    ok = false;
    code = errno;
  }
  if (ok) {
    sync_folder(std::filesystem::path(file.path).parent_path());
  } else {
    ::unlink(file.temporary.c_str());
    error = code ? std::strerror(code) : "write error";
  }
  return ok;
}

void abandon_file(NewFile& file) {
  if (file.file) std::fclose(file.file);
  if (!file.temporary.empty()) {
    ::unlink(file.temporary.c_str());
    forget_unfinished_file(file.temporary);
  }
  file = NewFile{};
}

void open_missing_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() takes the lowest free number: this one. Read-only, so that
    // what is written there still fails as on a closed descriptor (--help
    // to a closed output says so), while no file of the game takes it.
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
}

}  // namespace platform
