// Damaged and hostile archives: each field pointed outside its table or the
// file must end in a clear failure, never a read out of bounds (run these
// under the sanitizers).
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "archive_fixture.h"
#include "data/archive/byte_order.h"

namespace archive::test {
namespace {

// An archive whose table is neither keyed nor compressed, so its fields can
// be changed in place. File table: root, "a.txt", "Sub"; then "b.txt".
// Directory records: the root at 0, "Sub" at 32. The name table starts with
// the root's empty name (12 bytes), then "a.txt".
class PlainArchive {
 public:
  PlainArchive() {
    builder::ArchiveWriter writer;
    writer.AddFile("a.txt", Bytes("hello"));
    writer.AddFile("Sub/b.txt", Bytes("world"));
    builder::ArchiveWriteOptions options = TestOptions();
    options.keyed = false;
    options.compressTable = false;
    options.lz = false;
    bytes = writer.Build(options);
    tableStart = LoadLittleEndian(bytes.data() + 16, 8);
    fileTable = tableStart + LoadLittleEndian(bytes.data() + 24, 8);
    directoryTable = tableStart + LoadLittleEndian(bytes.data() + 32, 8);
  }
  void Set(uint64_t offset, uint64_t value, int width) { StoreLittleEndian(bytes.data() + offset, value, width); }
  uint64_t Entry(int index, int field) const { return fileTable + static_cast<uint64_t>(index) * 72 + field; }
  uint64_t Record(int index, int field) const { return directoryTable + static_cast<uint64_t>(index) * 32 + field; }

  std::vector<uint8_t> bytes;
  uint64_t tableStart = 0;
  uint64_t fileTable = 0;
  uint64_t directoryTable = 0;
};

enum class Outcome { OpenFails, ReadFails };

struct DamageCase {
  const char* name;
  std::function<void(PlainArchive&)> damage;
  Outcome outcome;
};

class DamagedArchives : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedArchives, FailClearly) {
  PlainArchive archive;
  GetParam().damage(archive);
  std::string error;
  const auto opened = OpenInMemory(archive.bytes, "", error);
  if (GetParam().outcome == Outcome::OpenFails) {
    EXPECT_FALSE(opened);
    EXPECT_FALSE(error.empty());
    return;
  }
  ASSERT_TRUE(opened) << error;
  EXPECT_FALSE(opened->ReadFile("a.txt").has_value());
  EXPECT_EQ(Text(*opened->ReadFile("Sub/b.txt")), "world");  // the rest stays readable
}

constexpr uint64_t kHuge = 0x7FFFFFFFFFFFFFF0ull;

INSTANTIATE_TEST_SUITE_P(
    Fields, DamagedArchives,
    testing::Values(
        DamageCase{"HeaderCutShort", [](PlainArchive& a) { a.bytes.resize(40); }, Outcome::OpenFails},
        DamageCase{"OlderVersion", [](PlainArchive& a) { a.Set(2, 7, 2); }, Outcome::OpenFails},
        DamageCase{"NoSignature", [](PlainArchive& a) { a.Set(0, 0x4B50, 2); }, Outcome::OpenFails},
        DamageCase{"TableStartBeyondTheFile", [](PlainArchive& a) { a.Set(16, kHuge, 8); }, Outcome::OpenFails},
        DamageCase{"TableSizeBeyondTheFile", [](PlainArchive& a) { a.Set(4, 0xFFFFFFF0u, 4); }, Outcome::OpenFails},
        DamageCase{"FileTableOffsetBeyondTheTable", [](PlainArchive& a) { a.Set(24, kHuge, 8); }, Outcome::OpenFails},
        DamageCase{"DirectoryTableOffsetBeyondTheTable", [](PlainArchive& a) { a.Set(32, kHuge, 8); },
                   Outcome::OpenFails},
        DamageCase{"EntryCountBeyondTheTable", [](PlainArchive& a) { a.Set(a.Record(0, 16), kHuge, 8); },
                   Outcome::OpenFails},
        DamageCase{"CountTimesSizeWraps", [](PlainArchive& a) { a.Set(a.Record(0, 16), 0x0400000000000000ull, 8); },
                   Outcome::OpenFails},
        DamageCase{"FirstEntryBeyondTheTable", [](PlainArchive& a) { a.Set(a.Record(0, 24), kHuge, 8); },
                   Outcome::OpenFails},
        DamageCase{"NameAddressBeyondTheTable", [](PlainArchive& a) { a.Set(a.Entry(1, 0), kHuge, 8); },
                   Outcome::OpenFails},
        DamageCase{"NameLengthBeyondTheTable", [](PlainArchive& a) { a.Set(a.tableStart + 12, 0xFFFF, 2); },
                   Outcome::OpenFails},
        DamageCase{"FolderRecordBeyondTheTable", [](PlainArchive& a) { a.Set(a.Entry(2, 40), kHuge, 8); },
                   Outcome::OpenFails},
        DamageCase{"FolderLoopsBackToTheRoot", [](PlainArchive& a) { a.Set(a.Entry(2, 40), 0, 8); },
                   Outcome::OpenFails},
        DamageCase{"EntriesClaimedTwice", [](PlainArchive& a) { a.Set(a.Record(1, 24), 72, 8); }, Outcome::OpenFails},
        DamageCase{"DataAddressBeyondTheFile", [](PlainArchive& a) { a.Set(a.Entry(1, 40), kHuge, 8); },
                   Outcome::ReadFails},
        DamageCase{"SizeBeyondTheFile", [](PlainArchive& a) { a.Set(a.Entry(1, 48), kHuge, 8); }, Outcome::ReadFails},
        DamageCase{"LzSizeBeyondTheFile", [](PlainArchive& a) { a.Set(a.Entry(1, 56), kHuge, 8); }, Outcome::ReadFails},
        DamageCase{"LzStreamThatIsNone", [](PlainArchive& a) { a.Set(a.Entry(1, 56), 5, 8); }, Outcome::ReadFails},
        DamageCase{"HuffmanBlockThatIsNone", [](PlainArchive& a) { a.Set(a.Entry(1, 64), 5, 8); }, Outcome::ReadFails},
        DamageCase{"PartialHuffmanMiddleBeyondTheFile",
                   [](PlainArchive& a) {
                     a.Set(48, 0, 1);  // extent 0: everything but the block is middle
                     a.Set(a.Entry(1, 48), kHuge, 8);
                     a.Set(a.Entry(1, 64), 3, 8);
                   },
                   Outcome::ReadFails}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// The header table is bounded at 64 MiB: a table of exactly that size (its
// bytes all there, padded after the directory table) opens; one byte more is
// refused by its size alone.
TEST(HostileArchives, AHeaderTableOfTheLargestSizeOpensAndOneByteMoreIsRefused) {
  constexpr uint64_t kLargest = 64 * 1024 * 1024;
  for (const uint64_t size : {kLargest, kLargest + 1}) {
    PlainArchive archive;
    archive.bytes.resize(archive.tableStart + size);
    archive.Set(4, size, 4);
    std::string error;
    const auto opened = OpenInMemory(std::move(archive.bytes), "", error);
    if (size == kLargest) {
      ASSERT_TRUE(opened) << error;
      EXPECT_EQ(Text(*opened->ReadFile("Sub/b.txt")), "world");
    } else {
      EXPECT_FALSE(opened);
      EXPECT_NE(error.find(std::to_string(size)), std::string::npos) << error;
    }
  }
}

TEST(HostileArchives, EntriesNamedToLeaveTheFolderAreLeftOut) {
  builder::ArchiveWriter writer;
  writer.AddFile("xx", Bytes("escape"));
  writer.AddFile("ok.txt", Bytes("fine"));
  builder::ArchiveWriteOptions options = TestOptions();
  options.keyed = false;
  options.compressTable = false;
  auto bytes = writer.Build(options);
  // Rename "xx" to ".." in both copies of its name.
  const std::string table(bytes.begin() + static_cast<std::ptrdiff_t>(LoadLittleEndian(bytes.data() + 16, 8)),
                          bytes.end());
  const size_t upper = table.find("XX");
  const size_t written = table.find("xx");
  ASSERT_NE(upper, std::string::npos);
  ASSERT_NE(written, std::string::npos);
  const size_t tableStart = bytes.size() - table.size();
  for (const size_t at : {upper, written}) bytes[tableStart + at] = bytes[tableStart + at + 1] = '.';
  std::string error;
  const auto archive = OpenInMemory(bytes, "", error);
  ASSERT_TRUE(archive) << error;
  const auto listing = archive->List("");
  ASSERT_EQ(listing.size(), 1u);
  EXPECT_EQ(listing[0].name, "ok.txt");
  EXPECT_FALSE(archive->FileSize("..").has_value());
}

// Every cut of an archive is refused at opening (its table runs to the end of
// the file), with a reason. Flipped bytes are refused or read safely: what
// opens answers consistently (a file read whole has the size it is listed
// with), and the flips reach both outcomes. Under the sanitizers, no read
// strays out of bounds either.
TEST(HostileArchives, CutAndFlippedArchivesNeverReadOutOfBounds) {
  builder::ArchiveWriter writer = SmallGame();
  builder::ArchiveWriteOptions options = TestOptions();
  options.huffman = true;
  const auto whole = writer.Build(options);
  const char* const paths[] = {"BasicData/Vizu.dat", "Map/Town.mps", "Map/Field.mps", "Picture/Title.png", "Empty.txt"};
  int opened = 0, refused = 0, filesRead = 0;
  const auto readEverything = [&](const std::vector<uint8_t>& bytes) {
    std::string error;
    const auto archive = OpenInMemory(bytes, "Key Text", error);
    if (!archive) {
      EXPECT_FALSE(error.empty()) << "an archive of " << bytes.size() << " bytes was refused without a reason";
      ++refused;
      return;
    }
    ++opened;
    for (const char* path : paths) {
      const auto contents = archive->ReadFile(path);
      if (!contents) continue;
      ++filesRead;
      const auto size = archive->FileSize(path);
      ASSERT_TRUE(size.has_value()) << path << " reads but has no size";
      EXPECT_EQ(static_cast<int64_t>(contents->size()), *size) << path;
    }
    (void)archive->List("Map");
  };
  for (size_t length = 0; length < whole.size(); length += 7) {
    const int refusedBefore = refused;
    readEverything(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
    EXPECT_EQ(refused, refusedBefore + 1) << "the archive cut to " << length << " of " << whole.size()
                                          << " bytes was opened";
  }
  opened = refused = filesRead = 0;
  std::mt19937 random(2024);
  for (int round = 0; round < 400; ++round) {
    auto bytes = whole;
    for (int flips = 1 + static_cast<int>(random() % 4); flips > 0; --flips) {
      bytes[random() % bytes.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    }
    readEverything(bytes);
  }
  EXPECT_GT(opened, 0) << "no flipped archive opened: the reads were never tried";
  EXPECT_GT(filesRead, 0);
  EXPECT_GT(refused, 0) << "no flip was ever noticed";
}

}  // namespace
}  // namespace archive::test
