// "Vizu.dat" files written by a short python script from the file's published
// layout (tests/data/independent/basic_settings_files.py), not by our
// builder: a misreading that the builder shares with the reader (a field's
// width, order or sign) shows here. Indexes are the layout's own numbers.
#include <gtest/gtest.h>

#include <string>

#include "catalogue/system_language.h"
#include "data/basic_settings.h"
#include "data_game_fixture.h"
#include "runtime/char_code_types.h"
#include "test_fonts.h"

#ifndef VIZU_INDEPENDENT_FIXTURES
#error "VIZU_INDEPENDENT_FIXTURES must name the folder the fixture scripts write to"
#endif

namespace {

class IndependentBasicSettings : public data_testing::DataGameTest {
 protected:
  // Puts the script's file where the game keeps "Vizu.dat" and loads it.
  int Load(const std::string& fixture) {
    const auto bytes = testing_support::ReadFileBytes(std::string(VIZU_INDEPENDENT_FIXTURES) + "/" + fixture);
    return loaded.Load(Put("Data/BasicData/Vizu.dat", bytes), true);
  }
  VizuBasicSettings loaded;
};

TEST_F(IndependentBasicSettings, NewestUtf8FileReadsFieldByField) {
  ASSERT_EQ(Load("vizu_newest_utf8.dat"), 1);
  EXPECT_EQ(loaded.dataUtf8, 1);
  // 36 byte settings: one more than the defaults, the list grows.
  ASSERT_EQ(loaded.byteSettings.size(), 36u);
  EXPECT_EQ(loaded.Byte(0), 16);
  EXPECT_EQ(loaded.Byte(4), 30);
  EXPECT_EQ(loaded.Byte(21), 1);
  EXPECT_EQ(loaded.Byte(33), 255);
  EXPECT_EQ(loaded.SignedByte(33), -1);
  EXPECT_EQ(loaded.Byte(35), 0xFE);
  EXPECT_EQ(g_charCodeIndex, 1);
  EXPECT_EQ(g_systemLanguage.load(), 0);  // byte [20] names the message language for type 1
  // Texts: UTF-8 as stored, an empty one, a long one, one cut at its zero
  // byte, and one beyond the defaults.
  EXPECT_EQ(loaded.Text(0), "Zürich の旅");
  EXPECT_EQ(loaded.Text(1), "");
  EXPECT_EQ(loaded.Text(2), std::string(400, 'x'));
  EXPECT_EQ(loaded.Text(3), "ab");
  EXPECT_EQ(loaded.Text(4), "font4");
  EXPECT_EQ(loaded.Text(12), "font12");
  EXPECT_EQ(loaded.Text(13), "fourteenth");
  // 16-bit settings, signed, with the limits of a valid load applied.
  EXPECT_EQ(loaded.Short(0), -5);
  EXPECT_EQ(loaded.Short(1), 1);  // 0 raised to 1
  EXPECT_EQ(loaded.Short(2), 1);  // -300 raised to 1
  EXPECT_EQ(loaded.Short(14), 64);
  EXPECT_EQ(loaded.Short(15), 325);
  EXPECT_EQ(g_editorVersion, 325);
  EXPECT_EQ(loaded.Short(16), 1920);  // 2000 is wider than the widest screen
  EXPECT_EQ(loaded.Short(17), 100);   // 50 is lower than the lowest
  EXPECT_EQ(loaded.Short(18), -1);
  EXPECT_EQ(loaded.Short(21), 32767);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(IndependentBasicSettings, OldestCodePageFileKeepsDefaultsItDoesNotHold) {
  ASSERT_EQ(Load("vizu_oldest_cp932.dat"), 1);
  EXPECT_EQ(loaded.dataUtf8, 0);
  EXPECT_EQ(loaded.byteSettings.size(), 35u);  // 22 read, the list never shrinks
  EXPECT_EQ(loaded.Byte(0), 48);
  EXPECT_EQ(loaded.Byte(22), 1);  // a default the file does not hold
  EXPECT_EQ(g_charCodeIndex, 1);  // type 0 reads as type 1
  EXPECT_EQ(g_systemLanguage.load(), 1);
  EXPECT_EQ(loaded.Text(0), "勇者の旅");  // from code page 932
  EXPECT_EQ(loaded.Text(1), "");
  EXPECT_EQ(loaded.Text(2), "ｶﾅ");  // half-width, one byte each in the file
  EXPECT_EQ(loaded.Text(7), "");
  // Screen-size mode 0: 20 x 15 tiles of 48 pixels, the stored size ignored.
  EXPECT_EQ(loaded.Short(16), 960);
  EXPECT_EQ(loaded.Short(17), 720);
  EXPECT_EQ(loaded.Short(13), 64);
  EXPECT_EQ(g_editorVersion, 229);  // 10000 in a file without UTF-8 text
  EXPECT_EQ(loaded.Short(19), 0);
}

TEST_F(IndependentBasicSettings, AWrongEndByteIsRefused) {
  EXPECT_EQ(Load("vizu_bad_end_byte.dat"), 0);
}

}  // namespace
