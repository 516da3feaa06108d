// Helpers for the platform's tests: scratch folders and running the built game
// with its own working directory and environment (tests/common).
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/launch.h"
#include "tests/common/scratch.h"

namespace port_test {

namespace fs = std::filesystem;

using tm_test::read_file;
using tm_test::TempDir;

inline void write_file(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Every file and folder under `dir`, relative, sorted.
inline std::vector<std::string> listing(const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(dir, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    out.push_back(fs::relative(it->path(), dir).string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

struct RunResult {
  int exit_code = -1;  // 128 + signal when killed by one
  std::string out, errors;
};

// Runs `program` in `cwd` with `args`; `env` entries ("NAME=value", or
// "NAME=" to unset) change the inherited environment.
inline RunResult run(const fs::path& program, const fs::path& cwd,
                     const std::vector<std::string>& args,
                     const std::vector<std::string>& env = {}) {
  tm_test::Launch launch;
  launch.program = program;
  launch.args = args;
  launch.cwd = cwd;
  launch.env = env;
  const tm_test::Outcome outcome = tm_test::launch(launch);
  return {outcome.exit_code, outcome.out, outcome.errors};
}

inline fs::path game() {
  return fs::path(TM_BUILD_DIR) / "tidemarrow";
}

}  // namespace port_test
