// The files the game reads and writes, as one interface over the operating
// system: a POSIX implementation (files_posix.cpp) and a Windows one beside
// it, chosen by the build. The engine and the game never ask which system
// they run on. Paths are UTF-8.
#pragma once

#include <cstddef>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// A UTF-8 file name as a std::filesystem path, and back (on Windows the
// path is UTF-16, so a player's name with non-ASCII letters works).
std::filesystem::path path_from_utf8(const std::string& name);
std::string utf8_from_path(const std::filesystem::path& path);

// The local calendar time of `seconds` (thread-safe on every system).
std::tm local_time(std::time_t seconds);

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

// The same in blocks, for files too large to hold at once (the data's
// checksum): `take` gets the file's bytes in order, the first `max_bytes` at
// most; a longer file gives them and too_large.
ReadStatus read_file_blocks(const std::string& path, std::size_t max_bytes,
                            const std::function<void(const char* bytes, std::size_t count)>& take);

// The first `max_bytes` of a regular file, however long it is (too_large when
// there was more): a file of which only the start is used (gamepad mappings).
ReadStatus read_file_start(const std::string& path, std::size_t max_bytes, std::string& out);

// open_game_file for a file of at most `max_bytes`, for readers that take a
// stream (a palette table); null for a larger one.
std::FILE* open_bounded_game_file(const char* path, const char* mode, long max_bytes);

// The largest font file read (the game's own is some 400 KiB; fonts covering
// every script in use stay under 32 MiB).
constexpr std::size_t kMaxFontBytes = 32u << 20;

// One line's worth of reason for a failed read ("not a regular file", ...).
inline const char* describe(ReadStatus status) {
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

// Creates the file empty when nothing of that name exists; an existing file
// (or anything else of that name, a link included) is left as it is.
void create_file_if_missing(const std::string& path);

// Replaces the file's contents atomically: a reader sees the old contents or
// the new, never a mix, and a crash or power loss keeps one of the two. The
// new contents are flushed to the disk before they take the old one's place.
// The new contents are written to a file created afresh for the purpose,
// never through a link or a file someone else made under that name, and a
// failed write leaves no half-written file in the file's place. The file
// keeps its mode (a new one is readable by all, writable by its owner); a
// link in the file's place is replaced by the file itself. Two games
// replacing the same file at once take turns under a lock, waited for a few
// seconds at most and never in a way that holds off a signal. On failure the
// old file is untouched and `error` holds one line saying why.
bool replace_file(const std::string& path, std::string_view contents, std::string& error);

// The same, with the file's current contents read under the lock: `update`
// gets them ("" when the file is missing, too large or not a regular file)
// and returns the new contents. Two games updating at once each see the
// other's result. A file there that cannot be read (no permission) is left
// as it is: false, with `error` saying so.
bool update_file(const std::string& path, std::size_t max_bytes,
                 const std::function<std::string(const std::string& current)>& update,
                 std::string& error);

// A file written piece by piece (a demo as it is recorded) that takes its
// name only once it is complete: until commit_file, whatever had the name is
// untouched, and a run that fails or crashes leaves it so. The same care as
// replace_file: created afresh, never through a link, never over anything
// but a regular file.
struct NewFile {
  std::FILE* file = nullptr;  // where the contents go (binary)
  std::string path;           // the name it takes
  std::string temporary;      // where it is meanwhile
};
// Opens the file to be written; false with `error` set (and nothing made)
// when it cannot be.
bool begin_file(const std::string& path, NewFile& out, std::string& error);
// The same for an output a player may point at a stream: a pipe or a
// character device (the browser's trace device, /dev/stdout) holds nothing
// that could be lost, so it is written in place, as it goes; anything else is
// begun as begin_file does. (On Windows, begin_file.)
bool begin_output(const std::string& path, NewFile& out, std::string& error);
// Flushes, closes and puts the file in place; false with `error` set when any
// of it could not be written (the old file then stays). The file is closed
// either way.
bool commit_file(NewFile& file, std::string& error);
// Closes and removes the unfinished file; the old one stays.
void abandon_file(NewFile& file);

// Removes what every file begun and not yet committed or abandoned holds so
// far (their temporaries), for a program that must end at once (the display
// gone): what had their names keeps it.
void abandon_unfinished_files();
// For the systems' begin_file, commit_file and abandon_file: a temporary
// begun, and one done with.
void note_unfinished_file(const std::string& temporary);
void forget_unfinished_file(const std::string& temporary);

// Makes sure descriptors 0, 1 and 2 are open (on the null device when they
// are closed), so that a file the game opens never takes one of their
// numbers and gets the messages meant for the terminal. Called first thing.
void open_missing_standard_streams();

}  // namespace platform
