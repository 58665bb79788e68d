// The bounds on the decodes kept for the whole program: which idle ones are
// let go and when, and a stream that reads nothing for a while (a stopped
// music the sound cache keeps) giving its decode back. Each keeper here has
// its own clock, moved by the test, and bounds small enough for a test.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "archive_fixture.h"
#include "builder/lz_encoder.h"
#include "data/archive/decoded_entry_source.h"
#include "data/archive/kept_decodes.h"
#include "temp_folder.h"

namespace archive::test {
namespace {

constexpr size_t kFileBytes = 300'000;

// Files of an archive that the keeper decodes: each counts its decodes.
class KeptDecodesTest : public testing::Test {
 protected:
  KeptDecodesTest() {
    for (int file = 0; file < 12; ++file) {
      contents_.push_back(Compressible(kFileBytes) + std::to_string(file));
      runs_.push_back(builder::EncodeArchiveLz(Bytes(contents_.back())));
    }
    decodes_.assign(contents_.size(), 0);
  }

  KeptDecodes MakeKeeper(KeptDecodes::Bounds bounds) {
    return KeptDecodes([this] { return now_; }, bounds);
  }

  // A decode of `file`, kept on disk while the process keeps fewer files
  // than the bound.
  KeptDecodes::Make Maker(int file) {
    return [this, file](bool onDisk) -> std::shared_ptr<DecodedEntrySource> {
      const std::vector<uint8_t>& run = runs_[static_cast<size_t>(file)];
      StoredLayout layout;
      layout.lz = true;
      layout.storedLength = run.size();
      const uint64_t size = contents_[static_cast<size_t>(file)].size();
      auto source = std::make_shared<DecodedEntrySource>(
          [this, file, &run, layout, size](bool&) {
            ++decodes_[static_cast<size_t>(file)];
            const StoredRunReader read = [this, &run](uint64_t offset, std::span<uint8_t> out) {
              if (memoryShort_) throw std::bad_alloc();
              std::copy_n(run.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
              return true;
            };
            return PullStoredRun(read, layout, size);
          },
          size, onDisk ? spool_.path() : std::filesystem::path());
      return source->Start() ? source : nullptr;
    };
  }

  // A stream of `file` that has read it whole, so that its decode keeps it.
  std::unique_ptr<platform::ByteSource> OpenAndRead(KeptDecodes& keeper, int file) {
    auto reader = keeper.Open(1, file, Maker(file));
    EXPECT_TRUE(reader);
    if (reader) ExpectWhole(*reader, file);
    return reader;
  }

  void ExpectWhole(const platform::ByteSource& reader, int file) {
    const std::string& contents = contents_[static_cast<size_t>(file)];
    std::string read(contents.size(), '\0');
    ASSERT_EQ(reader.ReadAt(0, read.data(), static_cast<int64_t>(read.size())), static_cast<int64_t>(read.size()));
    EXPECT_TRUE(read == contents) << file;
  }

  int Decodes(int file) const { return decodes_[static_cast<size_t>(file)]; }

  testing_support::TempFolder spool_;
  int64_t now_ = 0;
  bool memoryShort_ = false;  // the decode's first stage gets no memory
  std::vector<std::string> contents_;
  std::vector<std::vector<uint8_t>> runs_;
  std::vector<int> decodes_;
};

// Idle decodes that hold more bytes together than the bound let the oldest
// go, though fewer are idle than the count kept; within the bound, a file
// opened again reads what its decode kept.
TEST_F(KeptDecodesTest, IdleBytesPastTheBoundLetTheOldestGoWhateverTheirCount) {
  KeptDecodes keeper = MakeKeeper({3, 2 * kFileBytes + 100, 100});
  OpenAndRead(keeper, 0);
  OpenAndRead(keeper, 1);
  EXPECT_EQ(keeper.Held(), 2u) << "two idle files within the bound are kept";
  OpenAndRead(keeper, 2);
  EXPECT_EQ(keeper.Held(), 2u) << "three idle files past the bytes bound";
  OpenAndRead(keeper, 1);
  OpenAndRead(keeper, 2);
  EXPECT_EQ(Decodes(1), 1);
  EXPECT_EQ(Decodes(2), 1);
  OpenAndRead(keeper, 0);
  EXPECT_EQ(Decodes(0), 2) << "the oldest was let go";
}

// A file on disk wanted past the bound on files lets go of the oldest idle
// decode on disk only: the other idle ones keep theirs.
TEST_F(KeptDecodesTest, AFileWantedPastTheBoundLetsGoOnlyTheOldestIdleOne) {
  const int before = DecodedEntrySource::KeptFiles();
  KeptDecodes keeper = MakeKeeper({10, uint64_t{1} << 40, before + 4});
  std::vector<std::unique_ptr<platform::ByteSource>> read;
  read.push_back(OpenAndRead(keeper, 0));
  OpenAndRead(keeper, 1);
  OpenAndRead(keeper, 2);
  OpenAndRead(keeper, 3);
  EXPECT_EQ(DecodedEntrySource::KeptFiles() - before, 4);
  read.push_back(OpenAndRead(keeper, 4));
  EXPECT_EQ(DecodedEntrySource::KeptFiles() - before, 4);
  EXPECT_EQ(keeper.Held(), 4u) << "one idle decode let go, not every one";
  for (const int kept : {2, 3}) {
    OpenAndRead(keeper, kept);
    EXPECT_EQ(Decodes(kept), 1) << kept;
  }
  OpenAndRead(keeper, 1);
  EXPECT_EQ(Decodes(1), 2) << "the oldest idle one on disk went";
  EXPECT_EQ(Decodes(0), 1) << "a read one is never let go";
}

// A stream that keeps its decode but reads nothing for the quiet time (a
// music stopped and kept by the sound cache) gives it back at the next
// open: its decode then counts among the idle ones, and past their bound
// it is let go with its file on disk. The stream still reads right, from a
// new decode; one that has read lately keeps its own.
TEST_F(KeptDecodesTest, AStoppedStreamsDecodeIsLetGoPastTheBound) {
  const int before = DecodedEntrySource::KeptFiles();
  KeptDecodes keeper = MakeKeeper({3, kFileBytes / 2, 100});
  const auto stopped = OpenAndRead(keeper, 0);
  const auto playing = OpenAndRead(keeper, 1);
  now_ += KeptDecodes::kQuietMs - 1;
  ExpectWhole(*playing, 1);
  now_ += 1;
  const auto started = OpenAndRead(keeper, 2);
  EXPECT_EQ(keeper.Held(), 2u) << "the stopped stream's decode was let go";
  EXPECT_EQ(DecodedEntrySource::KeptFiles() - before, 2) << "and its file with it";
  ExpectWhole(*stopped, 0);
  EXPECT_EQ(Decodes(0), 2) << "read again, it decodes anew";
  ExpectWhole(*playing, 1);
  EXPECT_EQ(Decodes(1), 1);
}

// A stream that gave its decode back and reads again while the decode is
// still kept takes it again: nothing is decoded anew.
TEST_F(KeptDecodesTest, AStreamThatReadsAgainTakesItsKeptDecodeBack) {
  KeptDecodes keeper = MakeKeeper({3, uint64_t{1} << 40, 100});
  const auto stopped = OpenAndRead(keeper, 0);
  now_ += KeptDecodes::kQuietMs;
  OpenAndRead(keeper, 1);
  EXPECT_EQ(keeper.Idle(), 2u);
  ExpectWhole(*stopped, 0);
  EXPECT_EQ(Decodes(0), 1);
  EXPECT_EQ(keeper.Idle(), 1u) << "taken again";
}

// A decode that cannot start for want of memory is no damaged file: the
// open is refused by the want (its std::bad_alloc reaches the work that
// opened the file, which reports it as such), the keeper holds nothing of
// it, and the file opens and reads whole once memory is there. A stream
// whose decode was let go, and cannot start again for want of memory, fails
// that read and reads whole at the next.
TEST_F(KeptDecodesTest, ADecodeThatCannotStartForWantOfMemoryIsRefusedForIt) {
  KeptDecodes keeper = MakeKeeper({0, uint64_t{1} << 40, 100});
  memoryShort_ = true;
  EXPECT_THROW(keeper.Open(1, 0, Maker(0)), std::bad_alloc);
  EXPECT_EQ(keeper.Held(), 0u);
  memoryShort_ = false;
  const auto stopped = OpenAndRead(keeper, 0);
  now_ += KeptDecodes::kQuietMs;
  const auto playing = OpenAndRead(keeper, 1);
  EXPECT_EQ(keeper.Held(), 1u) << "the stopped stream's decode was let go";
  memoryShort_ = true;
  char byte = 0;
  EXPECT_EQ(stopped->ReadAt(0, &byte, 1), -1);
  memoryShort_ = false;
  ExpectWhole(*stopped, 0);
}

}  // namespace
}  // namespace archive::test
