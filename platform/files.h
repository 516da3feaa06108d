// The game's own file operations that differ between systems: the atomic,
// locked save of a small file, creating a file, the working folder, and file
// names. File names are UTF-8 everywhere in the game; on Windows they go
// through the wide-character API.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

namespace platform {

// A UTF-8 file name as a std::filesystem path, and back.
std::filesystem::path path_from_utf8(const std::string& name);
std::string utf8_from_path(const std::filesystem::path& path);

// True when something exists under `path`.
bool file_exists(const std::string& path);

// Makes `dir` the working folder; false (errno set) on failure.
bool change_directory(const std::string& dir);

// Creates the file empty when it does not exist; an existing file, or
// anything else under that name, is left as it is. Never blocks on a named
// pipe.
void create_file_if_missing(const std::string& path);

// Replaces `path` with `contents`, atomically: readers see the old file or
// the new one, never a torn one, also after a crash or a power cut. The
// contents go to `path`.tmp, locked against another game saving at the same
// time, are flushed to the disk, and the temporary file is then renamed over
// `path`. False, with errno set, on failure (the old file is then untouched).
bool replace_file(const std::string& path, const std::string& contents);

// The local time of `seconds` (for the names of screenshot files).
std::tm local_time(std::time_t seconds);

}  // namespace platform
