// Opening and saving the game's files, Windows side (files.cpp is the POSIX
// twin). File names are UTF-8 in the game and UTF-16 for Windows: every call
// goes through the wide-character API, so a folder with non-ASCII letters
// (a player's name in %APPDATA%) works.
#include <windows.h>
// io.h and fcntl.h after windows.h.
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>

#include "platform/files.h"
#include "platform/platform.h"
#include "platform/win32.h"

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

void set_errno_from_windows(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      errno = ENOENT;
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      errno = EACCES;
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      errno = ENOSPC;
      break;
    default:
      errno = EIO;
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

bool change_directory(const std::string& dir) {
  const std::wstring name = wide_from_utf8(dir);
  if (!name.empty() && SetCurrentDirectoryW(name.c_str())) return true;
  set_errno_from_windows(GetLastError());
  return false;
}

void create_file_if_missing(const std::string& path) {
  const std::wstring name = wide_from_utf8(path);
  if (name.empty() || GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES) return;
  HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
}

namespace {

// Opens the temporary file and locks it as a whole, so that two games saving
// at once do not write into each other's file. As on POSIX, the lock is only
// good while the name still names the locked file: another game may have
// moved it into place meanwhile (the handle then names a file already gone).
HANDLE open_locked(const std::wstring& path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return handle;
    if (!is_disk_file(handle)) {
      CloseHandle(handle);
      SetLastError(ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
    OVERLAPPED whole = {};
    if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
      const DWORD error = GetLastError();
      CloseHandle(handle);
      SetLastError(error);
      return INVALID_HANDLE_VALUE;
    }
    BY_HANDLE_FILE_INFORMATION held, named;
    HANDLE again =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool same = again != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, &held) &&
                      GetFileInformationByHandle(again, &named) &&
                      held.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
                      held.nFileIndexHigh == named.nFileIndexHigh &&
                      held.nFileIndexLow == named.nFileIndexLow;
    if (again != INVALID_HANDLE_VALUE) CloseHandle(again);
    if (same) return handle;
    CloseHandle(handle);
  }
  SetLastError(ERROR_SHARING_VIOLATION);
  return INVALID_HANDLE_VALUE;
}

}  // namespace

bool replace_file(const std::string& path, const std::string& contents) {
  const std::wstring target = wide_from_utf8(path);
  if (target.empty()) {
    errno = ENOENT;
    return false;
  }
  const std::wstring temporary = target + L".tmp";
  HANDLE handle = open_locked(temporary);
  if (handle == INVALID_HANDLE_VALUE) {
    set_errno_from_windows(GetLastError());
    return false;
  }
  LARGE_INTEGER start = {};
  bool ok = SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) && SetEndOfFile(handle);
  const char* data = contents.data();
  size_t left = contents.size();
  while (ok && left > 0) {
    DWORD written = 0;
    const DWORD chunk = left > 1u << 20 ? 1u << 20 : static_cast<DWORD>(left);
    ok = WriteFile(handle, data, chunk, &written, nullptr) && written > 0;
    data += written;
    left -= written;
  }
  ok = ok && FlushFileBuffers(handle);
  // Moved while still locked, so that a game waiting for the lock sees that
  // the name has moved on. MOVEFILE_WRITE_THROUGH returns once the new name
  // is on the disk.
  if (ok)
    ok = MoveFileExW(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  const DWORD error = ok ? 0 : GetLastError();
  if (!ok) DeleteFileW(temporary.c_str());
  CloseHandle(handle);
  if (!ok) set_errno_from_windows(error);
  return ok;
}

std::tm local_time(std::time_t seconds) {
  std::tm local{};
  localtime_s(&local, &seconds);
  return local;
}

}  // namespace platform
