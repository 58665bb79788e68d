// An archive with bytes after its header table (the table is stored from its
// start to the end of the file): the table is read no further than its
// decoders can take, so padding of any length costs nothing, and a header
// that claims a table larger than any game's is refused before anything is
// read for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "archive_fixture.h"
#include "data/archive/byte_order.h"
#include "data/archive/huffman_decoder.h"

namespace archive::test {
namespace {

constexpr uint64_t kTwoGiB = uint64_t{2} << 30;

// An archive's bytes followed by `padding` zero bytes that exist only as a
// size, counting the bytes read.
class PaddedStorage : public ArchiveStorage {
 public:
  PaddedStorage(std::vector<uint8_t> bytes, uint64_t padding, uint64_t& bytesRead)
      : bytes_(std::move(bytes)), padding_(padding), bytesRead_(bytesRead) {}
  uint64_t Size() const override { return bytes_.size() + padding_; }
  bool ReadAt(uint64_t offset, std::span<uint8_t> out) const override {
    if (!RangeFits(Size(), offset, out.size())) return false;
    bytesRead_ += out.size();
    std::fill(out.begin(), out.end(), uint8_t{0});
    if (offset < bytes_.size()) {
      const size_t real = std::min<size_t>(out.size(), bytes_.size() - static_cast<size_t>(offset));
      std::memcpy(out.data(), bytes_.data() + offset, real);
    }
    return true;
  }

 private:
  std::vector<uint8_t> bytes_;
  uint64_t padding_;
  uint64_t& bytesRead_;
};

struct PaddingCase {
  const char* name;
  bool keyed;
  bool compressTable;
  uint64_t padding;
};

class PaddedArchive : public testing::TestWithParam<PaddingCase> {};

// The table is read as far as its longest codes could reach: for a table
// this small, at most a few KiB past the archive's end.
constexpr uint64_t kReadPastTheEnd = 16 * 1024;

TEST_P(PaddedArchive, OpensReadingLittleMoreThanTheArchiveItself) {
  builder::ArchiveWriteOptions options = TestOptions();
  options.keyed = GetParam().keyed;
  options.compressTable = GetParam().compressTable;
  const std::vector<uint8_t> bytes = SmallGame().Build(options);
  uint64_t bytesRead = 0;
  std::string error;
  const auto archive =
      ArchiveHandle::Open(std::make_unique<PaddedStorage>(bytes, GetParam().padding, bytesRead), "Key Text",
                          kTestPadding, error);
  ASSERT_TRUE(archive) << error;
  EXPECT_LE(bytesRead, bytes.size() + kReadPastTheEnd);
  const auto town = archive->ReadFile("map/TOWN.MPS");
  ASSERT_TRUE(town);
  EXPECT_EQ(Text(*town), Compressible(5000));
}

INSTANTIATE_TEST_SUITE_P(Tables, PaddedArchive,
                         testing::Values(PaddingCase{"KeyedCompressed", true, true, 0},
                                         PaddingCase{"KeyedCompressedTwoGiB", true, true, kTwoGiB},
                                         PaddingCase{"PlainCompressedTwoGiB", false, true, kTwoGiB},
                                         PaddingCase{"KeyedStoredTwoGiB", true, false, kTwoGiB},
                                         PaddingCase{"CompressedOddPadding", true, true, 3}),
                         [](const testing::TestParamInfo<PaddingCase>& info) { return std::string(info.param.name); });

// Header fields that would have a table read or made far beyond any game's.
struct HostileTable {
  const char* name;
  std::function<void(std::vector<uint8_t>& bytes)> change;
};

class HostileTables : public testing::TestWithParam<HostileTable> {};

TEST_P(HostileTables, AreRefusedReadingLittle) {
  builder::ArchiveWriteOptions options = TestOptions();
  options.keyed = false;
  std::vector<uint8_t> bytes = SmallGame().Build(options);
  GetParam().change(bytes);
  uint64_t bytesRead = 0;
  std::string error;
  const auto archive =
      ArchiveHandle::Open(std::make_unique<PaddedStorage>(bytes, kTwoGiB, bytesRead), "", kTestPadding, error);
  EXPECT_FALSE(archive);
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
  EXPECT_LE(bytesRead, bytes.size());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, HostileTables,
    testing::Values(HostileTable{"DecodedTableOfFourGiB", [](std::vector<uint8_t>& b) { StoreLittleEndian(b.data() + 4, 0xFFFFFFFF, 4); }},
                    // The Huffman block's first fields: a decoded size of 2^40 bytes,
                    // far more than the LZ stream of the table can be.
                    HostileTable{"HuffmanOutputOfATiB",
                                 [](std::vector<uint8_t>& b) {
                                   const uint64_t table = LoadLittleEndian(b.data() + 16, 8);
                                   // n = 40 (6 bits), then 41 bits of size: 1 followed by zeros.
                                   b[table] = static_cast<uint8_t>(40 << 2 | 1);
                                   b[table + 1] = 0;
                                 }}),
    [](const testing::TestParamInfo<HostileTable>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace archive::test
