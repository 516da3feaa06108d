// The asset generator writes the same bytes on every run, the files in the
// build folder are the ones it writes now, and they are exactly the files of
// the game's table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "game/data_files.h"
#include "tests/common/launch.h"
#include "tests/common/scratch.h"

namespace {

namespace fs = std::filesystem;

std::vector<char> contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(AssetGenerator, RewritesTheBuildsFilesByteForByte) {
  const fs::path build = TM_BUILD_DIR;
  const fs::path generator = build / "tools" / "assets" / "tm_assetgen";
  ASSERT_TRUE(fs::exists(generator)) << generator;
  const tm_test::TempDir scratch("tm_assetgen");
  const fs::path fresh = scratch.path();
  ASSERT_FALSE(fresh.empty());
  tm_test::Launch generate;
  generate.program = generator;
  generate.args = {fresh.string()};
  const tm_test::Outcome run = tm_test::launch(generate);
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  std::set<std::string> written;
  for (const char* folder : {"graphics", "sounds"}) {
    for (const fs::directory_entry& entry : fs::directory_iterator(fresh / folder)) {
      const fs::path built = build / folder / entry.path().filename();
      ASSERT_TRUE(fs::exists(built)) << built;
      EXPECT_TRUE(contents(entry.path()) == contents(built))
          << built << " differs from a fresh run";
      written.insert(std::string(folder) + "/" + entry.path().filename().string());
    }
  }
  // It writes exactly the files of the game's table: those the game opens.
  std::set<std::string> table;
  for (const data_files::DataFile& file : data_files::kPictures) table.insert(file.path);
  for (const data_files::DataFile& file : data_files::kSounds) table.insert(file.path);
  EXPECT_EQ(written, table);
}

}  // namespace
