// Where files live: the data folder chosen from a table of folder layouts,
// --data-dir, the high-score file beside the data or in the player's data
// folder, and the XDG folders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/paths.h"
#include "platform/run/open.h"
#include "platform/run/run.h"
#include "platform/run/run_config.h"
#include "platform_util.h"

namespace {

using port_test::TempDir;
namespace fs = std::filesystem;

// One row of the folder table. All paths but data_dir_option are relative to a fresh scratch root,
// and the test joins them to it before calling choose_places, so a row reads as a small picture of
// a disk and what should be chosen from it.
struct LayoutCase {
  const char* name;
  std::vector<const char*> folders;  // made under the scratch root
  // Plain files, needed to show that a file named graphics does not mark its folder as a data
  // folder.
  std::vector<const char*> files;    // made under the scratch root
  const char* working_dir;
  const char* exe_dir;
  const char* installed;
  // Passed on without the root in front, so choose_places itself has to resolve it: with
  // working_dir "cwd", "../mine" must come out as mine under the root. "" means the option was not
  // given.
  const char* data_dir_option;  // as given, relative to the working directory
  const char* want_data;        // relative to the root
  // False when the folder settled on holds no graphics folder; want_data still names the folder
  // that is used then.
  bool want_found;
  bool want_beside;  // the high scores beside the data
};

class DataFolder : public ::testing::TestWithParam<LayoutCase> {};

// Builds the row's tree on disk, makes one choose_places call and checks every place that follows
// from it. The scratch root is new for each row, so no folder from one row can be found by
// another.
TEST_P(DataFolder, FirstHolderWinsAndHighScoresFollow) {
  const LayoutCase& c = GetParam();
  TempDir root;
  for (const char* folder : c.folders) fs::create_directories(root / folder);
  for (const char* file : c.files) port_test::write_file(root / file, "x");
  // Made here because a row need not list it: data_dir_naming_working_dir lists only cwd/graphics,
  // and graphics_must_be_a_folder only a file below cwd. Making a folder that is already there is
  // no error.
  fs::create_directories(root / c.working_dir);
  platform::PlaceInputs in;
  in.working_dir = (root / c.working_dir).string();
  in.exe_dir = (root / c.exe_dir).string();
  in.installed_data = (root / c.installed).string();
  in.data_dir_option = c.data_dir_option;
  // These three folders are not made by the test; the expected paths below are worked out from
  // their names alone.
  in.xdg_data_home = (root / "xdg-data").string();
  in.xdg_config_home = (root / "xdg-config").string();
  in.home = (root / "home").string();

  const platform::Places places = platform::choose_places(in);
  // Compared as text, so the normal form matters: the row giving "../mine" from cwd passes only if
  // the result is mine under the root, with no "cwd/.." left in it.
  EXPECT_EQ(places.data_folder, (root / c.want_data).lexically_normal().string());
  EXPECT_EQ(places.data_found, c.want_found);
  EXPECT_EQ(places.data_is_working_dir, c.want_beside);
  // The scores lie beside the data only when the data folder is the working directory. In
  // beside_the_executable the data is found in game, yet the scores go to xdg-data/tidemarrow,
  // because the run starts in elsewhere.
  const fs::path scores = c.want_beside ? root / c.want_data / "highscores.dat"
                                        : root / "xdg-data/tidemarrow/highscores.dat";
  EXPECT_EQ(places.high_scores, scores.lexically_normal().string());
  // The same in every row: the player's folder, screenshots and settings do not depend on where
  // the data was found, even when the scores lie beside the data.
  EXPECT_EQ(places.user_folder, (root / "xdg-data/tidemarrow").string());
  EXPECT_EQ(places.screenshot_folder, (root / "xdg-data/tidemarrow/screenshots").string());
  EXPECT_EQ(places.config_file, (root / "xdg-config/tidemarrow/tidemarrow.conf").string());
}

// The rows without an option walk the search order: working directory, the executable's folder,
// share/tidemarrow beside its bin, then the installed folder. Some trees hold a later candidate
// too, so that order is tested and not just presence: share_beside_bin also has graphics under
// prefix. The last three rows give the option, which wins even over a working directory with
// graphics and even when its own folder has none. The lambda turns each name into the test's
// suffix, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DataFolder,
    ::testing::Values(LayoutCase{"build_tree_working_dir",
                                 {"build/graphics", "usr/bin", "usr/share/tidemarrow/graphics"},
                                 {},
                                 "build",
                                 "usr/bin",
                                 "usr/share/tidemarrow",
                                 "",
                                 "build",
                                 true,
                                 true},
                      LayoutCase{"beside_the_executable",
                                 {"game/graphics", "elsewhere"},
                                 {},
                                 "elsewhere",
                                 "game",
                                 "prefix/share/tidemarrow",
                                 "",
                                 "game",
                                 true,
                                 false},
                      LayoutCase{"share_beside_bin",
                                 {"opt/tm/bin", "opt/tm/share/tidemarrow/graphics", "cwd",
                                  "prefix/share/tidemarrow/graphics"},
                                 {},
                                 "cwd",
                                 "opt/tm/bin",
                                 "prefix/share/tidemarrow",
                                 "",
                                 "opt/tm/share/tidemarrow",
                                 true,
                                 false},
                      LayoutCase{"compiled_in_prefix",
                                 {"bin", "prefix/share/tidemarrow/graphics", "cwd"},
                                 {},
                                 "cwd",
                                 "bin",
                                 "prefix/share/tidemarrow",
                                 "",
                                 "prefix/share/tidemarrow",
                                 true,
                                 false},
                      LayoutCase{"graphics_must_be_a_folder",
                                 {"bin/graphics"},
                                 {"cwd/graphics"},
                                 "cwd",
                                 "bin",
                                 "prefix/share/tidemarrow",
                                 "",
                                 "bin",
                                 true,
                                 false},
                      LayoutCase{"nothing_found_stays_in_working_dir",
                                 {"bin", "cwd"},
                                 {},
                                 "cwd",
                                 "bin",
                                 "prefix/share/tidemarrow",
                                 "",
                                 "cwd",
                                 false,
                                 true},
                      LayoutCase{"data_dir_beats_working_dir",
                                 {"cwd/graphics", "mine/graphics"},
                                 {},
                                 "cwd",
                                 "bin",
                                 "prefix/share/tidemarrow",
                                 "../mine",
                                 "mine",
                                 true,
                                 false},
                      LayoutCase{"data_dir_naming_working_dir",
                                 {"cwd/graphics"},
                                 {},
                                 "cwd",
                                 "bin",
                                 "prefix/share/tidemarrow",
                                 ".",
                                 "cwd",
                                 true,
                                 true},
                      LayoutCase{"data_dir_without_graphics_is_still_used",
                                 {"cwd/graphics", "empty"},
                                 {},
                                 "cwd",
                                 "bin",
                                 "prefix/share/tidemarrow",
                                 "../empty",
                                 "empty",
                                 false,
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// One setting of the environment and the two folders it should lead to.
struct XdgCase {
  const char* name;
  const char* data_home;  // "" unset; a leading '/' is replaced by the root
  const char* config_home;
  const char* home;
  const char* want_user;  // relative to the root
  const char* want_config;
};

class XdgFolders : public ::testing::TestWithParam<XdgCase> {};

TEST_P(XdgFolders, VariablesWhenAbsoluteOtherwiseUnderHome) {
  const XdgCase& c = GetParam();
  TempDir root;
  // Joins by text on purpose: with the path operator, root / "/data" would drop the root and give
  // "/data". A relative value or "" passes through unchanged, so the relative and unset cases
  // reach choose_places as they stand.
  auto rooted = [&](const char* p) {
    return *p == '/' ? (root.path().string() + p) : std::string(p);
  };
  platform::PlaceInputs in;
  in.working_dir = (root / "cwd").string();
  fs::create_directories(in.working_dir);
  in.xdg_data_home = rooted(c.data_home);
  in.xdg_config_home = rooted(c.config_home);
  in.home = rooted(c.home);
  const platform::Places places = platform::choose_places(in);
  // With no usable home the result is the working directory itself, with no tidemarrow folder
  // added below it.
  EXPECT_EQ(places.user_folder, (root / c.want_user).string());
  EXPECT_EQ(places.config_folder, (root / c.want_config).string());
}

// The two variables are tried first, then home. In both_set "/data" becomes data under the root
// and gives data/tidemarrow; in relative_is_ignored "data" is passed over and
// home/.local/share/tidemarrow is used.
INSTANTIATE_TEST_SUITE_P(
    Environment, XdgFolders,
    ::testing::Values(XdgCase{"both_set", "/data", "/config", "/home", "data/tidemarrow",
                              "config/tidemarrow"},
                      XdgCase{"unset_uses_home", "", "", "/home", "home/.local/share/tidemarrow",
                              "home/.config/tidemarrow"},
                      XdgCase{"relative_is_ignored", "data", "config", "/home",
                              "home/.local/share/tidemarrow", "home/.config/tidemarrow"},
                      XdgCase{"no_home_at_all_stays_in_working_dir", "", "", "", "cwd", "cwd"},
                      // Relative, it would name another folder once the game
                      // enters its data folder: ignored as a relative XDG
                      // variable is.
                      XdgCase{"relative_home_is_ignored", "", "", "relhome", "cwd", "cwd"}),
    [](const auto& info) { return std::string(info.param.name); });

// Windows: %APPDATA% wins over the XDG folders and the home folder; settings,
// scores and screenshots all go to %APPDATA%/Tidemarrow, a UTF-8 name kept
// as it is.
TEST(AppData, HoldsEveryPlayerFileWhenSet) {
  // The second name is split into two literals because a hex escape takes every hex digit after
  // it: written in one piece, "\xb8" would swallow the b of "bing".
  for (const char* user : {"Ann",
                           "J\xc3\xb6rg \xc3\x86r\xc3\xb8sk\xc3\xb8"
                           "bing"}) {
    TempDir root;
    platform::PlaceInputs in;
    in.working_dir = (root / "cwd").string();
    fs::create_directories(in.working_dir);
    // The data beside the exe, as the zip lays it out.
    fs::create_directories(root / "game" / "graphics");
    in.exe_dir = (root / "game").string();
    // Set as well, so that the checks below fail if any of them is preferred to appdata.
    in.xdg_data_home = (root / "xdg-data").string();
    in.xdg_config_home = (root / "xdg-config").string();
    in.home = (root / "home").string();
    in.appdata = (root / user / "AppData").string();
    const platform::Places places = platform::choose_places(in);
    const std::string folder = (root / user / "AppData" / "Tidemarrow").string();
    // The data comes from beside the executable and not from the working directory, which is why
    // the scores below are expected in the player's folder.
    EXPECT_EQ(places.data_folder, (root / "game").string()) << user;
    EXPECT_EQ(places.user_folder, folder) << user;
    EXPECT_EQ(places.config_file, folder + "/tidemarrow.conf") << user;
    EXPECT_EQ(places.high_scores, folder + "/highscores.dat") << user;
    EXPECT_EQ(places.screenshot_folder, folder + "/screenshots") << user;
  }
}

// Checks both forms of user_file against the same expected path: the one handed the places, and
// the one that uses those the platform was opened with.
TEST(UserFile, FollowsThePlaces) {
  platform::Places beside;
  beside.data_folder = "/games/tm";
  beside.user_folder = "/home/p/.local/share/tidemarrow";
  beside.data_is_working_dir = true;
  // A copy that differs in the flag alone, so the flag must be what decides between data_folder
  // and user_folder.
  platform::Places installed = beside;
  installed.data_is_working_dir = false;
  const struct {
    const char* name;
    platform::Places places;
    std::string expected;
  } cases[] = {
      {"no places: the working directory", platform::Places(), "highscores.dat"},
      {"beside the data", beside, "/games/tm/highscores.dat"},
      {"the player's folder", installed, "/home/p/.local/share/tidemarrow/highscores.dat"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::user_file(c.places, "highscores.dat"), c.expected) << c.name;
    // The run's places are the ones the platform was opened with.
    platform::RunConfig run;
    // Lets the platform open without a window.
    run.options.headless = true;
    // Has to be set before open, since the one-argument user_file is given no places of its own.
    run.places = c.places;
    ASSERT_TRUE(platform::open(run)) << c.name;
    EXPECT_EQ(platform::user_file("highscores.dat"), c.expected) << c.name;
    // Closed within the loop, so that the next case opens the platform afresh with its own places.
    platform::close();
  }
}

// A relative path is joined to the start folder and tidied: "/start" with "../out/a.png" gives
// "/out/a.png". An empty path stays empty, so a file name that was not given does not turn into
// the start folder.
TEST(AbsoluteFrom, KeepsAbsoluteAndEmptyPaths) {
  EXPECT_EQ(platform::absolute_from("/start", "trace.jsonl"), "/start/trace.jsonl");
  EXPECT_EQ(platform::absolute_from("/start", "../out/a.png"), "/out/a.png");
  EXPECT_EQ(platform::absolute_from("/start", "/tmp/t"), "/tmp/t");
  EXPECT_EQ(platform::absolute_from("/start", ""), "");
}

}  // namespace
