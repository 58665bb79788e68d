// The message of a start that cannot go on names what stopped it, as it
// stands on disk, and why: a data folder's link in another letter case, a
// data folder that is a file, a list file that was not read, a basic
// settings file too large to be one, in the language of every other
// message; and the error log says the same.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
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
  // The locale the run starts in (LC_ALL), which picks the messages'
  // language; none: the test's own.
  const char* locale = nullptr;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class StartRefusalMessageTest : public GameRunTest, public ::testing::WithParamInterface<RefusalCase> {
 protected:
  // Prepares the case's game and starts it; false when no box was shown.
  bool RunRefusedStart() {
    const std::vector<std::string> tokens = GetParam().prepare(game(), elsewhere_.path());
    std::optional<std::string> localeBefore;
    if (const char* before = std::getenv("LC_ALL")) localeBefore = before;
    if (GetParam().locale) setenv("LC_ALL", GetParam().locale, 1);
    testing::internal::CaptureStderr();
    Run(3, tokens);
    testing::internal::GetCapturedStderr();
    if (localeBefore) {
      setenv("LC_ALL", localeBefore->c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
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

std::vector<std::string> BasicSettingsOfTwoGigabytes(const fs::path& game, const fs::path&) {
  fs::resize_file(game / "Data/BasicData/Vizu.dat", uintmax_t{1} << 31);
  return {};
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
        // The file layer's reason in the player's language, as every other
        // message is.
        RefusalCase{"BasicSettingsOfTwoGigabytes",
                    BasicSettingsOfTwoGigabytes,
                    {"The basic info data GAME/Data/BasicData/Vizu.dat could not be read.",
                     "file too large to read whole: GAME/Data/BasicData/Vizu.dat (2147483648 bytes, more than the "
                     "268435456 a file of its kind holds)"},
                    {"ファイル"},
                    false,
                    "C.UTF-8"},
        RefusalCase{"BasicSettingsOfTwoGigabytesInJapanese",
                    BasicSettingsOfTwoGigabytes,
                    {"基本情報データ GAME/Data/BasicData/Vizu.dat を読み込めませんでした。",
                     "ファイルが大きすぎるため全体を読み込めません：GAME/Data/BasicData/Vizu.dat（2147483648 "
                     "バイト。この種類のファイルは 268435456 バイトまでです）"},
                    {"too large"},
                    false,
                    "ja_JP.UTF-8"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

}  // namespace
