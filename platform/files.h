// The files the game reads and writes, as one interface over the operating
// system: a POSIX implementation (files_posix.cpp) and a Windows one beside
// it, chosen by the build. The engine and the game never ask which system
// they run on. Paths are UTF-8.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Opens a file the game reads (a picture, a sound, a palette, the table) for
// reading, refusing anything but a regular file: a named pipe or a device in
// place of a game file would otherwise block the game or never end. Null on
// failure, like fopen.
std::FILE* open_game_file(const char* path, const char* mode);

// True when `path` names something other than a regular file (a folder, a
// named pipe, a device); false when it is a regular file or does not exist.
bool is_irregular_file(const char* path);

// True when something of that name exists (a file, a folder, a link).
bool file_exists(const std::string& path);

// Makes `path` the working directory; false with `error` set on failure.
bool change_directory(const std::string& path, std::string& error);

enum class ReadStatus { ok, missing, not_regular, too_large, error };

// Reads the whole of a regular file of at most `max_bytes` into `out` (which
// is left empty on failure). Never blocks on a pipe or a device, and never
// allocates more than the bytes really there.
ReadStatus read_file(const std::string& path, std::size_t max_bytes, std::string& out);

// One line's worth of reason for a failed read ("not a regular file", ...).
const char* describe(ReadStatus status);

// Creates the file empty when nothing of that name exists; an existing file
// (or anything else of that name) is left as it is.
void create_file_if_missing(const std::string& path);

// Replaces the file's contents atomically: a reader sees the old contents or
// the new, never a mix, and a crash or power loss keeps one of the two. The
// new contents are flushed to the disk before they take the old one's place.
// Two games replacing the same file at once are ordered by a lock. On failure
// the old file is untouched and `error` holds one line saying why.
bool replace_file(const std::string& path, std::string_view contents, std::string& error);

// The same, with the file's current contents read under the lock: `update`
// gets them ("" when the file is missing or unreadable) and returns the new
// contents. Two games updating at once each see the other's result.
bool update_file(const std::string& path, std::size_t max_bytes,
                 const std::function<std::string(const std::string& current)>& update,
                 std::string& error);

}  // namespace platform
