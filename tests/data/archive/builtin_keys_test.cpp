// The built-in keys setting: its format, the shipped file, and the key texts
// derived for the archive variants, pinned by golden values.
#include "data/archive/builtin_keys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "temp_folder.h"

namespace archive {
namespace {

// The lines differ on purpose: a comment, a blank line, "=" with and without spaces around it, and
// one line ending in "\r\n". The padding has exactly eight characters, because other lengths are
// refused.
const char* kTestKeys =
    "# test keys\n"
    "padding = Pad-Test\n"
    "variant10 = Test Secret Ten\r\n"
    "\n"
    "variant11=eleven\n"
    "variant12 = s\n";

// Uses EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
// value. If parsing fails, the caller gets empty keys instead of dereferencing an empty optional,
// and its own checks then fail too.
BuiltinKeys TestKeys() {
  std::string error;
  auto keys = ParseBuiltinKeys(kTestKeys, error);
  EXPECT_TRUE(keys) << error;
  return keys.value_or(BuiltinKeys{});
}

TEST(BuiltinKeys, TheSettingFileGivesEveryValue) {
  const BuiltinKeys keys = TestKeys();
  EXPECT_EQ(keys.paddingText, "Pad-Test");
  // Secrets are indexed by variant number minus 10. The spaces inside the value stay, while those
  // around "=" and the "\r" before the line end must go.
  EXPECT_EQ(keys.variantSecrets[0], "Test Secret Ten");
  EXPECT_EQ(keys.variantSecrets[1], "eleven");
  EXPECT_EQ(keys.variantSecrets[2], "s");
}

TEST(BuiltinKeys, VariantKeyTextsAreDerivedAsDocumented) {
  const BuiltinKeys keys = TestKeys();
  // The secret, ".", and the hex digits of CRC-32 of the secret and the variant number.
  EXPECT_EQ(DeriveVariantKeyText(10, keys), "Test Secret Ten.8eb1bb6d");
  EXPECT_EQ(DeriveVariantKeyText(12, keys), "s.a77c5929");
  // Variant 12 has a built-in secret, so the list key handed in is ignored. Variants 1000 and 0
  // below have none and use the list key.
  EXPECT_EQ(ArchiveKeyTextForVariant(12, "list key", keys), "s.a77c5929");
  EXPECT_EQ(ArchiveKeyTextForVariant(1000, "list key", keys), "list key");
  // A key text is cut to 63 characters, so 80 become 63. A derived text fits the same bound: a
  // secret of at most 54, the dot and 8 hex digits make 63.
  EXPECT_EQ(ArchiveKeyTextForVariant(0, std::string(80, 'k'), keys), std::string(63, 'k'));
  EXPECT_NE(DeriveVariantKeyText(11, keys), DeriveVariantKeyText(10, keys));
}

struct BadSetting {
  const char* name;
  const char* text;
  // A fragment that the error must contain, not the whole message.
  const char* reason;
};

class BadSettings : public testing::TestWithParam<BadSetting> {};

// A refusal must give its reason without quoting the setting. The last check bites in the cases
// whose text holds SECRETVALUE, which stands where a real key would be.
TEST_P(BadSettings, AreRefusedWithoutShowingValues) {
  std::string error;
  EXPECT_FALSE(ParseBuiltinKeys(GetParam().text, error).has_value());
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
  EXPECT_EQ(error.find("SECRETVALUE"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, BadSettings,
    testing::Values(BadSetting{"MissingPadding", "variant10=a\nvariant11=b\nvariant12=c\n", "\"padding\" is missing"},
                    BadSetting{"ShortPadding", "padding = SECRETVALUE\n", "8 characters"},
                    BadSetting{"UnknownName", "padding=12345678\nvariant13 = SECRETVALUE\n", "line 2: unknown name"},
                    BadSetting{"NoEquals", "padding SECRETVALUE\n", "line 1: no"},
                    BadSetting{"EmptyValue", "padding=\n", "not empty"},
                    BadSetting{"ControlCharacter", "padding=SECRET\x01V\n", "printable"},
                    BadSetting{
                        "LongSecret",
                        "padding=12345678\nvariant10=SECRETVALUE1234567890123456789012345678901234567890123456789\n",
                        "at most 54"}),
    [](const testing::TestParamInfo<BadSetting>& info) { return std::string(info.param.name); });

TEST(BuiltinKeys, TheShippedFileBesideTheProgramReads) {
  std::string error;
  const auto keys = LoadBuiltinKeys(BuiltinKeysFile(), error);
  ASSERT_TRUE(keys) << error;
  // Only the length is checked, so the shipped value can change without touching this test.
  EXPECT_EQ(keys->paddingText.size(), kPaddingTextLength);
}

// A program in PREFIX/bin looks beside itself (as in the build tree), then
// where the install puts the file; a user who has neither is told both.
TEST(BuiltinKeys, TheProgramLooksBesideItselfThenInTheInstalledPlace) {
  const std::vector<std::filesystem::path> places = BuiltinKeysPlaces("/opt/games/bin");
  // Comparing vectors also pins the order, which decides which file wins when both exist.
  EXPECT_EQ(places, (std::vector<std::filesystem::path>{"/opt/games/bin/vizu-keys.conf",
                                                         "/opt/games/share/vizu/vizu-keys.conf"}));
  EXPECT_EQ(MissingBuiltinKeysText("/opt/games/bin"),
            "no vizu-keys.conf (the file of built-in keys) was found: the program looks for it beside itself, at "
            "/opt/games/bin/vizu-keys.conf (where a build puts it), then at /opt/games/share/vizu/vizu-keys.conf "
            "(where the install puts it)");
}

// A file that is there but damaged is named with what is wrong in it.
TEST(BuiltinKeys, ADamagedFileIsNamed) {
  testing_support::TempFolder temp;
  temp.Write("keys.conf", "padding SECRETVALUE\n");
  std::string error;
  EXPECT_FALSE(LoadProgramBuiltinKeys(temp.path() / "keys.conf", error));
  // The whole message is compared: the path, then the parser's text. This also shows that the rest
  // of the bad line is not repeated.
  EXPECT_EQ(error, (temp.path() / "keys.conf").string() + ": built-in keys, line 1: no \"=\"");
}

TEST(BuiltinKeys, AMissingFileSaysWhere) {
  testing_support::TempFolder temp;
  std::string error;
  EXPECT_FALSE(LoadBuiltinKeys(temp.path() / "none.conf", error));
  EXPECT_NE(error.find("none.conf"), std::string::npos);
  // A good file in the same folder loads, so the refusal above came from the missing file and not
  // from the folder.
  temp.Write("keys.conf", kTestKeys);
  EXPECT_TRUE(LoadBuiltinKeys(temp.path() / "keys.conf", error));
}

}  // namespace
}  // namespace archive
