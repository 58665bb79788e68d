// Reading a save file with its body unscrambled on the way, chunk by
// chunk on several threads: the same bytes and the same sum as a whole read
// followed by the unscramble, through every way a save file is read; and a
// clean refusal of a file that cannot be read or changes while it is read.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "data/data_scramble.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "save/save_file_pass.h"
#include "save_fixture.h"

namespace {

using save_testing::SaveTest;

enum class Way { Disk, KitFiles, InstalledRead };

class SaveFileReadTest : public SaveTest, public testing::WithParamInterface<Way> {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    switch (GetParam()) {
      case Way::Disk: break;
      case Way::KitFiles:
        platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
        platform::TheKit().SetGameFolder(folder_.path());
        break;
      case Way::InstalledRead: InstrumentFiles(); break;
    }
  }
  void TearDown() override {
    if (GetParam() == Way::KitFiles) platform::RemoveKit();
    SaveTest::TearDown();
  }
};

TEST_P(SaveFileReadTest, BodyComesUnscrambledAsAfterAWholeRead) {
  // Sizes around the header and the body's chunks, and one of many chunks
  // that is no whole number of chunks or of the scramble's spans.
  constexpr size_t kChunkEnd = SAVE_HEADER_SIZE + SCRAMBLE_CHUNK_LENGTH;
  for (const size_t size : {size_t{0}, size_t{19}, size_t{20}, size_t{21}, kChunkEnd - 1, kChunkEnd, kChunkEnd + 1,
                            size_t{300'007}, size_t{2'000'003}}) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> stored(size);
    for (size_t i = 0; i < size; ++i) stored[i] = static_cast<uint8_t>(i * 167 + (i >> 11));
    if (size > SAVE_SEED_C_OFFSET) stored[SAVE_SEED_A_OFFSET] = 0x21, stored[SAVE_SEED_B_OFFSET] = 0, stored[SAVE_SEED_C_OFFSET] = 0x9C;
    PutBytes(Path(3), stored);
    std::vector<uint8_t> expected = stored;
    uint8_t expectedSum = 0;
    if (size >= static_cast<size_t>(SAVE_HEADER_SIZE)) {
      const uint8_t seeds[3] = {stored[SAVE_SEED_A_OFFSET], stored[SAVE_SEED_B_OFFSET], stored[SAVE_SEED_C_OFFSET]};
      expectedSum = ScrambleAndSum(expected, SAVE_HEADER_SIZE, static_cast<int64_t>(size), seeds, false);
    }
    const std::optional<UnscrambledSaveFile> read = ReadSaveFileUnscrambled(Path(3));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->readWhole);
    EXPECT_EQ(read->bytes, expected);
    EXPECT_EQ(read->bodySum, expectedSum);
  }
  EXPECT_FALSE(ReadSaveFileUnscrambled(Path(4))) << "no such file";
}

TEST_P(SaveFileReadTest, AFileThatCannotBeReadIsRefused) {
  if (GetParam() == Way::InstalledRead) GTEST_SKIP() << "the installed reader is the test's own";
  // A folder where the file should be.
  std::filesystem::create_directories(Path(3));
  EXPECT_FALSE(ReadSaveFileUnscrambled(Path(3)));
}

INSTANTIATE_TEST_SUITE_P(Ways, SaveFileReadTest, testing::Values(Way::Disk, Way::KitFiles, Way::InstalledRead),
                         [](const testing::TestParamInfo<Way>& info) {
                           switch (info.param) {
                             case Way::Disk: return "Disk";
                             case Way::KitFiles: return "KitFiles";
                             case Way::InstalledRead: return "InstalledRead";
                           }
                           return "";
                         });

// A file another program cuts short or lengthens between the open and the
// read (the size the read goes by is taken at the open) is refused, not
// given cut or with its end missing.
TEST_F(SaveTest, AFileThatChangesSizeWhileReadIsRefused) {
  constexpr size_t kSize = 400'000;
  std::vector<uint8_t> stored(kSize, 0x3C);
  struct Case {
    const char* name;
    off_t newSize;
  };
  for (const Case c : {Case{"cut in the last chunk", kSize - 5}, Case{"cut to the header", 20},
                       Case{"cut to nothing", 0}, Case{"lengthened", kSize + 1}}) {
    SCOPED_TRACE(c.name);
    PutBytes(Path(3), stored);
    std::string error;
    const auto file = platform::FileStream::OpenOnDisk(Path(3), error);
    ASSERT_TRUE(file) << error;
    ASSERT_EQ(::truncate(Path(3).c_str(), c.newSize), 0);
    const UnscrambledSaveFile read = ReadAndUnscramble(*file);
    EXPECT_FALSE(read.readWhole);
    EXPECT_TRUE(read.bytes.empty());
  }
  PutBytes(Path(3), stored);
  std::string error;
  const auto file = platform::FileStream::OpenOnDisk(Path(3), error);
  ASSERT_TRUE(file) << error;
  EXPECT_TRUE(ReadAndUnscramble(*file).readWhole) << "the same file, unchanged";
}

}  // namespace
