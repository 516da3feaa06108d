// Helpers for the port's tests: scratch folders and running the built game
// with its own working directory and environment.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/scratch.h"

namespace port_test {

namespace fs = std::filesystem;

using tm_test::read_file;
using tm_test::TempDir;

// The temporary stream is closed at the end of its statement, so the text is in the file before a
// program that reads it starts. Binary mode keeps line ends as given, and an existing file is
// replaced.
inline void write_file(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Every file and folder under `dir`, relative, sorted.
inline std::vector<std::string> listing(const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code error;
  // The error_code forms end the walk instead of throwing, so a folder that doesn't exist gives an
  // empty list.
  for (auto it = fs::recursive_directory_iterator(dir, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    out.push_back(fs::relative(it->path(), dir).string());
  }
  // Directory iteration has no fixed order; sorting lets tests compare whole lists.
  std::sort(out.begin(), out.end());
  return out;
}

struct RunResult {
  // Stays -1 when the fork fails or a signal kills the program.
  int exit_code = -1;
  std::string out, errors;
};

// Runs `program` in `cwd` with `args`; `env` entries ("NAME=value", or
// "NAME=" to unset) change the inherited environment.
inline RunResult run(const fs::path& program, const fs::path& cwd,
                     const std::vector<std::string>& args,
                     const std::vector<std::string>& env = {}) {
  TempDir scratch;
  // Output goes to files, not pipes, so a program that prints a lot can't block while the parent
  // waits for it.
  const fs::path out_file = scratch / "out", err_file = scratch / "err";
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Done after the fork, so the test's own environment stays unchanged.
    for (const std::string& e : env) {
      // Splits at the first '=': "A=b=c" sets A to "b=c".
      const auto eq = e.find('=');
      const std::string name = e.substr(0, eq), value = e.substr(eq + 1);
      if (value.empty()) {
        ::unsetenv(name.c_str());
      } else {
        ::setenv(name.c_str(), value.c_str(), 1);
      }
    }
    const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // 125, 126 and 127 tell failed redirection, chdir and exec apart. _exit skips the exit
    // handlers and stdio buffers copied from the test process.
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(125);
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    std::vector<std::string> words = {program.string()};
    words.insert(words.end(), args.begin(), args.end());
    // These pointers lead into `words`, which must not change before execv; the list has to end in
    // a null.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  RunResult result;
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    result.exit_code = WEXITSTATUS(status);
  result.out = read_file(out_file);
  result.errors = read_file(err_file);
  return result;
}

inline fs::path game() {
  return fs::path(TM_BUILD_DIR) / "tidemarrow";
}

}  // namespace port_test
