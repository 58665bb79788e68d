// Text files the player asks for, the clipboard, and the replacing writer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fake_kit.h"
#include "game_folder_fixture.h"
#include "runtime/clipboard.h"
#include "runtime/file_writing.h"
#include "runtime/text_file.h"
#include "temp_folder.h"


namespace {

// Checks how text the game writes lands on disk and in the clipboard. The fixture pairs a game
// folder with a fake kit, so a test can read back the written file and also see which message
// boxes were shown. Two tests look for leftover temporaries, since replacing a file must leave
// none behind whether it succeeds or fails. The line end and clipboard tests use no folder, and
// the clipboard tests make their own kit or do without one.
class TextFileTest : public runtime_testing::GameFolderTest {
 protected:
  runtime_testing::ScopedFakeKit kit_;
};

TEST_F(TextFileTest, WritesCrLfLineEndsUpToTheFirstNul) {
  // The explicit length carries the text past its embedded NUL: 15 bytes, the NUL, seven for the
  // last word and the literal's own terminator make 24.
  EXPECT_TRUE(WriteTextFile(std::string("one\ntwo\r\nthree\n\0ignored", 24), "DebugLog.txt"));
  EXPECT_EQ(game_.Read("DebugLog.txt"), "one\r\ntwo\r\nthree\r\n");
  EXPECT_TRUE(kit_.messageBoxes().empty());
}

TEST_F(TextFileTest, ReplacesAnExistingFileWhole) {
  game_.Write("DebugLog.txt", "a much longer earlier text");
  EXPECT_TRUE(WriteTextFile("short", "DebugLog.txt"));
  EXPECT_EQ(game_.Read("DebugLog.txt"), "short");
  EXPECT_EQ(testing_support::TemporariesIn(game_.path()), 0);
}

TEST_F(TextFileTest, AFailedWriteShowsTheMessageNamingThePath) {
  EXPECT_FALSE(WriteTextFile("text", "Missing/DebugLog.txt"));
  ASSERT_EQ(kit_.messageBoxes().size(), 1u);
  EXPECT_NE(kit_.messageBoxes()[0].text.find("Missing/DebugLog.txt"), std::string::npos);
  EXPECT_FALSE(kit_.messageBoxes()[0].caption.empty());
}

TEST_F(TextFileTest, AFailedReplaceLeavesTheOldFile) {
  std::filesystem::create_directory(game_.path() / "Taken");  // a folder where the file should go
  game_.Write("Taken/keep.txt", "keep");
  // The folder is not empty, so a file cannot take its place.
  EXPECT_FALSE(WriteFileReplacing(game_.path() / "Taken", "new"));
  EXPECT_EQ(game_.Read("Taken/keep.txt"), "keep");
  EXPECT_EQ(testing_support::TemporariesIn(game_.path()), 0);
}

TEST(CrLfLineEnds, AddsCarriageReturnsOnlyWhereMissing) {
  EXPECT_EQ(ToCrLfLineEnds("\na\r\nb\n\n"), "\r\na\r\nb\r\n\r\n");
  EXPECT_EQ(ToCrLfLineEnds("no line end"), "no line end");
}

TEST(Clipboard, GoesThroughTheKit) {
  runtime_testing::ScopedFakeKit kit;
  EXPECT_TRUE(SetClipboardUtf8("\u3042bc"));
  EXPECT_EQ(kit.clipboard(), "\u3042bc");
  EXPECT_EQ(GetClipboardWide(), u"\u3042bc");
  // Empty text is refused even while the kit accepts text.
  EXPECT_FALSE(SetClipboardUtf8(""));
  kit.RefuseClipboard();
  EXPECT_FALSE(SetClipboardUtf8("x"));
}

TEST(Clipboard, WithoutAKitThereIsNone) {
  EXPECT_FALSE(SetClipboardUtf8("x"));
  EXPECT_EQ(GetClipboardWide(), u"");
}

}  // namespace
