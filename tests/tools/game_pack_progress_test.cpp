// What vizu-pack says while it packs a game, on a clock that moves only as
// the packing tells it something (each tell a fixed step later): a line
// within the quiet time of the start and of each other, also inside one
// large file, and counts of files that agree from the first line to the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "archive_test_contents.h"
#include "builder/game_packer.h"
#include "builder/pack_progress_lines.h"
#include "temp_folder.h"

namespace builder {
namespace {

namespace fs = std::filesystem;
using Clock = PackProgressLines::Clock;
using std::chrono::milliseconds;

archive::BuiltinKeys TestKeys() { return archive::BuiltinKeys{"Pad-Test", {"ten", "eleven", "twelve"}}; }

struct Line {
  milliseconds at;
  std::string text;
};

// Packs `game` with a clock that moves `step` at each thing told.
class ToldPacking {
 public:
  explicit ToldPacking(milliseconds step) : step_(step) {}

  std::optional<PackReport> Pack(const fs::path& game, PackOptions options) {
    options.progress = [this](const fs::path& archive, const ArchiveProgress& progress) {
      now_ += step_;
      told_.push_back({progress, std::string(progress.file)});
      lines_.Told(archive, progress);
    };
    std::string error;
    auto report = PackGame(game, options, TestKeys(), error);
    EXPECT_TRUE(report) << error;
    end_ = std::chrono::duration_cast<milliseconds>(now_ - start_);
    return report;
  }

  const Clock::time_point start_ = Clock::time_point{} + std::chrono::hours(1);
  const milliseconds step_;
  Clock::time_point now_ = start_;
  struct Told {
    ArchiveProgress progress;
    std::string file;  // the told one lasts only as long as the call
  };
  std::vector<Told> told_;
  std::vector<Line> printed_;
  milliseconds end_{0};
  PackProgressLines lines_{[this](const std::string& text) {
                             printed_.push_back({std::chrono::duration_cast<milliseconds>(now_ - start_), text});
                           },
                           [this] { return now_; }};
};

void WriteFile(const fs::path& file, const std::vector<uint8_t>& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

TEST(GamePackProgress, ALineWithinTheQuietTimeFromTheStartToTheEndAlsoInsideOneLargeFile) {
  testing_support::TempFolder temp;
  const fs::path game = temp.path() / "game";
  WriteFile(game / "Data/BasicData/Vizu.dat", archive_contents::Make(archive_contents::Kind::Text, 3000));
  WriteFile(game / "Data/Sound/Sea.wav", archive_contents::Make(archive_contents::Kind::Text, 12 << 20));
  PackOptions options;
  options.huffman = true;
  // A MiB of work takes 0.4 s: a slow machine.
  ToldPacking packing(milliseconds(400));
  ASSERT_TRUE(packing.Pack(game, options));
  ASSERT_FALSE(packing.printed_.empty());
  milliseconds last{0};
  for (const Line& line : packing.printed_) {
    EXPECT_LE(line.at - last, kPackQuietTime) << line.text;
    last = line.at;
  }
  EXPECT_LE(packing.end_ - last, kPackQuietTime) << "the last line is not older than the quiet time at the end";
  // The large file is named as it starts, then what is done to it is told
  // as it goes: its bytes read, compressed, then Huffman-coded.
  std::vector<std::string> stages;
  const std::regex share(R"(now Sound/Sea\.wav: ([A-Za-z-]+), \d+\.\d of 12\.0 MiB$)");
  for (const Line& line : packing.printed_) {
    std::smatch match;
    if (std::regex_search(line.text, match, share) && (stages.empty() || stages.back() != match[1])) {
      stages.push_back(match[1]);
    }
  }
  EXPECT_EQ(stages, (std::vector<std::string>{"reading", "compressing", "Huffman-coding"}));
  EXPECT_NE(std::find_if(packing.printed_.begin(), packing.printed_.end(),
                         [](const Line& line) { return line.text == "packing Sound/Sea.wav (12.0 MiB) into Data.tesk"; }),
            packing.printed_.end());
}

// The first line's count of files, the count as it runs and the count at
// the end are one count: the files stored in the archives, the list of
// icons the packing adds among them, whatever the archives.
TEST(GamePackProgress, TheCountsOfFilesAgreeFromTheFirstLineToTheEnd) {
  for (const bool perFolder : {false, true}) {
    SCOPED_TRACE(perFolder ? "one archive per folder" : "one archive");
    testing_support::TempFolder temp;
    const fs::path game = temp.path() / "game";
    for (const char* file : {"BasicData/Vizu.dat", "BasicData/icon001.png", "Picture/Title.png", "Picture/Face/Hero.png",
                             "Sound/Sea.wav", "Readme.txt"})
      WriteFile(game / "Data" / file, archive_contents::Make(archive_contents::Kind::Text, 100));
    fs::create_directories(game / "Data/Movie");
    PackOptions options;
    options.perFolder = perFolder;
    // Every tell is a line.
    ToldPacking packing(kPackLineInterval);
    const auto report = packing.Pack(game, options);
    ASSERT_TRUE(report);
    const size_t onDisk = perFolder ? 5 : 6;  // the file lying in the data folder stays loose
    EXPECT_EQ(report->packedFiles, onDisk + 1) << "the files and the list of icons";
    EXPECT_EQ(report->looseFiles, perFolder ? 1u : 0u);
    std::vector<std::string> started;
    for (const auto& [told, file] : packing.told_) {
      EXPECT_EQ(told.files, report->packedFiles);
      if (told.stage == ArchiveStage::kStarting) {
        EXPECT_EQ(told.filesDone, started.size());
        started.push_back(file);
      }
    }
    EXPECT_EQ(started.size(), report->packedFiles);
    EXPECT_NE(std::find(started.begin(), started.end(), perFolder ? "EncodedIconList.xxxxx" : "BasicData/EncodedIconList.xxxxx"),
              started.end());
    const std::regex counts(R"(^(\d+) of (\d+) files packed into )");
    for (const Line& line : packing.printed_) {
      std::smatch match;
      ASSERT_TRUE(std::regex_search(line.text, match, counts)) << line.text;
      EXPECT_EQ(std::stoul(match[2]), report->packedFiles) << line.text;
      EXPECT_LT(std::stoul(match[1]), report->packedFiles) << line.text;
    }
  }
}

}  // namespace
}  // namespace builder
