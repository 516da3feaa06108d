// The platform's file interface (platform/files/files.h) as one table of cases run
// against both of its twins: the POSIX twin in the Linux build's
// test_files, the Windows twin in the Windows build's files_table.exe under
// wine (make windows-check). Each twin keeps its own lock protocol, so the
// one piece of the table that differs is how a test holds the lock another
// program would: the folder's flock on POSIX, "<file>.lock" on Windows.
// Needs no test framework: a case returns what went wrong, "" when nothing.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/files.h"

namespace file_cases {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The iterator pair copies the stream to its end. A file that cannot be opened gives "", the same
// as an empty one, so a check that must tell these apart needs more than this. Binary mode keeps
// "\n" as one byte on Windows.
inline std::string read_all(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Replaces what the file held. The unnamed stream closes at the end of the statement, so the bytes
// are written out before the next call looks at the file. A failure goes unreported.
inline void write_all(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}
// What the folder holds besides `keep` (a left temporary, say).
inline std::string others_in(const fs::path& dir, const std::vector<std::string>& keep) {
  // The names join in directory order, which is unspecified: with {"t.dat"} kept, a folder of
  // t.dat, a and b gives "a, b" or "b, a". Callers should test for empty, not for an exact list.
  std::string found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    bool kept = false;
    for (const std::string& k : keep) kept = kept || name == k;
    if (!kept) found += (found.empty() ? "" : ", ") + name;
  }
  return found;
}

// The lock another program saving `file` would hold, taken through a handle
// of its own (so that this process's saves wait for it like another's).
class ForeignLock {
 public:
  // Tries once without waiting and does not report failure itself, so a case must check held()
  // before relying on the lock.
  explicit ForeignLock(const fs::path& file) {
#ifdef _WIN32
    const std::wstring name = file.wstring() + L".lock";
    // Full sharing lets another opener of the lock file get its handle and then meet the lock
    // itself, rather than fail at the open. OPEN_ALWAYS makes the file when it is missing.
    handle_ = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    OVERLAPPED whole = {};
    // The zeroed OVERLAPPED starts the range at byte 0 and the two MAXDWORD halves of the length
    // carry it to the far end. Windows allows locking past the end of a file, so an empty one will
    // do.
    held_ = handle_ != INVALID_HANDLE_VALUE &&
            LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                       MAXDWORD, &whole);
#else
    // A bare name such as "t.dat" has an empty parent path, which open() would refuse, so the
    // current folder stands in.
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // flock belongs to the open file description, not the process, so a separate open() of the
    // same folder conflicts with this one even within one process.
    held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
#endif
  }
  ~ForeignLock() {
    release();
  }
  // A copy would close the same handle a second time.
  ForeignLock(const ForeignLock&) = delete;
  ForeignLock& operator=(const ForeignLock&) = delete;
  bool held() const {
    return held_;
  }
  // Closing the handle is what drops the lock. Resetting it makes a second call harmless, which
  // the destructor needs after a case has already released.
  void release() {
#ifdef _WIN32
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
#else
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
#endif
    held_ = false;
  }

 private:
#ifdef _WIN32
  HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
  int fd_ = -1;
#endif
  // Kept apart from the handle because the open can succeed while the lock fails; the handle must
  // still be closed then.
  bool held_ = false;
};

// The lock file a Windows save leaves beside the file (it holds nothing).
inline std::vector<std::string> with_lock_file(const std::string& name) {
#ifdef _WIN32
  // Meant as the `keep` list of others_in, so that the lock file does not count as something left
  // behind.
  return {name, name + ".lock"};
#else
  return {name};
#endif
}

struct Case {
  // Not owned: the text must outlive the Case, as the string literals in cases() do.
  const char* name;
  // Runs in an empty folder `dir`; returns what went wrong, "" when nothing.
  std::function<std::string(const fs::path& dir)> run;
};

inline std::string u8(const fs::path& p) {
  return platform::utf8_from_path(p);
}

// The lambdas capture nothing from here and each sets up its own files, so the cases can run in
// any order. They spell out the std::string return type because they return both literals and
// strings, which deduction would reject.
inline std::vector<Case> cases() {
  using platform::ReadStatus;
  return {
      {"replace_file creates a missing file",
       [](const fs::path& dir) -> std::string {
         std::string error;
         if (!platform::replace_file(u8(dir / "t.dat"), "5\n4\n", error)) return "failed: " + error;
         if (read_all(dir / "t.dat") != "5\n4\n") return "holds '" + read_all(dir / "t.dat") + "'";
         const std::string left = others_in(dir, with_lock_file("t.dat"));
         return left.empty() ? "" : "left behind: " + left;
       }},
      {"replace_file replaces the whole file, shorter or longer",
       [](const fs::path& dir) -> std::string {
         // 17 bytes give way to 2: a save that wrote over the start without cutting the file would
         // leave 15 old bytes behind.
         write_all(dir / "t.dat", "a long old table\n");
         std::string error;
         if (!platform::replace_file(u8(dir / "t.dat"), "1\n", error)) return "failed: " + error;
         if (read_all(dir / "t.dat") != "1\n") return "holds '" + read_all(dir / "t.dat") + "'";
         if (!platform::replace_file(u8(dir / "t.dat"), std::string(100000, 'x'), error))
           return "failed: " + error;
         if (read_all(dir / "t.dat") != std::string(100000, 'x'))
           return "the long one is not there";
         const std::string left = others_in(dir, with_lock_file("t.dat"));
         return left.empty() ? "" : "left behind: " + left;
       }},
      {"replace_file refuses a folder in the file's place and keeps it",
       [](const fs::path& dir) -> std::string {
         fs::create_directory(dir / "t.dat");
         std::string error;
         if (platform::replace_file(u8(dir / "t.dat"), "1\n", error)) return "it succeeded";
         if (error.empty()) return "no reason given";
         return fs::is_directory(dir / "t.dat") ? "" : "the folder is gone";
       }},
      {"update_file hands over the current contents, \"\" when missing",
       [](const fs::path& dir) -> std::string {
         // "unset" tells a callback that never ran from one that was handed "".
         std::string seen = "unset", error;
         auto update = [&seen](const std::string& current) {
           seen = current;
           return current + "x";
         };
         if (!platform::update_file(u8(dir / "t.dat"), 100, update, error))
           return "failed: " + error;
         if (seen != "") return "saw '" + seen + "' for a missing file";
         // The first call turned "" into "x"; this one must see that "x" and store "xx".
         if (!platform::update_file(u8(dir / "t.dat"), 100, update, error))
           return "failed: " + error;
         if (seen != "x") return "saw '" + seen + "'";
         return read_all(dir / "t.dat") == "xx" ? "" : "holds '" + read_all(dir / "t.dat") + "'";
       }},
      {"a lock held elsewhere delays a save a few seconds, then it gives up",
       [](const fs::path& dir) -> std::string {
         write_all(dir / "t.dat", "old\n");
         ForeignLock lock(dir / "t.dat");
         if (!lock.held()) return "cannot take the lock as another program would";
         std::string error;
         const auto start = Clock::now();
         const bool saved = platform::replace_file(u8(dir / "t.dat"), "new\n", error);
         const auto waited = Clock::now() - start;
         // Gathers each problem instead of stopping at the first, so one slow run shows the whole
         // outcome.
         std::ostringstream problem;
         if (saved) problem << "saved under another program's lock; ";
         if (error.find("locked") == std::string::npos) problem << "error '" << error << "'; ";
         if (waited < std::chrono::milliseconds(2500) || waited > std::chrono::seconds(10))
           problem << "waited "
                   << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()
                   << " ms, not about 3 s; ";
         if (read_all(dir / "t.dat") != "old\n") problem << "the old file changed; ";
         return problem.str();
       }},
      {"a lock let go during the wait lets the save go ahead",
       [](const fs::path& dir) -> std::string {
         write_all(dir / "t.dat", "old\n");
         ForeignLock lock(dir / "t.dat");
         if (!lock.held()) return "cannot take the lock as another program would";
         std::thread other([&lock] {
           std::this_thread::sleep_for(std::chrono::milliseconds(500));
           lock.release();
         });
         std::string error;
         const auto start = Clock::now();
         const bool saved = platform::replace_file(u8(dir / "t.dat"), "new\n", error);
         const auto waited = Clock::now() - start;
         // Joined before any return: destroying a joinable thread ends the program, and the thread
         // still refers to `lock`.
         other.join();
         if (!saved) return "failed: " + error;
         // The clock starts after the thread does, so a 500 ms hold can measure a little less; 450
         // leaves room for that.
         if (waited < std::chrono::milliseconds(450)) return "did not wait for the lock";
         return read_all(dir / "t.dat") == "new\n" ? "" : "holds '" + read_all(dir / "t.dat") + "'";
       }},
      {"a new file takes its name only when committed; abandoned, it leaves nothing",
       [](const fs::path& dir) -> std::string {
         write_all(dir / "d.demo", "old");
         platform::NewFile file;
         std::string error;
         if (!platform::begin_file(u8(dir / "d.demo"), file, error)) return "begin: " + error;
         std::fputs("new", file.file);
         // Without the flush the bytes could still sit in the stdio buffer, and the next check
         // would pass even if the file were being written in place.
         std::fflush(file.file);
         if (read_all(dir / "d.demo") != "old") return "the name changed before the commit";
         if (!platform::commit_file(file, error)) return "commit: " + error;
         if (read_all(dir / "d.demo") != "new") return "not in place after the commit";
         if (!platform::begin_file(u8(dir / "d.demo"), file, error)) return "begin: " + error;
         std::fputs("newer", file.file);
         platform::abandon_file(file);
         if (read_all(dir / "d.demo") != "new") return "an abandoned file changed the old one";
         // Only the file itself is kept here, so even a ".lock" file would count as left behind.
         const std::string left = others_in(dir, {"d.demo"});
         return left.empty() ? "" : "left behind: " + left;
       }},
      {"read_file: missing, a folder, too large, and a good file",
       [](const fs::path& dir) -> std::string {
         std::string out;
         if (platform::read_file(u8(dir / "none"), 10, out) != ReadStatus::missing)
           return "a missing file is not 'missing'";
         fs::create_directory(dir / "folder");
         if (platform::read_file(u8(dir / "folder"), 10, out) != ReadStatus::not_regular)
           return "a folder is not 'not regular'";
         write_all(dir / "big", std::string(11, 'b'));
         // One byte over the limit must fail with `out` empty, not hold the first 10 bytes. The
         // next check shows that the limit itself is allowed.
         if (platform::read_file(u8(dir / "big"), 10, out) != ReadStatus::too_large || !out.empty())
           return "11 bytes read with a limit of 10";
         if (platform::read_file(u8(dir / "big"), 11, out) != ReadStatus::ok ||
             out != std::string(11, 'b'))
           return "11 bytes not read with a limit of 11";
         return "";
       }},
      {"create_file_if_missing makes an empty file and keeps an existing one",
       [](const fs::path& dir) -> std::string {
         platform::create_file_if_missing(u8(dir / "h.dat"));
         // The type is tested first because file_size throws on a missing file.
         if (!fs::is_regular_file(dir / "h.dat") || fs::file_size(dir / "h.dat") != 0)
           return "no empty file made";
         write_all(dir / "h.dat", "7\n");
         platform::create_file_if_missing(u8(dir / "h.dat"));
         return read_all(dir / "h.dat") == "7\n" ? "" : "an existing file changed";
       }},
  };
}

}  // namespace file_cases
