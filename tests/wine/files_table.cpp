// The file interface's table of cases (tests/files/file_cases.h) as a plain
// program, for the Windows build under wine (make windows-check): each case
// in a fresh folder, one line each, exit code 1 when any failed.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "tests/files/file_cases.h"

int main() {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path top = fs::temp_directory_path(error) / "tidemarrow-files-table";
  fs::remove_all(top, error);
  int failed = 0, number = 0;
  for (const file_cases::Case& c : file_cases::cases()) {
    const fs::path dir = top / std::to_string(++number);
    fs::create_directories(dir, error);
    if (error) {
      std::printf("FAIL %s: cannot make %s\n", c.name, dir.string().c_str());
      ++failed;
      continue;
    }
    const std::string problem = c.run(dir);
    if (problem.empty()) {
      std::printf("ok   %s\n", c.name);
    } else {
      std::printf("FAIL %s: %s\n", c.name, problem.c_str());
      ++failed;
    }
  }
  fs::remove_all(top, error);
  std::printf("files_table: %d of %d cases failed\n", failed, number);
  return failed ? 1 : 0;
}
