// A streamed music packed compressed in an archive is opened through the
// decode the archive keeps for the file, whatever its size, never read whole
// out of the archive; of such files only a short one, or one whose decode
// has no room on disk to keep what it decoded (within the largest sound
// file), is then held in memory. The rest are read where they lie.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/files/archive_source.h"
#include "platform/files/file_stream.h"
#include "platform/files/game_files.h"
#include "platform/handles/handle_registry.h"
#include "platform/sound/sound_file_open.h"
#include "temp_folder.h"

namespace platform {
namespace {

// Byte i of a packed file.
uint8_t ByteAt(int64_t i) { return static_cast<uint8_t>(i * 7 + 3); }

// The decode of a packed file as it is read, which finds room on disk to
// keep what it decoded or not.
class KeptDecode final : public ByteSource {
 public:
  KeptDecode(int64_t size, bool roomOnDisk) : size_(size), roomOnDisk_(roomOnDisk) {}
  int64_t ReadAt(int64_t offset, void* buffer, int64_t bytes) const override {
    auto* out = static_cast<uint8_t*>(buffer);
    const int64_t count = std::min(bytes, size_ - offset);
    for (int64_t i = 0; i < std::min<int64_t>(count, 16); ++i) out[i] = ByteAt(offset + i);
    if (count > 16) std::memset(out + 16, 0, static_cast<size_t>(count - 16));
    return count;
  }
  bool DecodesAgainBehind() const override { return !roomOnDisk_; }

 private:
  int64_t size_;
  bool roomOnDisk_;
};

// An archive standing for the folder BGM that holds one compressed file,
// m.ogg, of `size` bytes; it counts how the file is read out of it.
class OneCompressedFile final : public ArchiveSource {
 public:
  OneCompressedFile(int64_t size, bool roomOnDisk, int& wholeReads, int& decodesOpened)
      : size_(size), roomOnDisk_(roomOnDisk), wholeReads_(wholeReads), decodesOpened_(decodesOpened) {}

  std::optional<int64_t> FileSize(std::string_view relative) override {
    return Is(relative) ? std::optional<int64_t>(size_) : std::nullopt;
  }
  std::optional<std::vector<uint8_t>> ReadFile(std::string_view relative) override {
    if (!Is(relative)) return std::nullopt;
    ++wholeReads_;
    std::vector<uint8_t> bytes(static_cast<size_t>(size_));
    KeptDecode(size_, true).ReadAt(0, bytes.data(), size_);
    return bytes;
  }
  std::unique_ptr<FileStream> OpenDecoded(std::string_view relative) override {
    if (!Is(relative)) return nullptr;
    if (memoryShort) throw std::bad_alloc();
    ++decodesOpened_;
    return FileStream::FromSource(std::make_unique<KeptDecode>(size_, roomOnDisk_), size_);
  }
  std::optional<uint64_t> FileNumber(std::string_view relative) override {
    return Is(relative) ? std::optional<uint64_t>(0) : std::nullopt;
  }
  bool FolderExists(std::string_view relative) override { return relative.empty(); }

  bool memoryShort = false;  // the decode cannot start for want of memory
  std::vector<FolderEntry> List(std::string_view relativeFolder) override {
    if (!relativeFolder.empty()) return {};
    return {FolderEntry{"m.ogg", false, size_}};
  }

 private:
  static bool Is(std::string_view relative) { return relative == "m.ogg"; }
  int64_t size_;
  bool roomOnDisk_;
  int& wholeReads_;
  int& decodesOpened_;
};

struct PackedMusicRow {
  const char* name;
  int64_t size;
  bool roomOnDisk;
  bool held;  // in memory after the open, else read where it lies
};

void PrintTo(const PackedMusicRow& row, std::ostream* out) { *out << row.name; }

constexpr int64_t kHeldForStreaming = kLargestSoundFileHeldForStreaming;
constexpr auto kLargest = static_cast<int64_t>(SoundMixer::kLargestSoundFile);

const PackedMusicRow kPackedMusicRows[] = {
    {"Short", 4096, true, true},
    {"AsLongAsAShortOneMayBe", kHeldForStreaming, true, true},
    {"LongerWithRoomOnDisk", kHeldForStreaming + 1, true, false},
    {"LongerWithNoRoomOnDisk", kHeldForStreaming + 1, false, true},
    {"TooLongToHoldWithNoRoomOnDisk", kLargest + 1, false, false},
};

class PackedMusic : public ::testing::TestWithParam<PackedMusicRow> {
 protected:
  PackedMusic() {
    folder_.Write("game/BGM.tesk", "archive");
    files_ = std::make_unique<GameFiles>(folder_.path() / "game", handles_);
    const PackedMusicRow row = GetParam();
    files_->SetArchiveReading(
        [this, row](const std::filesystem::path&, OwnedDescriptor, const std::string&,
                    std::string&) -> std::unique_ptr<ArchiveSource> {
          auto archive = std::make_unique<OneCompressedFile>(row.size, row.roomOnDisk, wholeReads_, decodesOpened_);
          archive->memoryShort = memoryShort_;
          return archive;
        },
        ".tesk", "key", true);
  }

  testing_support::TempFolder folder_;
  HandleRegistry handles_;
  std::unique_ptr<GameFiles> files_;
  int wholeReads_ = 0;
  int decodesOpened_ = 0;
  bool memoryShort_ = false;
};

TEST_P(PackedMusic, OpensThroughTheKeptDecodeAndIsHeldOnlyWhenShortOrWithNoRoomOnDisk) {
  const PackedMusicRow& row = GetParam();
  std::optional<FileIdentity> opened;
  const SoundFile file = OpenSoundFile(*files_, "BGM/m.ogg", SoundStorage::Streamed, &opened);
  ASSERT_TRUE(file) << files_->LastError();
  EXPECT_EQ(decodesOpened_, 1) << "opened through the decode the archive keeps";
  EXPECT_EQ(wholeReads_, 0) << "read whole out of the archive";
  EXPECT_EQ(file->Size(), row.size);
  EXPECT_EQ(file->InMemory(), row.held);
  EXPECT_EQ(file->ReadFromSource(), !row.held);
  EXPECT_TRUE(opened.has_value());
  EXPECT_EQ(file->Identity(), opened) << "held or not, still the file it was read from";
  uint8_t head[16];
  ASSERT_EQ(file->ReadAt(0, head, sizeof head), 16);
  for (int i = 0; i < 16; ++i) ASSERT_EQ(head[i], ByteAt(i)) << "byte " << i;
}

// A decode that cannot start for want of memory is no unreadable archive:
// the open is refused by the want (its std::bad_alloc reaches the work that
// loads the sound, which says memory ran short), and nothing is read whole
// in its place.
TEST_P(PackedMusic, WhoseDecodeFindsNoMemoryIsRefusedForWantOfIt) {
  memoryShort_ = true;
  EXPECT_THROW(OpenSoundFile(*files_, "BGM/m.ogg", SoundStorage::Streamed), std::bad_alloc);
  EXPECT_EQ(wholeReads_, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PackedMusic, ::testing::ValuesIn(kPackedMusicRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
