// Archives written by our writer and read back: every stored form, keys,
// look-ups without regard to case, listings.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <span>

#include "archive_fixture.h"
#include "builder/huffman_encoder.h"
#include "data/archive/archive_key.h"
#include "data/archive/byte_order.h"
#include "data/archive/kept_decodes.h"
#include "data/archive/lz_decoder.h"
#include "platform/files/file_stream.h"

namespace archive::test {
namespace {

struct FormCase {
  const char* name;
  bool keyed;
  bool compressTable;
  bool lz;
  bool huffman;
  uint8_t huffmanExtent;
};

class EveryStoredForm : public testing::TestWithParam<FormCase> {
 protected:
  std::unique_ptr<ArchiveHandle> Built() {
    builder::ArchiveWriteOptions options = TestOptions();
    options.keyed = GetParam().keyed;
    options.compressTable = GetParam().compressTable;
    options.lz = GetParam().lz;
    options.huffman = GetParam().huffman;
    options.huffmanExtent = GetParam().huffmanExtent;
    std::string error;
    auto archive = OpenInMemory(SmallGame().Build(options), "Key Text", error);
    EXPECT_TRUE(archive) << error;
    return archive;
  }
};

TEST_P(EveryStoredForm, FilesComeBackByAnyCase) {
  const auto archive = Built();
  ASSERT_TRUE(archive);
  EXPECT_EQ(Text(*archive->ReadFile("basicdata/VIZU.DAT")), "basic settings");
  EXPECT_EQ(Text(*archive->ReadFile("Map\\town.mps")), Compressible(5000));
  EXPECT_EQ(Text(*archive->ReadFile("map/field.MPS")), std::string(100, 'f'));
  EXPECT_EQ(Text(*archive->ReadFile("Picture/Title.png")), "png bytes");
  EXPECT_EQ(archive->ReadFile("empty.txt")->size(), 0u);
  EXPECT_EQ(archive->FileSize("MAP/TOWN.MPS"), 5000);
}

TEST_P(EveryStoredForm, FoldersAndListings) {
  const auto archive = Built();
  ASSERT_TRUE(archive);
  EXPECT_TRUE(archive->FolderExists(""));
  EXPECT_TRUE(archive->FolderExists("sound/unused"));
  EXPECT_FALSE(archive->FolderExists("Map/Town.mps"));
  EXPECT_FALSE(archive->FileSize("Map").has_value());
  const auto listing = archive->List("map");
  ASSERT_EQ(listing.size(), 2u);
  EXPECT_EQ(listing[0].name, "Field.mps");
  EXPECT_EQ(listing[0].size, 100);
  EXPECT_EQ(listing[1].name, "Town.mps");
  const auto root = archive->List("");
  ASSERT_EQ(root.size(), 5u);
  EXPECT_EQ(root[0].name, "BasicData");
  EXPECT_TRUE(root[0].isFolder);
}

INSTANTIATE_TEST_SUITE_P(Forms, EveryStoredForm,
                         testing::Values(FormCase{"Plain", true, true, false, false, 255},
                                         FormCase{"Lz", true, true, true, false, 255},
                                         FormCase{"HuffmanWhole", true, true, false, true, 255},
                                         FormCase{"LzAndHuffman", true, true, true, true, 255},
                                         FormCase{"PartialHuffman", true, true, false, true, 1},
                                         FormCase{"LzAndPartialHuffman", true, true, true, true, 1},
                                         FormCase{"NotKeyed", false, true, true, false, 255},
                                         FormCase{"TableNotCompressed", true, false, true, true, 255}),
                         [](const testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

TEST(ArchiveLayout, PartialHuffmanCodesOneKiBAtEachEndAndStoresTheMiddle) {
  builder::ArchiveWriter writer;
  writer.AddFile("a.txt", Bytes(Compressible(5000)));
  builder::ArchiveWriteOptions options = TestOptions();
  options.lz = false;
  options.huffman = true;
  options.huffmanExtent = 1;
  std::string error;
  const auto archive = OpenInMemory(writer.Build(options), "Key Text", error);
  ASSERT_TRUE(archive) << error;
  const ArchiveFileEntry& entry = archive->Index().Entry(archive->Index().Find("a.txt"));
  const auto layout = LayoutOf(entry, 1);
  ASSERT_TRUE(layout.has_value());
  EXPECT_TRUE(layout->partial);
  EXPECT_EQ(layout->huffmanEdge, 1024u);
  EXPECT_EQ(layout->storedLength, entry.huffmanSize + 2952);
}

// A run read piece by piece gives exactly the size its entry lists: a run
// that ends before it, or goes on past it, is refused.
TEST(ArchiveLayout, ARunOfAnotherLengthThanItsSizeIsRefusedReadPieceByPiece) {
  const std::string run = "stored bytes";
  const struct {
    uint64_t storedLength;
    uint64_t size;
    bool read;
  } cases[] = {
      {run.size(), run.size(), true}, {run.size() - 1, run.size(), false}, {run.size(), run.size() - 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.storedLength);
    StoredLayout layout;
    layout.storedLength = c.storedLength;
    const auto pull = PullStoredRun(
        [&run](uint64_t offset, std::span<uint8_t> out) {
          std::copy_n(run.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
          return true;
        },
        layout, c.size);
    ASSERT_TRUE(pull.has_value());
    std::string contents;
    int64_t got = 0;
    uint8_t piece[2];
    while ((got = (*pull)(piece)) > 0) contents.append(piece, piece + got);
    EXPECT_EQ(got == 0, c.read);
    if (c.read) {
      EXPECT_EQ(contents, run);
    }
  }
}

// The piecewise reader of `run` stored as `layout`, its reads refused past
// the run's end.
auto PullFromBytes(std::span<const uint8_t> run, const StoredLayout& layout, uint64_t size) {
  return PullStoredRun(
      [run](uint64_t offset, std::span<uint8_t> out) {
        if (offset > run.size() || out.size() > run.size() - offset) return false;
        std::copy_n(run.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
        return true;
      },
      layout, size);
}

// An LZ stream whose header claims more bytes than its run holds is refused
// read piece by piece, as the whole decoder refuses it, even where the codes
// there are already give the file's size.
TEST(ArchiveLayout, AnLzStreamLongerThanItsRunIsRefusedReadPieceByPiece) {
  // Decoded size 1, stream size 1034, escape byte 0xff, then one literal byte.
  const std::vector<uint8_t> run = {0x01, 0x00, 0x00, 0x00, 0x0a, 0x04, 0x00, 0x00, 0xff, 0x00};
  StoredLayout layout;
  layout.storedLength = run.size();
  layout.lz = true;
  EXPECT_FALSE(DecodeStoredRun(run, layout, 1).has_value());
  const auto pull = PullFromBytes(run, layout, 1);
  EXPECT_FALSE(pull.has_value());
}

// An LZ stream whose codes go on once its output is whole is damaged: the
// whole decoder refuses it, and read piece by piece its last read fails.
TEST(ArchiveLayout, AnLzStreamWithCodesPastItsSizeFailsItsLastReadPieceByPiece) {
  // Decoded size 1, stream size 11, escape byte 0xff, then two literal bytes.
  const std::vector<uint8_t> run = {0x01, 0x00, 0x00, 0x00, 0x0b, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00};
  StoredLayout layout;
  layout.storedLength = run.size();
  layout.lz = true;
  EXPECT_FALSE(DecodeStoredRun(run, layout, 1).has_value());
  const auto pull = PullFromBytes(run, layout, 1);
  ASSERT_TRUE(pull.has_value());
  uint8_t byte = 0;
  EXPECT_EQ((*pull)(std::span<uint8_t>(&byte, 1)), -1);
}

// Noise (as in images and music) is kept as it is even when every coding is
// allowed, and the coded files around it still land at the right places.
TEST(ArchiveLayout, AFileNoCodingShrinksIsStoredAsItIsBetweenCodedFiles) {
  std::mt19937 random(5);
  std::vector<uint8_t> noise(3000);
  for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
  builder::ArchiveWriter writer;
  writer.AddFile("a.txt", Bytes(Compressible(5000)));
  writer.AddFile("b.png", noise);
  writer.AddFile("c.txt", Bytes(Compressible(4000)));
  builder::ArchiveWriteOptions options = TestOptions();
  options.lz = true;
  options.huffman = true;
  std::string error;
  const auto archive = OpenInMemory(writer.Build(options), "Key Text", error);
  ASSERT_TRUE(archive) << error;
  const ArchiveFileEntry& stored = archive->Index().Entry(archive->Index().Find("b.png"));
  EXPECT_EQ(stored.lzSize, kNoValue);
  EXPECT_EQ(stored.huffmanSize, kNoValue);
  EXPECT_EQ(*archive->ReadFile("b.png"), noise);
  EXPECT_NE(archive->Index().Entry(archive->Index().Find("a.txt")).lzSize, kNoValue);
  EXPECT_EQ(Text(*archive->ReadFile("a.txt")), Compressible(5000));
  EXPECT_EQ(Text(*archive->ReadFile("c.txt")), Compressible(4000));
}

// A table that does not compress still gets an LZ stream, which can be up to
// twice the table and its header long: every literal that is the escape byte
// takes two bytes. Written with the table's most frequent byte (zero) as the
// escape, the stream far outgrows the table, and the archive still opens.
TEST(ArchiveLayout, ATableWhoseLzStreamOutgrowsItIsRead) {
  builder::ArchiveWriteOptions options = TestOptions();
  options.keyed = false;
  options.compressTable = false;
  auto bytes = SmallGame().Build(options);
  const auto tableStart = static_cast<std::ptrdiff_t>(LoadLittleEndian(bytes.data() + 16, 8));
  const std::vector<uint8_t> table(bytes.begin() + tableStart, bytes.end());
  std::vector<uint8_t> lz(kLzHeaderSize);
  for (const uint8_t byte : table) {
    lz.push_back(byte);
    if (byte == 0) lz.push_back(0);
  }
  StoreLittleEndian(lz.data(), table.size(), 4);
  StoreLittleEndian(lz.data() + 4, lz.size(), 4);
  lz[8] = 0;
  ASSERT_GT(lz.size(), table.size() * 3 / 2) << "too few escaped bytes to outgrow the table";
  const auto stored = builder::EncodeArchiveHuffman(lz);
  bytes.resize(static_cast<size_t>(tableStart));
  bytes.insert(bytes.end(), stored.begin(), stored.end());
  StoreLittleEndian(bytes.data() + 44, LoadLittleEndian(bytes.data() + 44, 4) & ~kFlagTableNotCompressed, 4);
  std::string error;
  const auto archive = OpenInMemory(bytes, "Key Text", error);
  ASSERT_TRUE(archive) << error;
  EXPECT_EQ(Text(*archive->ReadFile("Map/Town.mps")), Compressible(5000));
  EXPECT_EQ(archive->List("").size(), 5u);
}

TEST(ArchiveKeys, KeysFromTextsMatchTheirGoldenBytes) {
  // CRC-32 of the even and of the odd bytes; texts under 4 bytes get the
  // padding.
  EXPECT_EQ(CreateArchiveKey("abc", kTestPadding), (ArchiveKey{0xD3, 0x1F, 0x15, 0x50, 0xB8, 0x07, 0xD8}));
  EXPECT_EQ(CreateArchiveKey("abcd", kTestPadding), (ArchiveKey{0xFB, 0x78, 0x84, 0xE9, 0x9B, 0xBE, 0xCD}));
  EXPECT_EQ(CreateArchiveKey(EffectiveKeyText("", kTestPadding), kTestPadding),
            (ArchiveKey{0x94, 0x0B, 0x4C, 0xB2, 0x0E, 0xB0, 0xA9}));
  EXPECT_EQ(EffectiveKeyText(std::string(70, 'k'), kTestPadding), std::string(63, 'k'));
}

TEST(ArchiveKeys, AFileIsKeyedByItsNamesFromPositionItsSize) {
  builder::ArchiveWriter writer;
  const std::string contents(100, 'c');
  writer.AddFile("Map/Town.mps", Bytes(contents));
  writer.AddFile("Map/Other.mps", Bytes(contents));
  builder::ArchiveWriteOptions options = TestOptions();
  options.lz = false;
  const auto bytes = writer.Build(options);
  std::string error;
  const auto archive = OpenInMemory(bytes, "Key Text", error);
  ASSERT_TRUE(archive) << error;
  const auto storedByte = [&](const char* path, size_t offset) {
    const ArchiveFileEntry& entry = archive->Index().Entry(archive->Index().Find(path));
    return static_cast<uint8_t>(bytes[archive->Header().dataStart + entry.dataAddress + offset]);
  };
  // "Key Text" + "TOWN.MPS" + "MAP"; the first stored byte of a 100-byte file
  // uses key byte 100 mod 7 = 2.
  const ArchiveKey townKey{0xE4, 0x4D, 0xFA, 0xC8, 0x12, 0x1F, 0xD1};
  for (size_t offset = 0; offset < 14; ++offset) {
    EXPECT_EQ(storedByte("Map/Town.mps", offset), 'c' ^ townKey[(100 + offset) % 7]) << offset;
  }
  bool differs = false;
  for (size_t offset = 0; offset < 7; ++offset)
    differs |= storedByte("Map/Other.mps", offset) != storedByte("Map/Town.mps", offset);
  EXPECT_TRUE(differs);
}

TEST(ArchiveKeys, ApplyingAKeyTwiceGivesTheBytesBackAtAnyPosition) {
  const ArchiveKey key{1, 2, 3, 4, 5, 6, 7};
  std::vector<uint8_t> bytes(200);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  const auto original = bytes;
  ApplyArchiveKey(std::span<uint8_t>(bytes).subspan(3, 150), 1234567, key);
  EXPECT_EQ(bytes[3], original[3] ^ key[1234567 % 7]);
  EXPECT_EQ(bytes[100], original[100] ^ key[(1234567 + 97) % 7]);
  ApplyArchiveKey(std::span<uint8_t>(bytes).subspan(3, 150), 1234567, key);
  EXPECT_EQ(bytes, original);
}

TEST(ArchiveKeys, AWrongKeyOpensNothing) {
  std::string error;
  EXPECT_FALSE(OpenInMemory(SmallGame().Build(TestOptions()), "Other Key", error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(error.find("Key Text"), std::string::npos);
  EXPECT_EQ(error.find("Other Key"), std::string::npos);
}

TEST(ArchiveKeys, NoKeyTextMeansThePaddingText) {
  std::string error;
  const auto archive = OpenInMemory(SmallGame().Build(TestOptions("")), "", error);
  ASSERT_TRUE(archive) << error;
  EXPECT_EQ(Text(*archive->ReadFile("Picture/Title.png")), "png bytes");
  EXPECT_TRUE(OpenInMemory(SmallGame().Build(TestOptions("")), kTestPadding, error));
}

TEST(ArchiveLookup, PathsInsideTheArchive) {
  std::string error;
  const auto archive = OpenInMemory(SmallGame().Build(TestOptions()), "Key Text", error);
  ASSERT_TRUE(archive) << error;
  EXPECT_TRUE(archive->FileSize("/Map/./Town.mps"));
  EXPECT_TRUE(archive->FileSize("Map/../Map/Town.mps"));
  EXPECT_FALSE(archive->FileSize("../Map/Town.mps"));  // above the root
  EXPECT_FALSE(archive->FileSize("Map/Town.mps/x"));
  EXPECT_FALSE(archive->FileSize("Map/Town"));
  EXPECT_TRUE(archive->List("nowhere").empty());
}

// Names the table points at one stored run are one file only when they
// read it the same way: its place, the sizes of its stages, the file's
// size and, in keyed contents, the key (each name has its own). One file
// has one number (which the game knows the file by), the same bytes and
// one decode shared by its streams; a name that reads the run another way
// is another file, whose stream gives what that name reads (bytes the
// other key garbles, a size the run does not give), never the first name's
// decode; a name with a body of its own stays another file.
struct BodyCase {
  const char* name;
  bool keyed;
  bool lz;
  bool aliasKeepsItsSize;  // the other names take the body's place and stages, not its size
  bool oneFile;
};

class NamesOfOneStoredRun : public testing::TestWithParam<BodyCase> {
 protected:
  // The whole of `stream`; nothing when it cannot be read whole.
  static std::optional<std::vector<uint8_t>> ReadAll(const platform::FileStream& stream) {
    std::vector<uint8_t> bytes(static_cast<size_t>(stream.Size()));
    if (stream.ReadAt(0, bytes.data(), stream.Size()) != stream.Size()) return std::nullopt;
    return bytes;
  }
};

TEST_P(NamesOfOneStoredRun, AreOneFileOnlyWhenTheyReadItTheSameWay) {
  const BodyCase& c = GetParam();
  builder::ArchiveWriter writer;
  writer.AddFile("Sound/body.ogg", Bytes(Compressible(30000)));
  writer.AddFile("Sound/alias.ogg", Bytes(Compressible(30001)));
  writer.AddFile("Other/alias.ogg", Bytes(Compressible(30002)));
  writer.AddFile("Sound/own.ogg", Bytes(Compressible(30003)));
  builder::ArchiveWriteOptions options = TestOptions();
  options.keyed = c.keyed;
  options.compressTable = false;
  options.lz = c.lz;
  std::vector<uint8_t> bytes = writer.Build(options);
  if (c.keyed) ToggleTableKey(bytes, "Key Text");
  PointAtBodyOf(bytes, 30001, 30000, c.aliasKeepsItsSize);
  PointAtBodyOf(bytes, 30002, 30000, c.aliasKeepsItsSize);
  if (c.keyed) ToggleTableKey(bytes, "Key Text");
  std::string error;
  const auto archive = OpenInMemory(bytes, "Key Text", error);
  ASSERT_TRUE(archive) << error;
  const auto body = archive->FileNumber("Sound/body.ogg");
  ASSERT_TRUE(body);
  EXPECT_NE(archive->FileNumber("Sound/own.ogg"), body);
  const size_t held = KeptDecodes::Shared().Held();
  const auto first = archive->OpenDecoded("Sound/body.ogg");
  ASSERT_TRUE(first);
  EXPECT_EQ(Text(*ReadAll(*first)), Compressible(30000));
  for (const char* alias : {"SOUND/Alias.ogg", "Other/alias.ogg"}) {
    SCOPED_TRACE(alias);
    EXPECT_EQ(archive->FileNumber(alias) == body, c.oneFile);
    const auto read = archive->ReadFile(alias);
    if (c.oneFile) {
      ASSERT_TRUE(read);
      EXPECT_EQ(Text(*read), Compressible(30000));
    }
    // Its stream, opened while the body's decode is kept, reads what the
    // name reads.
    const auto stream = archive->OpenDecoded(alias);
    EXPECT_EQ(stream ? ReadAll(*stream) : std::nullopt, read);
  }
  if (c.oneFile) {
    const auto second = archive->OpenDecoded("Sound/alias.ogg");
    const auto third = archive->OpenDecoded("Other/alias.ogg");
    ASSERT_TRUE(second && third);
    EXPECT_EQ(KeptDecodes::Shared().Held(), held + 1) << "a decode of its own for each name";
    const auto own = archive->OpenDecoded("Sound/own.ogg");
    EXPECT_EQ(KeptDecodes::Shared().Held(), held + 2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, NamesOfOneStoredRun,
    testing::Values(BodyCase{"StoredAsItIs", false, false, false, true},
                    BodyCase{"Compressed", false, true, false, true},
                    BodyCase{"OtherKeysStoredAsItIs", true, false, false, false},
                    BodyCase{"OtherKeysCompressed", true, true, false, false},
                    BodyCase{"AnotherSizeStoredAsItIs", false, false, true, false},
                    BodyCase{"AnotherSizeCompressed", false, true, true, false}),
    [](const testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

TEST(ArchiveLookup, NamesInTheArchivesCodePageAreFoundByTheirUtf8Names) {
  builder::ArchiveWriter writer;
  writer.AddFile("マップ/町.mps", Bytes("town"));
  builder::ArchiveWriteOptions options = TestOptions();
  options.codePage = 932;
  options.keyed = false;  // the names stay readable in the bytes
  options.compressTable = false;
  const auto bytes = writer.Build(options);
  const std::string stored = "\x83\x7D\x83\x62\x83\x76";  // "マップ" in code page 932
  ASSERT_NE(Text(bytes).find(stored), std::string::npos) << "names are not stored in code page 932";

  std::string error;
  const auto archive = OpenInMemory(bytes, "Key Text", error);
  ASSERT_TRUE(archive) << error;
  const auto town = archive->ReadFile("マップ/町.mps");
  ASSERT_TRUE(town);
  EXPECT_EQ(Text(*town), "town");
  const auto root = archive->List("");
  ASSERT_EQ(root.size(), 1u);
  EXPECT_EQ(root[0].name, "マップ");
}

TEST(ArchiveWriterNames, NamesThatWouldLeaveTheFolderAreRefused) {
  for (const char* path : {"../x.txt", "/abs.txt", "\\abs.txt", "a/../b.txt", "a//b.txt", "C:/x.txt", "a/.", ""}) {
    builder::ArchiveWriter writer;
    EXPECT_THROW(writer.AddFile(path, {}), std::invalid_argument) << path;
  }
  builder::ArchiveWriter writer;
  writer.AddFile("Map/Town.mps", {});
  EXPECT_THROW(writer.AddFile("MAP/town.MPS", {}), std::invalid_argument);
  EXPECT_THROW(writer.AddFile("Map/Town.mps/x", {}), std::invalid_argument);
}

}  // namespace
}  // namespace archive::test
