// The data-file scramble: its key stream is pinned, it undoes itself, the
// check covers exactly the range given, and a failed check renames the file
// and ends the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <numeric>
#include <span>
#include <vector>

#include "data/broken_file.h"
#include "platform/files/held_game_folder.h"
#include "platform/kit.h"
#include "runtime/error_log.h"
#include "runtime/error_report_host.h"
#include "data/data_scramble.h"
#include "data/scramble_kernels.h"
#include "data/scramble_stream.h"
#include "data_game_fixture.h"

namespace {

using data_testing::DataGameTest;
using data_testing::ProgramExited;

// The key stream is part of the file format: files scrambled by one build
// must be readable by every other. These bytes must never change.
TEST(ScrambleStream, KeyBytesArePinned) {
  struct Case {
    uint8_t seed;
    std::vector<uint8_t> expected;
  };
  for (const Case& c : std::vector<Case>{
           {0, {0xd8, 0x01, 0xfc, 0x1e, 0xc0, 0x68, 0xcd, 0x00}},
           {1, {0xa7, 0x44, 0x45, 0xa9, 0x7d, 0x86, 0x85, 0xf9}},
           {255, {0x08, 0xed, 0xd6, 0x04, 0x63, 0xe1, 0xe8, 0xc9}},
       }) {
    ScrambleStream stream(c.seed);
    std::vector<uint8_t> got;
    for (size_t i = 0; i < c.expected.size(); ++i) got.push_back(stream.Next());
    EXPECT_EQ(got, c.expected) << "seed " << int(c.seed);
  }
}

// The three passes with their strides, pinned over a zero buffer for the
// same reason.
TEST(DataScramble, PassesArePinned) {
  std::vector<uint8_t> bytes(12, 0);
  const uint8_t seeds[3] = {1, 2, 3};
  ApplyDataScramble(bytes, 0, 12, seeds, CHECK_NONE, -1, "x");
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x34, 0x44, 0xc8, 0xa9, 0x2f, 0x4b, 0xbd, 0xf9, 0x23, 0x8e, 0x26, 0xc3}));
}

std::vector<uint8_t> Counting(size_t size) {
  std::vector<uint8_t> bytes(size);
  std::iota(bytes.begin(), bytes.end(), uint8_t{7});
  return bytes;
}

// Long ranges are scrambled in pieces side by side; the bytes must be
// exactly those of drawing each stream's keys one by one, for lengths
// around the piece and block boundaries, one to three seeds (a zero seed
// among others still runs its pass) and a start inside the buffer.
TEST(DataScramble, LongRangesGiveTheBytesOfEachStreamDrawnOneByOne) {
  constexpr size_t strides[3] = {1, 2, 5};
  constexpr size_t start = 7;
  const uint8_t seeds[3] = {0x5A, 0, 0xE1};
  for (const size_t length : {5'119, 5'120, 5'121, 6'399, 6'400, 6'401, 100'003, 1'000'000})
    for (size_t seedCount = 1; seedCount <= 3; ++seedCount) {
      std::vector<uint8_t> bytes = Counting(start + length + 3);
      std::vector<uint8_t> expected = bytes;
      ApplyDataScramble(bytes, start, static_cast<int64_t>(start + length), std::span<const uint8_t>(seeds, seedCount),
                        CHECK_NONE, -1, "x");
      for (size_t pass = 0; pass < seedCount; ++pass) {
        ScrambleStream stream(seeds[pass]);
        for (size_t i = start; i < start + length; i += strides[pass]) expected[i] ^= stream.Next();
      }
      ASSERT_EQ(bytes, expected) << length << " bytes, " << seedCount << " seeds";
    }
}

// Every kernel this CPU runs against the plain reference: each stream's
// keys drawn one by one, and the sums of the plain bytes before and after,
// for lengths around the thresholds, pieces and blocks of the vector
// kernels, and one to three seeds. A kernel this CPU cannot run is left out
// (the matrix one needs AVX-512 with the bit-matrix instruction).
TEST(ScrambleKernels, EveryKernelGivesTheReferenceBytesAndSums) {
  constexpr size_t strides[3] = {1, 2, 5};
  const uint8_t seeds[3] = {0xC3, 0, 0x17};
  std::vector<ScrambleKernel> kernels;
  for (const ScrambleKernel kernel :
       {ScrambleKernel::Plain, ScrambleKernel::Sse2, ScrambleKernel::Avx2, ScrambleKernel::Matrix})
    if (CpuRunsScrambleKernel(kernel)) kernels.push_back(kernel);
  ASSERT_TRUE(CpuRunsScrambleKernel(FastestScrambleKernel()));
  for (const size_t length : {0, 1, 159, 639, 640, 641, 1'279, 10'239, 10'240, 10'241, 20'479, 20'480, 20'481, 25'599, 25'601, 100'003,
                              1'000'000})
    for (size_t seedCount = 0; seedCount <= 3; ++seedCount) {
      std::vector<uint8_t> expected(length);
      for (size_t i = 0; i < length; ++i) expected[i] = static_cast<uint8_t>(i * 131 + (i >> 9));
      const std::vector<uint8_t> original = expected;
      for (size_t pass = 0; pass < seedCount; ++pass) {
        ScrambleStream stream(seeds[pass]);
        for (size_t i = 0; i < length; i += strides[pass]) expected[i] ^= stream.Next();
      }
      const uint8_t sumBefore = DataByteSum(original, 0, static_cast<int64_t>(length));
      const uint8_t sumAfter = DataByteSum(expected, 0, static_cast<int64_t>(length));
      for (const ScrambleKernel kernel : kernels)
        for (const bool before : {true, false}) {
          std::vector<uint8_t> bytes = original;
          const uint8_t sum =
              ScrambleBytes(kernel, bytes.data(), length, std::span<const uint8_t>(seeds, seedCount), before);
          ASSERT_EQ(bytes, expected) << "kernel " << static_cast<int>(kernel) << ", " << length << " bytes, "
                                     << seedCount << " seeds";
          ASSERT_EQ(sum, before ? sumBefore : sumAfter)
              << "kernel " << static_cast<int>(kernel) << ", " << length << " bytes, " << seedCount << " seeds";
        }
    }
}

// A range cut into pieces (multiples of the strides' span, the last piece
// any length) gives the bytes and the sum of one pass over the whole.
TEST(ScrambleKernels, PiecesGoOnFromTheStatesTheLastPieceLeft) {
  const uint8_t seeds[3] = {0xC3, 0x5A, 0x17};
  constexpr size_t kLength = 150'007;
  std::vector<uint8_t> original(kLength);
  for (size_t i = 0; i < kLength; ++i) original[i] = static_cast<uint8_t>(i * 131 + (i >> 9));
  const std::vector<std::vector<size_t>> cuts = {
      {10}, {130}, {640}, {1'290}, {20'480}, {20'490, 10, 6'400}, {131'070}, {kLength - 7}};
  for (const ScrambleKernel kernel :
       {ScrambleKernel::Plain, ScrambleKernel::Sse2, ScrambleKernel::Avx2, ScrambleKernel::Matrix}) {
    if (!CpuRunsScrambleKernel(kernel)) continue;
    for (size_t seedCount = 1; seedCount <= 3; ++seedCount)
      for (const std::vector<size_t>& pieces : cuts) {
        SCOPED_TRACE(testing::Message() << "kernel " << static_cast<int>(kernel) << ", " << seedCount
                                        << " seeds, first piece " << pieces.front());
        const std::span<const uint8_t> used(seeds, seedCount);
        std::vector<uint8_t> whole = original;
        const uint8_t wholeSum = ScrambleBytes(kernel, whole.data(), kLength, used, false);
        std::vector<uint8_t> bytes = original;
        std::array<uint32_t, 3> states{};
        for (size_t k = 0; k < seedCount; ++k) states[k] = ScrambleStream(seeds[k]).State();
        uint32_t sum = 0;
        size_t at = 0;
        for (size_t piece = 0; at < kLength; ++piece) {
          const size_t length = std::min(pieces[std::min(piece, pieces.size() - 1)], kLength - at);
          sum += ScrambleBytesFrom(kernel, bytes.data() + at, length, std::span<uint32_t>(states.data(), seedCount),
                                   false);
          at += length;
        }
        ASSERT_EQ(bytes, whole);
        ASSERT_EQ(static_cast<uint8_t>(sum), wholeSum);
      }
  }
}

// A range cut into chunks, each scrambled from its own start states, in
// any order, gives the bytes and the sum of one pass over the whole: for
// every kernel, lengths around the chunk boundaries, one to three seeds and
// all seeds 0 (no pass, the bytes summed), both ways of summing.
TEST(DataScramble, ChunksInAnyOrderGiveWhatOnePassGives) {
  constexpr size_t kChunk = SCRAMBLE_CHUNK_LENGTH;
  struct Seeds {
    std::array<uint8_t, 3> seeds;
    size_t count;
  };
  const std::vector<Seeds> seedCases = {{{0x21, 0, 0}, 1}, {{0x21, 0x5A, 0}, 2}, {{0x21, 0, 0x9C}, 3}, {{0, 0, 0}, 3}};
  for (const ScrambleKernel kernel :
       {ScrambleKernel::Plain, ScrambleKernel::Sse2, ScrambleKernel::Avx2, ScrambleKernel::Matrix}) {
    if (!CpuRunsScrambleKernel(kernel)) continue;
    for (const size_t length : {size_t{0}, size_t{1}, kChunk - 1, kChunk, kChunk + 1, 2 * kChunk + 7})
      for (const Seeds& seeds : seedCases)
        for (const bool before : {true, false}) {
          SCOPED_TRACE(testing::Message() << "kernel " << static_cast<int>(kernel) << ", " << length << " bytes, "
                                          << seeds.count << " seeds, sum before " << before);
          const std::span<const uint8_t> used(seeds.seeds.data(), seeds.count);
          const std::vector<uint8_t> original = Counting(length);
          std::vector<uint8_t> whole = original;
          const uint8_t wholeSum = ScrambleAndSum(whole, 0, static_cast<int64_t>(length), used, before);
          std::vector<uint8_t> bytes = original;
          const ChunkedScramble chunks(used, before, length, kernel);
          ASSERT_EQ(chunks.ChunkCount(), (length + kChunk - 1) / kChunk);
          uint32_t sum = 0;
          for (size_t chunk = chunks.ChunkCount(); chunk-- > 0;)
            sum += chunks.ScrambleChunk(chunk, bytes.data() + ChunkedScramble::ChunkStart(chunk));
          ASSERT_EQ(bytes, whole);
          ASSERT_EQ(static_cast<uint8_t>(sum), wholeSum);
        }
  }
}

TEST(DataScramble, ScrambleAndSumGivesThePlainBodysSumBothWays) {
  const std::vector<uint8_t> original = Counting(70'000);
  const uint8_t seeds[3] = {9, 8, 7};
  std::vector<uint8_t> bytes = original;
  const uint8_t stored = ScrambleAndSum(bytes, 20, 70'000, seeds, true);
  EXPECT_EQ(stored, DataByteSum(original, 20, 70'000));
  EXPECT_EQ(ScrambleAndSum(bytes, 20, 70'000, seeds, false), stored);
  EXPECT_EQ(bytes, original);
  const uint8_t zeros[3] = {0, 0, 0};
  EXPECT_EQ(ScrambleAndSum(bytes, 20, 70'000, zeros, false), stored) << "no passes, the range's own sum";
  EXPECT_EQ(bytes, original);
}

TEST(DataScramble, StoreThenUndoThenVerifyGivesTheBytesBack) {
  const std::vector<uint8_t> original = Counting(300);
  std::vector<uint8_t> bytes = original;
  const uint8_t seeds[3] = {17, 0, 200};
  ApplyDataScramble(bytes, 10, 300, seeds, CHECK_STORE, 2, "x");
  EXPECT_NE(std::vector<uint8_t>(bytes.begin() + 10, bytes.end()),
            std::vector<uint8_t>(original.begin() + 10, original.end()));
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 2),
            std::vector<uint8_t>(original.begin(), original.begin() + 2))
      << "the header stays as it is";
  ApplyDataScramble(bytes, 10, 300, seeds, CHECK_NONE, -1, "x");
  ApplyDataScramble(bytes, 10, 300, {}, CHECK_VERIFY, 2, "x");  // returns: the check holds
  bytes[2] = original[2];
  EXPECT_EQ(bytes, original);
}

TEST(DataScramble, AllSeedsZeroNeitherScramblesNorChecks) {
  std::vector<uint8_t> bytes = Counting(40);
  const std::vector<uint8_t> original = bytes;
  const uint8_t zeros[3] = {0, 0, 0};
  ApplyDataScramble(bytes, 10, 40, zeros, CHECK_STORE, 2, "x");
  EXPECT_EQ(bytes, original);
}

TEST(DataScramble, SumWrapsAndCoversOnlyTheRange) {
  const std::vector<uint8_t> bytes = {9, 9, 200, 100, 1, 9};
  EXPECT_EQ(DataByteSum(bytes, 2, 5), uint8_t(45));  // 301 mod 256
  EXPECT_EQ(DataByteSum(bytes, 4, 4), 0);
  EXPECT_EQ(DataByteSum(bytes, 5, 2), 0);
  EXPECT_EQ(DataByteSum(bytes, -3, 100), uint8_t(9 + 9 + 200 + 100 + 1 + 9));
}

TEST(DataScramble, RangeBeyondTheBufferIsCut) {
  std::vector<uint8_t> bytes = Counting(16);
  const uint8_t seeds[3] = {1, 2, 3};
  ApplyDataScramble(bytes, 4, 1'000'000, seeds, CHECK_STORE, 1'000, "x");
  ApplyDataScramble(bytes, 4, 1'000'000, seeds, CHECK_NONE, -1, "x");
  EXPECT_EQ(bytes, Counting(16));
}

class BrokenFileTest : public DataGameTest {};

TEST_F(BrokenFileTest, FailedCheckRenamesAndExitsWithCodeOne) {
  const std::vector<uint8_t> body = {1, 2, 3, 4};
  const std::string path = Put("Data/BasicData/x.dat", body);
  std::vector<uint8_t> bytes = {0, 0, 99, 5, 6};
  try {
    ApplyDataScramble(bytes, 3, 5, {}, CHECK_VERIFY, 2, path);
    FAIL() << "a failed check must end the program";
  } catch (const ProgramExited& exited) {
    EXPECT_EQ(exited.code, 1);
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(std::filesystem::exists(path + ".broken"));
  ASSERT_EQ(Boxes().size(), 1u) << "the error box reports the damage";
  EXPECT_NE(Boxes()[0].text.find("x.dat"), std::string::npos);
}

// Start-up, a return to the title and the end of the run: stages where the
// error reporter shows nothing. A damaged file must still be reported, in a
// box and in the error log, before it is renamed and the program ends.
class StageHost final : public ErrorReportHost {
 public:
  StageHost(int32_t scene, bool reset) : scene_(scene), reset_(reset) {}
  bool ResetInProgress() override { return reset_; }
  int32_t SceneNumber() override { return scene_; }

 private:
  int32_t scene_;
  bool reset_;
};

struct Stage {
  const char* name;
  int32_t scene;
  bool reset;
};

void PrintTo(const Stage& stage, std::ostream* out) { *out << stage.name; }

class BrokenFileAtEveryStage : public DataGameTest, public testing::WithParamInterface<Stage> {
 protected:
  void TearDown() override {
    InstallErrorReportHost(nullptr);
    DataGameTest::TearDown();
  }
};

TEST_P(BrokenFileAtEveryStage, IsReportedInABoxAndTheLogBeforeTheRename) {
  InstallErrorReportHost(std::make_unique<StageHost>(GetParam().scene, GetParam().reset));
  const std::vector<uint8_t> body = {1, 2, 3, 4};
  const std::string path = Put("Data/BasicData/CommonEvent.dat", body);
  std::vector<uint8_t> bytes = {0, 0, 99, 5, 6};
  EXPECT_THROW(ApplyDataScramble(bytes, 3, 5, {}, CHECK_VERIFY, 2, path), ProgramExited);
  EXPECT_TRUE(std::filesystem::exists(path + ".broken"));
  ASSERT_EQ(Boxes().size(), 1u) << "the damage must reach the player";
  EXPECT_NE(Boxes()[0].text.find("Data/BasicData/CommonEvent.dat"), std::string::npos) << Boxes()[0].text;
  const std::string log = game_.Read(std::string(ERROR_LOG_FILE_NAME));
  EXPECT_NE(log.find("Data/BasicData/CommonEvent.dat"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Stages, BrokenFileAtEveryStage,
                         testing::Values(Stage{"StartUp", 0, false}, Stage{"ReturnToTitle", 1, true},
                                         Stage{"Quitting", -1, false}, Stage{"RunningGame", 1, false}),
                         [](const testing::TestParamInfo<Stage>& info) { return std::string(info.param.name); });

TEST_F(BrokenFileTest, TakenNamesGetOneMoreXEach) {
  const std::vector<uint8_t> body = {1};
  const std::string path = Put("a.dat", body);
  Put("a.dat.broken", body);
  Put("a.dat.brokenx", body);
  EXPECT_THROW(HandleBrokenFile(path), ProgramExited);
  EXPECT_TRUE(std::filesystem::exists(path + ".brokenxx"));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(BrokenFileTest, GivesUpWhenEveryNameIsTaken) {
  const std::vector<uint8_t> body = {1};
  const std::string path = Put("a.dat", body);
  std::string taken = "a.dat.broken";
  for (int i = 0; i < BROKEN_RENAME_TRIES; ++i, taken += "x") Put(taken, body);
  EXPECT_THROW(HandleBrokenFile(path), ProgramExited);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_FALSE(std::filesystem::exists(path + ".broken" + std::string(BROKEN_RENAME_TRIES, 'x')));
}

// Without the game's files open, the file is renamed where the game folder
// is held, never at the folder's path: with the folder moved away and
// another put at its old path, holding a file of that name, only the game's
// own file is renamed.
TEST_F(BrokenFileTest, WithoutTheGamesFilesTheHeldFolderIsTheOneRenamedIn) {
  namespace fs = std::filesystem;
  const std::vector<uint8_t> body = {1};
  const std::string path = Put("Data/a.dat", body);
  const fs::path game = game_.path();
  const fs::path moved = game.string() + "_moved";
  ASSERT_TRUE(platform::HoldGameFolder(game));
  fs::rename(game, moved);
  struct PutBack {
    fs::path game, moved;
    std::unique_ptr<platform::Kit> kit = platform::RemoveKit();
    ~PutBack() {
      platform::InstallKit(std::move(kit));
      platform::LetGoGameFolder();
      fs::remove_all(game);
      fs::rename(moved, game);
    }
  } putBack{game, moved};
  testing_support::TempFolder other;
  other.Write("Data/a.dat", "another folder's");
  fs::create_directory_symlink(other.path(), game);

  EXPECT_THROW(HandleBrokenFile(path), ProgramExited);
  EXPECT_TRUE(fs::is_regular_file(moved / "Data/a.dat.broken"));
  EXPECT_EQ(other.Read("Data/a.dat"), "another folder's");
  EXPECT_FALSE(fs::exists(other.path() / "Data/a.dat.broken"));
}

TEST_F(BrokenFileTest, FileNotOnDiskStillEndsTheProgram) {
  std::vector<uint8_t> bytes = {0, 0, 1, 5};
  EXPECT_THROW(ApplyDataScramble(bytes, 3, 4, {}, CHECK_VERIFY, 2, "Data/inside_an_archive.dat"), ProgramExited);
}

}  // namespace
