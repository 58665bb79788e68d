// The lines of a long packing: a large file named as it starts, and every
// few seconds the files packed, the one being packed, what is done to it and
// how much; nothing from a packing that ends within the first seconds.
#include "builder/pack_progress_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace builder {
namespace {

using Clock = PackProgressLines::Clock;
using std::chrono::milliseconds;

// Time moves only when Tell sets it, so the tests check intervals to the millisecond without
// waiting.
class PackProgressLinesTest : public testing::Test {
 protected:
  // `file` of `bytes`, `done` of it read in `stage`, `filesDone` of 10 files
  // before it, told `at` from the start.
  void Tell(const char* file, uint64_t bytes, ArchiveStage stage, uint64_t done, size_t filesDone, milliseconds at) {
    ArchiveProgress progress;
    progress.file = file;
    progress.fileBytes = bytes;
    progress.stage = stage;
    progress.fileBytesDone = done;
    progress.filesDone = filesDone;
    progress.files = 10;
    // The clock is set before the call, as Told asks it for the time. The archive is passed with
    // its full path, yet the lines show only "Data.tesk".
    now_ = start_ + at;
    lines_.Told("/games/g/Data.tesk", progress);
  }

  const Clock::time_point start_ = Clock::time_point{} + std::chrono::hours(1);
  Clock::time_point now_ = start_;
  std::vector<std::string> printed_;
  // Declared last, because members are initialised in order of declaration and these lambdas use
  // `printed_` and `now_`.
  PackProgressLines lines_{[this](const std::string& line) { printed_.push_back(line); }, [this] { return now_; }};
};

constexpr uint64_t kLarge = kPackLargeFileBytes;
constexpr milliseconds kEvery = kPackLineInterval;

TEST_F(PackProgressLinesTest, SmallFilesAreToldOnlyOnceTheIntervalHasPassed) {
  Tell("BasicData/Vizu.dat", 3000, ArchiveStage::kStarting, 0, 0, milliseconds(0));
  // One byte short of a large file and one millisecond short of the interval: either limit, if
  // reached, would bring a line.
  Tell("MapData/Town.mps", kLarge - 1, ArchiveStage::kStarting, 0, 1, kEvery - milliseconds(1));
  EXPECT_EQ(printed_, std::vector<std::string>{}) << "a quick packing prints nothing";
  Tell("MapData/Town.mps", kLarge - 1, ArchiveStage::kCompressing, 1 << 20, 1, kEvery);
  Tell("Picture/Title.png", 500, ArchiveStage::kStarting, 0, 2, kEvery + kEvery - milliseconds(1));
  // The first line came at one interval, so this is the next moment a line is due. The file is
  // only starting, so its line ends with the name and gives no stage or share.
  Tell("Picture/Face.png", 600, ArchiveStage::kStarting, 0, 3, kEvery + kEvery);
  EXPECT_EQ(printed_,
            (std::vector<std::string>{"1 of 10 files packed into Data.tesk, now MapData/Town.mps: compressing, 1.0 of 8.0 MiB",
                                      "3 of 10 files packed into Data.tesk, now Picture/Face.png"}));
  EXPECT_LE(kEvery, kPackQuietTime) << "lines come within the quiet time of each other";
}

TEST_F(PackProgressLinesTest, ALargeFileIsNamedAsItStartsAndWhatIsDoneToItToldAfter) {
  Tell("Sound/Sea.wav", kLarge * 4, ArchiveStage::kStarting, 0, 5, milliseconds(10));
  // More than an interval from the start of the packing but 1 ms less than one from the line that
  // named the file: the interval counts from the last line printed, so nothing comes yet.
  Tell("Sound/Sea.wav", kLarge * 4, ArchiveStage::kCounting, kLarge, 5, milliseconds(10) + kEvery - milliseconds(1));
  Tell("Sound/Sea.wav", kLarge * 4, ArchiveStage::kCounting, kLarge * 4, 5, milliseconds(10) + kEvery);
  Tell("Sound/Sea.wav", kLarge * 4, ArchiveStage::kCoding, kLarge * 3, 5, milliseconds(10) + kEvery * 2);
  Tell("Sound/Sea.wav", kLarge * 4, ArchiveStage::kCopying, kLarge, 5, milliseconds(10) + kEvery * 3);
  // The sizes follow from kLarge being 8 MiB: four times that is 32.0, three times is 24.0.
  EXPECT_EQ(printed_,
            (std::vector<std::string>{"packing Sound/Sea.wav (32.0 MiB) into Data.tesk",
                                      "5 of 10 files packed into Data.tesk, now Sound/Sea.wav: reading, 32.0 of 32.0 MiB",
                                      "5 of 10 files packed into Data.tesk, now Sound/Sea.wav: Huffman-coding, 24.0 of 32.0 MiB",
                                      "5 of 10 files packed into Data.tesk, now Sound/Sea.wav: copying, 8.0 of 32.0 MiB"}));
}

TEST(ByteSizeText, NamesTheUnitThatFits) {
  EXPECT_EQ(ByteSizeText(1023), "1023 bytes");
  EXPECT_EQ(ByteSizeText(1024), "1 KiB");
  // KiB are cut to whole numbers, so one byte less than a MiB gives 1023 and not 1024. MiB are
  // rounded to one decimal: 123480044 bytes are 117.76 MiB, shown as 117.8.
  EXPECT_EQ(ByteSizeText((uint64_t{1} << 20) - 1), "1023 KiB");
  EXPECT_EQ(ByteSizeText(uint64_t{123480044}), "117.8 MiB");
}

TEST(ByteShareText, GivesThePartInTheUnitOfTheWhole) {
  EXPECT_EQ(ByteShareText(0, 1023), "0 of 1023 bytes");
  // The whole, 1024 bytes, sets the unit to KiB; 1000 bytes are less than one of these and are cut
  // to 0.
  EXPECT_EQ(ByteShareText(1000, 1024), "0 of 1 KiB");
  EXPECT_EQ(ByteShareText(uint64_t{40} << 20, uint64_t{126982963}), "40.0 of 121.1 MiB");
  EXPECT_EQ(ByteShareText(uint64_t{512} << 10, uint64_t{1} << 20), "0.5 of 1.0 MiB");
}

}  // namespace
}  // namespace builder
