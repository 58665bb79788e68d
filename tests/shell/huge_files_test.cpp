// Huge files a game ships (sparse files of 2 GiB): each is refused unread
// with a message that names it, or, for an archive padded after its header
// table and a font padded after its tables, played reading only what they
// hold. None costs the memory of its size.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "builder/game_packer.h"
#include "data/archive/builtin_keys.h"
#include "data/basic_settings.h"
#include "game_run_fixture.h"
#include "platform/render/file_reader.h"
#include "test_fonts.h"

namespace {

namespace fs = std::filesystem;

using game_testing::GameRunTest;

constexpr uintmax_t kTwoGiB = uintmax_t{2} << 30;

// The most memory the process has held so far, in bytes. A peak stays: in a
// run of several rows a whole read shows in the first row that makes one,
// and the refusal messages tell the others apart.
uint64_t PeakMemory() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<uint64_t>(usage.ru_maxrss) * 1024;
}

// Makes the file at `path` (relative to the game folder) `bytes` longer,
// without writing them.
void Lengthen(const fs::path& game, const std::string& path, uintmax_t bytes) {
  const fs::path file = game / path;
  if (!fs::exists(file)) {
    fs::create_directories(file.parent_path());
    std::ofstream{file};
  }
  fs::resize_file(file, fs::file_size(file) + bytes);
}

void PackTheGame(const fs::path& game) {
  std::string error;
  const auto keys = archive::LoadBuiltinKeys(archive::BuiltinKeysFile(), error);
  ASSERT_TRUE(keys) << error;
  ASSERT_TRUE(builder::PackGame(game, builder::PackOptions{}, *keys, error)) << error;
  fs::remove_all(game / "Data");
}

class HugeFileTest;

struct HugeFile {
  const char* name;
  const char* path;  // relative to the game folder
  std::function<void(const fs::path& game)> prepare;
  // Runs what reads the file; what it says of it (empty when the game
  // plays, which it checks).
  std::function<std::string(HugeFileTest& test)> read;
  bool played = false;  // the file is used, not refused
};

class HugeFileTest : public GameRunTest, public testing::WithParamInterface<HugeFile> {
 public:
  // A run of three cycles; what it printed.
  std::string RunPrinting() {
    testing::internal::CaptureStderr();
    exitCode = Run(3);
    return testing::internal::GetCapturedStderr();
  }
  std::string BoxTexts() {
    std::string texts;
    for (const auto& box : boxes()) texts += box.text + "\n";
    return texts;
  }
  int RunResult() const { return runResult(); }
  fs::path Game() const { return game(); }

  int exitCode = 0;
};

const HugeFile kHugeFiles[] = {
    {"PaddedArchive", "Data.tesk", PackTheGame,
     [](HugeFileTest& test) {
       const std::string printed = test.RunPrinting();
       EXPECT_EQ(test.RunResult(), 0) << printed << test.BoxTexts();
       EXPECT_EQ(g_vizuSettings.lastRead, BasicSettingsRead::Read);
       return std::string();
     },
     true},
    {"Font", "Huge.ttf",
     [](const fs::path& game) {
       const std::vector<uint8_t> font = testing_support::PrivateFontBytes();
       std::ofstream(game / "Huge.ttf", std::ios::binary).write(reinterpret_cast<const char*>(font.data()),
                                                                static_cast<std::streamsize>(font.size()));
     },
     [](HugeFileTest& test) {
       const std::string printed = test.RunPrinting();
       EXPECT_EQ(test.RunResult(), 0) << printed << test.BoxTexts();
       EXPECT_EQ(printed.find("Huge.ttf"), std::string::npos) << printed;
       return std::string();
     },
     true},
    {"BasicSettings", "Data/BasicData/Vizu.dat",
     [](const fs::path& game) { fs::resize_file(game / "Data/BasicData/Vizu.dat", 0); },
     [](HugeFileTest& test) {
       test.RunPrinting();
       EXPECT_NE(test.exitCode, 0);
       return test.BoxTexts();
     }},
    {"Image", "Data/Picture/Huge.png", nullptr,
     [](HugeFileTest& test) {
       platform::Kit& kit = platform::TheKit();
       kit.SetGameFolder(test.Game());
       EXPECT_EQ(kit.renderer().LoadImageFile(platform::GameFileReader(kit.files()), "Data/Picture/Huge.png"), -1);
       return kit.renderer().LastError();
     }},
};

TEST_P(HugeFileTest, IsRefusedNamingItOrPlayedWithoutTheMemoryOfItsSize) {
  const HugeFile& file = GetParam();
  if (file.prepare) file.prepare(game());
  Lengthen(game(), file.path, kTwoGiB);
  const uint64_t peakBefore = PeakMemory();
  const std::string message = file.read(*this);
  if (!file.played) {
    EXPECT_NE(message.find("too large"), std::string::npos) << message;
    EXPECT_NE(message.find(fs::path(file.path).filename().string()), std::string::npos) << message;
  }
  EXPECT_LT(PeakMemory(), peakBefore + kTwoGiB / 2) << "the file was read whole";
}

INSTANTIATE_TEST_SUITE_P(Files, HugeFileTest, testing::ValuesIn(kHugeFiles),
                         [](const testing::TestParamInfo<HugeFile>& info) { return std::string(info.param.name); });

}  // namespace
