// The message of a start that cannot go on names what stopped it, as it
// stands on disk, and why: a data folder's link in another letter case, a
// data folder that is a file, a list file that was not read, a basic
// settings file too large to be one; and the error log says the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "builder/game_packer.h"
#include "data/archive/builtin_keys.h"
#include "game_run_fixture.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

using game_testing::GameRunTest;

struct RefusalCase {
  const char* name;
  // Changes the demo in `game` (moving what leads out to `elsewhere`) and
  // gives the game's tokens.
  std::function<std::vector<std::string>(const fs::path& game, const fs::path& elsewhere)> prepare;
  std::vector<std::string> said;     // parts of the message; "GAME" stands for the game folder
  std::vector<std::string> notSaid;  // what the message must not say
  // Whether the error log holds the box's text word for word: a refusal of
  // the start does; a damaged data file is logged by its reader, with paths
  // relative to the game folder.
  bool loggedAsShown = true;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class StartRefusalMessageTest : public GameRunTest, public ::testing::WithParamInterface<RefusalCase> {
 protected:
  // Prepares the case's game and starts it; false when no box was shown.
  bool RunRefusedStart() {
    const std::vector<std::string> tokens = GetParam().prepare(game(), elsewhere_.path());
    testing::internal::CaptureStderr();
    Run(3, tokens);
    testing::internal::GetCapturedStderr();
    return !boxes().empty();
  }

 private:
  testing_support::TempFolder elsewhere_;
};

std::string WithGame(std::string text, const fs::path& game) {
  if (const size_t at = text.find("GAME"); at != std::string::npos) text.replace(at, 4, game.string());
  return text;
}

TEST_P(StartRefusalMessageTest, NamesTheFileAndWhy) {
  ASSERT_TRUE(RunRefusedStart());
  const std::string& text = boxes()[0].text;
  for (const std::string& part : GetParam().said) EXPECT_NE(text.find(WithGame(part, game())), std::string::npos) << text;
  for (const std::string& part : GetParam().notSaid)
    EXPECT_EQ(text.find(WithGame(part, game())), std::string::npos) << text;
}

std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

// The error log keeps the reason once the box is gone: the same text, paths
// whole as the box names them.
TEST_P(StartRefusalMessageTest, TheErrorLogSaysWhatTheBoxSays) {
  if (!GetParam().loggedAsShown) GTEST_SKIP() << "logged by the data file's reader";
  ASSERT_TRUE(RunRefusedStart());
  std::ifstream file(game() / "Vizu_ErrorLog.txt", std::ios::binary);
  ASSERT_TRUE(file) << "no error log";
  const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(WithoutCarriageReturns(log).find(WithoutCarriageReturns(boxes()[0].text)), std::string::npos)
      << "box:\n" << boxes()[0].text << "\nlog:\n" << log;
}

void PackKeyedByTheListFile(const fs::path& game) {
  std::string error;
  const auto keys = archive::LoadBuiltinKeys(archive::BuiltinKeysFile(), error);
  ASSERT_TRUE(keys) << error;
  builder::PackOptions options;
  options.variant = 1000;
  options.keyText = "the list file's key";
  ASSERT_TRUE(builder::PackGame(game, options, *keys, error)) << error;
  fs::remove_all(game / "Data");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StartRefusalMessageTest,
    ::testing::Values(
        RefusalCase{"DataFolderLinkInAnotherCase",
                    [](const fs::path& game, const fs::path& elsewhere) {
                      fs::rename(game / "Data", elsewhere / "Data");
                      fs::create_symlink(elsewhere / "Data", game / "data");
                      return std::vector<std::string>{};
                    },
                    {" GAME/data", "-f data"},
                    {"GAME/Data", "-f Data"}},
        RefusalCase{"DataFolderNamedIsAFile",
                    [](const fs::path& game, const fs::path&) {
                      std::ofstream(game / "afile") << "not a folder";
                      return std::vector<std::string>{"-f", "afile"};
                    },
                    {"GAME/afile", "is a file, not a folder"},
                    {"Vizu.dat"}},
        RefusalCase{"KeyedListFileLeadsOut",
                    [](const fs::path& game, const fs::path& elsewhere) {
                      PackKeyedByTheListFile(game);
                      fs::rename(game / "List.data", elsewhere / "List.data");
                      fs::create_symlink(elsewhere / "List.data", game / "List.data");
                      return std::vector<std::string>{};
                    },
                    {"GAME/List.data", "list file", "leads out of the game folder"},
                    {"version"}},
        RefusalCase{"BasicSettingsOfTwoGigabytes",
                    [](const fs::path& game, const fs::path&) {
                      fs::resize_file(game / "Data/BasicData/Vizu.dat", uintmax_t{1} << 31);
                      return std::vector<std::string>{};
                    },
                    {"GAME/Data/BasicData/Vizu.dat", "too large", "2147483648 bytes, more than"},
                    {},
                    false}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

}  // namespace
