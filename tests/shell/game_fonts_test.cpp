// The font files a game ships, registered at start-up: what they hold in
// memory whatever their length and number, a real large font among them, and
// how the refusals of many files that are no fonts are reported.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/data_paths.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "platform/system/system_info.h"
#include "runtime/game_folders.h"
#include "shell/startup_data.h"
#include "state/startup_globals.h"
#include "temp_folder.h"
#include "test_fonts.h"
#include "../state/shell_state_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr uintmax_t kMiB = uintmax_t{1} << 20;

class GameFontsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell_testing::ResetShellState();
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    platform::TheKit().SetGameFolder(game_.path());
    platform::TheKit().renderer().SetScreenSize(320, 64);
    g_vizuFolder = game_.path().string() + "/";
    g_dataFolder = "Data/";
    g_dataPath = g_vizuFolder + g_dataFolder;
    fs::create_directories(game_.path() / "Data");
  }
  void TearDown() override {
    RemovePrivateFonts();
    platform::RemoveKit();
    g_dataPath.clear();
    g_vizuFolder.clear();
    shell_testing::ResetShellState();
  }

  // Writes a font file of the game, `padding` bytes longer than its fonts
  // (zeros that exist only as a size, as a padded file is made).
  void WriteFont(const std::string& at, const std::vector<uint8_t>& bytes, uintmax_t padding = 0) {
    const fs::path file = game_.Write(at, std::string(bytes.begin(), bytes.end()));
    if (padding != 0) fs::resize_file(file, fs::file_size(file) + padding);
  }

  // What AddPrivateFonts printed, line by line.
  static std::vector<std::string> AddPrinting() {
    testing::internal::CaptureStderr();
    AddPrivateFonts();
    std::istringstream printed(testing::internal::GetCapturedStderr());
    std::vector<std::string> lines;
    for (std::string line; std::getline(printed, line);) lines.push_back(line);
    return lines;
  }

  // Draws a line with the game's font of `family`; its width, 0 when the
  // family is not the game's own or draws nothing.
  static int DrawWithPrivateFamily(const std::string& family, const std::string& text) {
    platform::FontSystem& fonts = platform::TheKit().fonts();
    platform::FontSpec spec;
    spec.face = family;
    spec.size = 20;
    spec.type = platform::FontType::AntialiasedOutlined;
    spec.outlineWidth = 1;
    const int font = fonts.CreateFont(spec);
    if (font < 0 || fonts.Info(font)->origin != platform::FaceOrigin::Private) return 0;
    if (!fonts.DrawString(platform::TheKit().renderer(), 2, 2, text, 0xFFFFFF, font)) return 0;
    const int width = fonts.StringWidth(font, text);
    fonts.DeleteFont(font);
    return width;
  }

  static uint64_t Resident() { return platform::ReadProcessMemory().residentBytes; }

  testing_support::TempFolder game_;
};

// Eight fonts of 127 MiB, each a real font padded with zeros: all registered
// and drawn with, holding what their faces need, not their length.
TEST_F(GameFontsTest, ManyLargeFontsHoldWhatTheirFacesNeed) {
  std::vector<std::string> families;
  for (int i = 0; i < 8; ++i) {
    families.push_back("Vizutest A" + std::to_string(i));
    WriteFont("Data/Large" + std::to_string(i) + ".ttf", testing_support::PrivateFontBytes(families.back()),
              127 * kMiB - 800 * 1024);
  }
  // The installed faces are looked up once before measuring.
  ASSERT_GT(DrawWithPrivateFamily("DejaVu Sans", "warm"), -1);
  const uint64_t before = Resident();

  EXPECT_EQ(AddPrinting(), std::vector<std::string>{});
  for (const std::string& family : families) EXPECT_GT(DrawWithPrivateFamily(family, "Hello, 123"), 0) << family;

  EXPECT_LT(Resident(), before + 64 * kMiB) << "the fonts are held whole";
}

// A real font of a large size is the game's own, and there is no bound on a
// font's length: one padded past 2 GiB draws as well.
struct LargeFont {
  const char* name;
  const char* at;
  std::vector<uint8_t> (*bytes)();
  uintmax_t padding;
  const char* family;
  const char* text;
};

const LargeFont kLargeFonts[] = {
    {"CjkCollectionOf20MiB", "Data/Cjk.ttc",
     [] { return testing_support::ReadFileBytes("/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"); }, 0,
     "Noto Sans CJK JP", "こんにちは、世界"},
    {"PaddedPast2GiB", "Padded.ttf", [] { return testing_support::PrivateFontBytes(); }, uintmax_t{2} << 30,
     testing_support::kPrivateFamily, "Hello"},
};

void PrintTo(const LargeFont& font, std::ostream* out) { *out << font.name; }

class LargeGameFontTest : public GameFontsTest, public ::testing::WithParamInterface<LargeFont> {};

TEST_P(LargeGameFontTest, IsRegisteredAndDraws) {
  WriteFont(GetParam().at, GetParam().bytes(), GetParam().padding);
  EXPECT_EQ(AddPrinting(), std::vector<std::string>{});
  EXPECT_GT(DrawWithPrivateFamily(GetParam().family, GetParam().text), 0);
}

INSTANTIATE_TEST_SUITE_P(Fonts, LargeGameFontTest, ::testing::ValuesIn(kLargeFonts),
                         [](const ::testing::TestParamInfo<LargeFont>& info) { return std::string(info.param.name); });

// Files with a font's name that are no fonts: a few are reported one by one,
// many in one line that counts them and names the first; the game's real
// font among them is registered all the same.
struct Unreadable {
  int files;
  std::vector<std::vector<std::string>> lines;  // each line's expected parts
};

void PrintTo(const Unreadable& files, std::ostream* out) { *out << files.files << " files"; }

class UnreadableFontsTest : public GameFontsTest, public ::testing::WithParamInterface<Unreadable> {};

TEST_P(UnreadableFontsTest, AreReportedWithoutALineEach) {
  for (int i = 0; i < GetParam().files; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Data/Bad%03d.ttf", i);
    game_.Write(name, "");
  }
  WriteFont("Data/Good.ttf", testing_support::PrivateFontBytes());

  const std::vector<std::string> lines = AddPrinting();

  ASSERT_EQ(lines.size(), GetParam().lines.size()) << ::testing::PrintToString(lines);
  for (size_t line = 0; line < lines.size(); ++line) {
    for (const std::string& part : GetParam().lines[line])
      EXPECT_NE(lines[line].find(part), std::string::npos) << lines[line] << " lacks " << part;
  }
  if (GetParam().files > 3) {
    EXPECT_EQ(lines[0].find("Bad003"), std::string::npos) << lines[0];
  }
  EXPECT_GT(DrawWithPrivateFamily(testing_support::kPrivateFamily, "Hello"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, UnreadableFontsTest,
    ::testing::Values(Unreadable{2, {{"Bad000.ttf", "not a font"}, {"Bad001.ttf", "not a font"}}},
                      Unreadable{3, {{"Bad000.ttf", "not a font"}, {"Bad001.ttf", "not a font"},
                                     {"Bad002.ttf", "not a font"}}},
                      Unreadable{4, {{"4 font files were not registered", "Bad000.ttf", "Bad001.ttf", "Bad002.ttf",
                                      "and 1 more"}}},
                      Unreadable{5000, {{"5000 font files were not registered", "Bad000.ttf", "Bad001.ttf",
                                          "Bad002.ttf", "and 4997 more"}}}),
    [](const ::testing::TestParamInfo<Unreadable>& info) { return std::to_string(info.param.files) + "Files"; });

}  // namespace
