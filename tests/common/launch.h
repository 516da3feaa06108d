// Running a program in a child process, as the tests and benchmarks do with
// the built game: its own working directory and environment, stdin from
// /dev/null, stdout and stderr caught in files, an optional time limit, file
// size limit and user to run as.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tm_test {

struct Launch {
  std::filesystem::path program;
  std::vector<std::string> args;  // after the program's name
  std::filesystem::path cwd;      // empty: the test's own
  // With inherit_env, each entry "NAME=value" sets and "NAME=" unsets a
  // variable of the test's environment; without, the entries are the child's
  // whole environment.
  bool inherit_env = true;
  std::vector<std::string> env;
  // Killed (SIGKILL) once this has gone by; zero: waited for however long.
  std::chrono::milliseconds limit{0};
  uint64_t file_size_limit = 0;  // RLIMIT_FSIZE with SIGXFSZ ignored; 0: none
  uid_t run_as = 0;              // 0: as the test runs
  gid_t run_as_group = 0;
};

struct Outcome {
  int exit_code = -1;  // 128 + signal when killed by one; -1 when it could not be run
  bool hung = false;   // killed at the time limit
  std::string out, errors;
};

// Runs `launch` to its end. Everything the child needs is made before the
// fork, so it is safe from a test that runs rows on several threads: the child
// makes only async-signal-safe calls before exec. The child exits 125 when
// it could not switch user, 126 when it could not set up its files or folder,
// 127 when the program could not be started.
Outcome launch(const Launch& launch);

}  // namespace tm_test
