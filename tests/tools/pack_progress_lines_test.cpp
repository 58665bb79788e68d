// The lines of a long packing: a large file named as it starts, and every
// few seconds the files packed and the one being packed; nothing from a
// packing that ends within the first seconds.
#include "builder/pack_progress_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace builder {
namespace {

using Clock = PackProgressLines::Clock;
using std::chrono::milliseconds;

class PackProgressLinesTest : public testing::Test {
 protected:
  // `file` of `bytes`, `done` of it coded, `filesDone` of 10 files before it,
  // told `at` from the start.
  void Tell(const char* file, uint64_t bytes, uint64_t done, size_t filesDone, milliseconds at) {
    ArchiveProgress progress;
    progress.file = file;
    progress.fileBytes = bytes;
    progress.fileBytesDone = done;
    progress.filesDone = filesDone;
    progress.files = 10;
    lines_.Told("/games/g/Data.tesk", progress, start_ + at);
  }

  const Clock::time_point start_ = Clock::now();
  std::vector<std::string> printed_;
  PackProgressLines lines_{[this](const std::string& line) { printed_.push_back(line); }, start_};
};

constexpr uint64_t kLarge = kPackLargeFileBytes;
constexpr milliseconds kQuiet = kPackQuietTime;

TEST_F(PackProgressLinesTest, SmallFilesAreToldOnlyAfterTheQuietTime) {
  Tell("BasicData/Vizu.dat", 3000, 0, 0, milliseconds(0));
  Tell("MapData/Town.mps", kLarge - 1, 0, 1, kQuiet - milliseconds(1));
  EXPECT_EQ(printed_, std::vector<std::string>{}) << "a quick packing prints nothing";
  Tell("MapData/Town.mps", kLarge - 1, 1 << 20, 1, kQuiet);
  Tell("Picture/Title.png", 500, 0, 2, kQuiet + kQuiet - milliseconds(1));
  Tell("Picture/Face.png", 600, 0, 3, kQuiet + kQuiet);
  EXPECT_EQ(printed_, (std::vector<std::string>{"1 of 10 files packed into Data.tesk, now MapData/Town.mps",
                                                "3 of 10 files packed into Data.tesk, now Picture/Face.png"}));
}

TEST_F(PackProgressLinesTest, ALargeFileIsNamedAsItStartsAndItsShareToldAfter) {
  Tell("Sound/Sea.wav", kLarge * 4, 0, 5, milliseconds(10));
  Tell("Sound/Sea.wav", kLarge * 4, kLarge, 5, milliseconds(10) + kQuiet - milliseconds(1));
  Tell("Sound/Sea.wav", kLarge * 4, kLarge * 3, 5, milliseconds(10) + kQuiet);
  EXPECT_EQ(printed_, (std::vector<std::string>{"packing Sound/Sea.wav (32.0 MiB) into Data.tesk",
                                                "5 of 10 files packed into Data.tesk, now Sound/Sea.wav: 75% of 32.0 MiB"}));
}

TEST(ByteSizeText, NamesTheUnitThatFits) {
  EXPECT_EQ(ByteSizeText(1023), "1023 bytes");
  EXPECT_EQ(ByteSizeText(1024), "1 KiB");
  EXPECT_EQ(ByteSizeText((uint64_t{1} << 20) - 1), "1023 KiB");
  EXPECT_EQ(ByteSizeText(uint64_t{123480044}), "117.8 MiB");
}

}  // namespace
}  // namespace builder
