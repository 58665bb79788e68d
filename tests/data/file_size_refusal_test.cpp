// A file refused for its size is told in the player's language: over its
// kind's bound and for want of memory to hold it, each in Japanese and in
// English, the English word for word the file layer's own (which tools and
// logs print); and the reasons a box takes from the file layer say it so.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "catalogue/system_language.h"
#include "data/file_refusal.h"
#include "data_game_fixture.h"
#include "not_regular_file.h"
#include "platform/files/file_size_refusal.h"

namespace data_testing {
namespace {

using platform::FileSizeRefusal;

struct WordingRow {
  const char* name;
  FileSizeRefusal refusal;
  int32_t language;
  const char* says;
};

void PrintTo(const WordingRow& row, std::ostream* out) { *out << row.name; }

const FileSizeRefusal kOverBound{"Data/big.png", FileSizeRefusal::OverBound{2147483648, 268435456}};
const FileSizeRefusal kNoMemory{"Data/big.png", std::nullopt};
const FileSizeRefusal kStreamed{"Data/big.ogg", FileSizeRefusal::OverBound{1073741825, 1073741824}, true};

const WordingRow kWordingRows[] = {
    {"OverBoundJapanese", kOverBound, LANGUAGE_JAPANESE,
     "ファイルが大きすぎるため全体を読み込めません：Data/big.png（2147483648 バイト。この種類のファイルは "
     "268435456 バイトまでです）"},
    {"OverBoundEnglish", kOverBound, LANGUAGE_ENGLISH,
     "file too large to read whole: Data/big.png (2147483648 bytes, more than the 268435456 a file of its kind "
     "holds)"},
    {"NoMemoryJapanese", kNoMemory, LANGUAGE_JAPANESE, "ファイルが大きすぎるため全体を読み込めません：Data/big.png"},
    {"NoMemoryEnglish", kNoMemory, LANGUAGE_ENGLISH, "file too large to read whole: Data/big.png"},
    {"TooLargeToPlayJapanese", kStreamed, LANGUAGE_JAPANESE,
     "ファイルが大きすぎるため再生できません：Data/big.ogg（1073741825 バイト。この種類のファイルは "
     "1073741824 バイトまでです）"},
    {"TooLargeToPlayEnglish", kStreamed, LANGUAGE_ENGLISH,
     "file too large to play: Data/big.ogg (1073741825 bytes, more than the 1073741824 a file of its kind holds)"},
};

class FileSizeRefusalWording : public ::testing::TestWithParam<WordingRow> {
 protected:
  void TearDown() override { SetSystemLanguage(LANGUAGE_ENGLISH); }
};

TEST_P(FileSizeRefusalWording, ReadsInThePlayersLanguage) {
  SetSystemLanguage(GetParam().language);
  EXPECT_EQ(FileSizeRefusalText(GetParam().refusal), GetParam().says);
  if (GetParam().language == LANGUAGE_ENGLISH) {
    EXPECT_EQ(platform::EnglishRefusalText(GetParam().refusal), GetParam().says) << "the file layer's own words";
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, FileSizeRefusalWording, ::testing::ValuesIn(kWordingRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The refusal reaches a box through both reasons the file layer gives, in
// the player's language; the next look forgets it, for a missing file too.
class FileLayerSizeRefusal : public DataGameTest {};

TEST_F(FileLayerSizeRefusal, IsToldInThePlayersLanguageUntilTheNextLook) {
  game_.Write("Data/big.dat", "0123456789");
  platform::GameFiles& files = platform::TheKit().files();
  SetSystemLanguage(LANGUAGE_JAPANESE);
  const std::string refusal =
      "ファイルが大きすぎるため全体を読み込めません：Data/big.dat（10 バイト。この種類のファイルは 4 バイトまでです）";

  EXPECT_FALSE(files.ReadWhole("Data/big.dat", 4));
  EXPECT_EQ(FileRefusalText(), refusal);
  EXPECT_EQ(FileLayerReasonText(), refusal);
  EXPECT_EQ(files.LastError(), "file too large to read whole: Data/big.dat (10 bytes, more than the 4 a file of its "
                               "kind holds)")
      << "the file layer keeps its own words";

  EXPECT_FALSE(files.ReadWhole("Data/none.dat", 4));
  EXPECT_EQ(FileRefusalText(), "");
  EXPECT_EQ(FileLayerReasonText(), "file not found: Data/none.dat");
  EXPECT_TRUE(files.ReadWhole("Data/big.dat", 10));
  EXPECT_EQ(FileRefusalText(), "");
}

// A named pipe refused at one name is not what a later look is refused
// for: a missing file and a file too large each give their own reason.
TEST_F(FileLayerSizeRefusal, ALookAfterAPipeWasRefusedGivesItsOwnReason) {
  ASSERT_TRUE(testing_support::MakeNotRegularFile(game_.path() / "Data/pipe.dat",
                                                  testing_support::NotRegular::NamedPipe));
  game_.Write("Data/big.dat", "0123456789");
  platform::GameFiles& files = platform::TheKit().files();
  const auto refusePipe = [&files] {
    EXPECT_FALSE(files.ReadWhole("Data/pipe.dat", 4));
    ASSERT_EQ(FileRefusalText(), "Data/pipe.dat is not a regular file");
  };

  refusePipe();
  EXPECT_FALSE(files.ReadWhole("Data/none.dat", 4));
  EXPECT_EQ(FileRefusalText(), "");
  EXPECT_EQ(FileLayerReasonText(), "file not found: Data/none.dat");

  refusePipe();
  EXPECT_FALSE(files.ReadWhole("Data/big.dat", 4));
  const std::string tooLarge =
      "file too large to read whole: Data/big.dat (10 bytes, more than the 4 a file of its kind holds)";
  EXPECT_EQ(FileRefusalText(), tooLarge);
  EXPECT_EQ(FileLayerReasonText(), tooLarge);
}

}  // namespace
}  // namespace data_testing
