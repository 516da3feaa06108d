// Opening and saving the game's files, Windows side (files_posix.cpp is the
// POSIX twin). File names are UTF-8 in the game and UTF-16 for Windows: every call
// goes through the wide-character API, so a folder with non-ASCII letters
// (a player's name in %APPDATA%) works.
#include <windows.h>
// io.h and fcntl.h after windows.h.
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>

#include "platform/files/files.h"
#include "platform/os/windows/win32.h"

namespace platform {

std::wstring wide_from_utf8(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int count = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  if (count <= 0) return std::wstring();
  std::wstring out(static_cast<size_t>(count), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), count);
  return out;
}

std::string utf8_from_wide(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  const int count =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (count <= 0) return std::string();
  std::string out(static_cast<size_t>(count), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), count, nullptr, nullptr);
  return out;
}

std::filesystem::path path_from_utf8(const std::string& name) {
  return std::filesystem::path(wide_from_utf8(name));
}

std::string utf8_from_path(const std::filesystem::path& path) {
  return utf8_from_wide(path.wstring());
}

namespace {

// One line saying why a Windows call failed.
std::string windows_error(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return "No such file or directory";
    case ERROR_ACCESS_DENIED:
      return "Permission denied";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "in use by another program";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "No space left on device";
    default:
      return "Windows error " + std::to_string(error);
  }
}

// A handle of a file on a disk, not a pipe, a console or another device.
bool is_disk_file(HANDLE handle) {
  if (GetFileType(handle) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION info;
  return GetFileInformationByHandle(handle, &info) &&
         !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::FILE* open_game_file(const char* path, const char* mode) {
  if (!path || !mode) return nullptr;
  const std::wstring name = wide_from_utf8(path);
  if (name.empty()) return nullptr;
  // Reading only; others may read and replace the file meanwhile.
  HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  if (!is_disk_file(handle)) {
    CloseHandle(handle);
    return nullptr;
  }
  const bool text = std::string(mode).find('b') == std::string::npos;
  const int fd =
      _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | (text ? _O_TEXT : _O_BINARY));
  if (fd < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, mode);
  if (!file) _close(fd);
  return file;
}

bool is_irregular_file(const char* path) {
  if (!path) return false;
  const std::wstring name = wide_from_utf8(path);
  if (name.empty()) return false;
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // Device names (CON, NUL, COM1) and pipes (\\.\pipe\x) have no attributes
    // of a disk file, yet open.
    HANDLE handle = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool disk = is_disk_file(handle);
    CloseHandle(handle);
    return !disk;
  }
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || (attributes & FILE_ATTRIBUTE_DEVICE) != 0;
}

bool file_exists(const std::string& path) {
  const std::wstring name = wide_from_utf8(path);
  return !name.empty() && GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool change_directory(const std::string& path, std::string& error) {
  const std::wstring name = wide_from_utf8(path);
  if (!name.empty() && SetCurrentDirectoryW(name.c_str())) return true;
  error = windows_error(GetLastError());
  return false;
}

ReadStatus read_file(const std::string& path, std::size_t max_bytes, std::string& out) {
  out.clear();
  const std::wstring name = wide_from_utf8(path);
  if (name.empty()) return ReadStatus::missing;
  HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return ReadStatus::missing;
    // Windows refuses to open a folder as a file ("access denied"): it is a
    // folder in the file's place, as on POSIX, not a file we may not read.
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      return ReadStatus::not_regular;
    return ReadStatus::error;
  }
  if (!is_disk_file(handle)) {
    CloseHandle(handle);
    return ReadStatus::not_regular;
  }
  // Read in pieces, at most max_bytes + 1, so a file longer than the limit is
  // seen as such whatever size it claims.
  char chunk[65536];
  ReadStatus status = ReadStatus::ok;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(handle, chunk, sizeof chunk, &got, nullptr)) {
      status = ReadStatus::error;
      break;
    }
    if (got == 0) break;
    if (out.size() + got > max_bytes) {
      status = ReadStatus::too_large;
      break;
    }
    out.append(chunk, got);
  }
  CloseHandle(handle);
  if (status != ReadStatus::ok) out.clear();
  return status;
}

void create_file_if_missing(const std::string& path) {
  const std::wstring name = wide_from_utf8(path);
  if (name.empty()) return;
  // CREATE_NEW: whatever already has the name is left as it is.
  HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
}

namespace {

// How long a save waits for another program's lock before it gives up.
constexpr DWORD kLockWaitMs = 3000;

// The lock two games saving the same file take turns under: a lock file
// beside it ("<file>.lock"), opened without following a reparse point and
// locked whole, waited for kLockWaitMs at most. The lock file stays (it holds
// nothing); Windows releases the lock when the handle closes, also when the
// game dies.
HANDLE take_lock(const std::wstring& target, std::string& error) {
  const std::wstring name = target + L".lock";
  HANDLE handle =
      CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // A folder that cannot hold the lock file is written unlocked, as on
    // file systems without locks.
    return nullptr;
  }
  if (!is_disk_file(handle)) {
    CloseHandle(handle);
    return nullptr;
  }
  for (DWORD waited = 0;; waited += 20) {
    OVERLAPPED whole = {};
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                   MAXDWORD, &whole))
      return handle;
    if (waited >= kLockWaitMs) break;
    Sleep(20);
  }
  CloseHandle(handle);
  error = "the file stayed locked by another program for 3 seconds";
  return INVALID_HANDLE_VALUE;
}

bool write_all(HANDLE handle, const char* data, size_t size) {
  while (size > 0) {
    DWORD written = 0;
    const DWORD chunk = size > (1u << 20) ? (1u << 20) : static_cast<DWORD>(size);
    if (!WriteFile(handle, data, chunk, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

// A temporary file beside `target`, created afresh (CREATE_NEW) under a name
// no other game uses at the same moment.
HANDLE create_temporary(const std::wstring& target, std::wstring& temporary) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = target + L".tmp." + std::to_wstring(GetCurrentProcessId()) + L"." +
                std::to_wstring(GetTickCount64() % 100000) + L"." + std::to_wstring(counter++);
    HANDLE handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return handle;
  }
  return INVALID_HANDLE_VALUE;
}

// Puts the flushed temporary in the target's place. MOVEFILE_WRITE_THROUGH
// returns once the new name is on the disk.
bool move_into_place(const std::wstring& temporary, const std::wstring& target) {
  return MoveFileExW(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// The wide name of a file about to be written; false with `error` set when
// the name is empty or names a folder or a device, which is never replaced.
bool file_to_write(const std::string& path, std::wstring& target, std::string& error) {
  target = wide_from_utf8(path);
  if (target.empty()) {
    error = "no file name";
    return false;
  }
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) {
    error = "not a regular file";
    return false;
  }
  return true;
}

}  // namespace

bool update_file(const std::string& path, std::size_t max_bytes,
                 const std::function<std::string(const std::string& current)>& update,
                 std::string& error) {
  std::wstring target;
  if (!file_to_write(path, target, error)) return false;
  HANDLE lock = take_lock(target, error);
  if (lock == INVALID_HANDLE_VALUE) return false;
  std::string current;
  const ReadStatus read = max_bytes > 0 ? read_file(path, max_bytes, current) : ReadStatus::ok;
  if (read == ReadStatus::error) {
    // A file there that cannot be read is never replaced by one made
    // without it.
    error = "it cannot be read, so it is left as it is";
    if (lock) CloseHandle(lock);
    return false;
  }
  if (read != ReadStatus::ok) current.clear();
  const std::string contents = update(current);
  std::wstring temporary;
  HANDLE handle = create_temporary(target, temporary);
  bool ok = handle != INVALID_HANDLE_VALUE;
  DWORD code = ok ? 0 : GetLastError();
  if (ok) {
    ok = write_all(handle, contents.data(), contents.size()) && FlushFileBuffers(handle);
    if (!ok) code = GetLastError();
    CloseHandle(handle);
    if (ok && !move_into_place(temporary, target)) {
      ok = false;
      code = GetLastError();
    }
    if (!ok) DeleteFileW(temporary.c_str());
  }
  if (lock) CloseHandle(lock);
  if (!ok) error = windows_error(code);
  return ok;
}

bool replace_file(const std::string& path, std::string_view contents, std::string& error) {
  return update_file(
      path, 0, [&](const std::string&) { return std::string(contents); }, error);
}

// Removes the temporaries a killed game left beside `target`
// ("<name>.tmp.*"). A game writing one holds it open without sharing, so
// one being written cannot be deleted: only those nobody holds go.
void remove_stale_temporaries(const std::wstring& target) {
  const std::wstring pattern = target + L".tmp.*";
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  const size_t slash = target.find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? L"" : target.substr(0, slash + 1);
  do {
    if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
      DeleteFileW((folder + found.cFileName).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// Windows offers no stream a player would point the trace at: every output
// is a file, begun as begin_file does.
bool begin_output(const std::string& path, NewFile& out, std::string& error) {
  return begin_file(path, out, error);
}

bool begin_file(const std::string& path, NewFile& out, std::string& error) {
  out = NewFile{};
  std::wstring target;
  if (!file_to_write(path, target, error)) return false;
  remove_stale_temporaries(target);
  std::wstring temporary;
  HANDLE handle = create_temporary(target, temporary);
  if (handle == INVALID_HANDLE_VALUE) {
    error = windows_error(GetLastError());
    return false;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  std::FILE* file = fd < 0 ? nullptr : _fdopen(fd, "wb");
  if (!file) {
    if (fd >= 0) {
      _close(fd);
    } else {
      CloseHandle(handle);
    }
    DeleteFileW(temporary.c_str());
    error = "cannot open the file";
    return false;
  }
  out.file = file;
  out.path = path;
  out.temporary = utf8_from_wide(temporary);
  note_unfinished_file(out.temporary);
  return true;
}

bool commit_file(NewFile& file, std::string& error) {
  if (!file.file) {
    error = "not open";
    return false;
  }
  bool ok = std::fflush(file.file) == 0 && !std::ferror(file.file);
  if (ok) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file.file)));
    ok = FlushFileBuffers(handle) != 0;
  }
  ok = std::fclose(file.file) == 0 && ok;
  file.file = nullptr;
  forget_unfinished_file(file.temporary);
  const std::wstring temporary = wide_from_utf8(file.temporary);
  if (ok && !move_into_place(temporary, wide_from_utf8(file.path))) {
    error = windows_error(GetLastError());
    DeleteFileW(temporary.c_str());
    return false;
  }
  if (!ok) {
    error = "cannot be written whole";
    DeleteFileW(temporary.c_str());
  }
  return ok;
}

void abandon_file(NewFile& file) {
  if (file.file) std::fclose(file.file);
  file.file = nullptr;
  if (!file.temporary.empty()) {
    DeleteFileW(wide_from_utf8(file.temporary).c_str());
    forget_unfinished_file(file.temporary);
  }
}

std::tm local_time(std::time_t seconds) {
  std::tm local{};
  localtime_s(&local, &seconds);
  return local;
}

void open_missing_standard_streams() {
  // A descriptor with no handle behind it (closed, or a program without a
  // console that none was attached to) is put on NUL.
  if (_get_osfhandle(0) < 0) std::freopen("NUL", "r", stdin);
  if (_get_osfhandle(1) < 0) std::freopen("NUL", "w", stdout);
  if (_get_osfhandle(2) < 0) std::freopen("NUL", "w", stderr);
}

}  // namespace platform
