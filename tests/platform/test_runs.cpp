// The built game run from different folders: scripted runs leave the
// settings alone, --version --verbose says where each file is, and a game
// started outside its data folder finds the data, keeps the command line's
// relative files where it was started and the high scores in the player's
// data folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform_util.h"

namespace {

using port_test::TempDir;
namespace fs = std::filesystem;

const fs::path kBuild = fs::canonical(TM_BUILD_DIR);

// The environment of a player whose home is `home`.
std::vector<std::string> player(const TempDir& home) {
  return {"HOME=" + home.path().string(), "XDG_DATA_HOME=" + (home / "data").string(),
          "XDG_CONFIG_HOME=" + (home / "config").string()};
}

// The value printed after "label:" by --version --verbose.
std::string said(const std::string& out, const std::string& label) {
  const auto at = out.find(label + ":");
  if (at == std::string::npos) return "(no " + label + " line)";
  auto from = out.find_first_not_of(' ', at + label.size() + 1);
  return out.substr(from, out.find('\n', from) - from);
}

TEST(PortRuns, ScriptedRunsNeitherReadNorWriteTheSettings) {
  TempDir home;
  TempDir keys;
  port_test::write_file(keys / "keys.txt", "f1 down SPACE\n");
  auto r = port_test::run(
      port_test::game(), kBuild,
      {"--headless", "--max-frames", "3", "--script", (keys / "keys.txt").string()}, player(home));
  EXPECT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(port_test::listing(home / "config"), std::vector<std::string>{});
  // A settings file full of faults is not even read.
  port_test::write_file(home / "config/tidemarrow/tidemarrow.conf", "volume = loud\nspeed = 9\n");
  r = port_test::run(port_test::game(), kBuild, {"--headless", "--max-frames", "3"}, player(home));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.errors, "");
}

struct VerboseCase {
  const char* name;
  std::string start;              // "build", or a folder in the scratch folder
  std::vector<std::string> args;  // after --version --verbose
  std::string data;               // "build", or relative to the scratch folder
  bool scores_beside;             // else in the player's data folder
  std::string settings;           // expected start of the settings line; "~" is home
};

class VersionVerbose : public ::testing::TestWithParam<VerboseCase> {};

TEST_P(VersionVerbose, SaysWhereEachFileIs) {
  const VerboseCase& c = GetParam();
  TempDir home, scratch;
  fs::create_directories(scratch / "mydata/graphics");
  std::vector<std::string> args = {"--version", "--verbose"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const fs::path start = c.start == "build" ? kBuild : scratch / c.start;
  const auto r = port_test::run(port_test::game(), start, args, player(home));
  ASSERT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(r.out.rfind("tidemarrow ", 0), 0u) << r.out;
  const fs::path data = c.data == "build" ? kBuild : scratch / c.data;
  EXPECT_EQ(said(r.out, "data folder"), data.string());
  EXPECT_EQ(said(r.out, "high scores"),
            ((c.scores_beside ? data : home / "data/tidemarrow") / "highscores.dat").string());
  std::string settings = c.settings;
  if (settings[0] == '~') settings = home.path().string() + settings.substr(1);
  if (settings[0] == '.') settings = scratch.path().string() + settings.substr(1);
  EXPECT_EQ(said(r.out, "settings").rfind(settings, 0), 0u) << said(r.out, "settings");
  EXPECT_EQ(said(r.out, "screenshots"), (home / "data/tidemarrow/screenshots/").string());
  EXPECT_EQ(said(r.out, "gamepad mappings")
                .rfind((home / "config/tidemarrow/gamecontrollerdb.txt").string(), 0),
            0u);
  EXPECT_EQ(port_test::listing(home.path()), std::vector<std::string>{}) << "it only looks";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Folders, VersionVerbose,
    ::testing::Values(
        VerboseCase{"build_tree", "build", {}, "build", true,
                    "~/config/tidemarrow/tidemarrow.conf (written with the defaults"},
        VerboseCase{"elsewhere_uses_the_executables_folder", "", {}, "build", false,
                    "~/config/tidemarrow/tidemarrow.conf"},
        VerboseCase{"data_dir", "", {"--data-dir", "mydata"}, "mydata", false,
                    "~/config/tidemarrow/tidemarrow.conf"},
        VerboseCase{"data_dir_is_where_it_started", "mydata", {"--data-dir", ".", "--no-config"},
                    "mydata", true, "none (--no-config)"},
        VerboseCase{"other_settings_file", "", {"--config", "my.conf"}, "build", false,
                    "./my.conf (missing"},
        VerboseCase{"headless_reads_none", "build", {"--headless"}, "build", true,
                    "~/config/tidemarrow/tidemarrow.conf (not read"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(PortRuns, DataDirThatIsNoFolderIsABadOption) {
  TempDir home;
  const auto r = port_test::run(port_test::game(), kBuild,
                                {"--headless", "--data-dir", "no/such/folder"}, player(home));
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.errors.find("--data-dir: no/such/folder is not a folder"), std::string::npos)
      << r.errors;
}

TEST(PortRuns, StartedOutsideTheDataFolder) {
  TempDir home, start;
  port_test::write_file(start / "keys.txt", "f1 down SPACE\n");
  const auto r =
      port_test::run(port_test::game(), start.path(),
                     {"--headless", "--seed", "3", "--script", "keys.txt", "--max-frames", "3",
                      "--trace", "trace.jsonl", "--screenshot", "2:shot.png"},
                     player(home));
  ASSERT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(r.errors, "");
  // The command line's files are where the game was started ...
  EXPECT_EQ(port_test::listing(start.path()),
            (std::vector<std::string>{"keys.txt", "shot.png", "trace.jsonl"}));
  EXPECT_NE(port_test::read_file(start / "trace.jsonl").find("\"frame\":2"), std::string::npos);
  // ... the high scores in the player's data folder, created empty at start-up,
  EXPECT_TRUE(fs::is_regular_file(home / "data/tidemarrow/highscores.dat"));
  // and the pictures were found: the intro's frame is not blank.
  EXPECT_GT(fs::file_size(start / "shot.png"), 5000u);
}

}  // namespace
