// Packing a large file holds some MiB of buffers, not the file: the heap
// held while the writer builds an archive of one 32 MiB file, read from
// disk and written to disk, stays far below the file's size, in each form
// the file can end up stored in.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "archive_test_contents.h"
#include "builder/archive_writer.h"
#include "counting_allocator.h"
#include "platform/files/owned_descriptor.h"
#include "temp_folder.h"

namespace builder {
namespace {

namespace fs = std::filesystem;
using archive_contents::Kind;

constexpr size_t kMiB = size_t{1} << 20;
constexpr size_t kFileBytes = 32 * kMiB;
// The coders' tables and windows and a few pieces of the file: some MiB
// (about 9), where holding the file, as a first writer did, is its size at least.
constexpr int64_t kMostHeld = kFileBytes / 2;

// A file of `kind` written a MiB at a time, so the test does not hold it either.
void WriteLargeFile(const fs::path& file, Kind kind) {
  std::ofstream out(file, std::ios::binary);
  for (size_t at = 0; at < kFileBytes; at += kMiB) {
    const auto piece = archive_contents::Make(kind, kMiB, static_cast<unsigned>(at / kMiB));
    out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
  }
  ASSERT_TRUE(out.good());
}

TEST(PackMemory, ALargeFileIsPackedInSomeMiBWhateverItBecomes) {
  const struct {
    const char* name;
    Kind kind;
    bool lz;
    uint8_t extent;
  } cases[] = {
      {"a pattern: counted, LZ, then Huffman over the stream coded again", Kind::Pattern, true, archive::kHuffmanWhole},
      {"a pattern: LZ, then Huffman at the stream's ends and its middle coded again", Kind::Pattern, true, 64},
      {"noise: Huffman tried, then copied", Kind::Random, true, archive::kHuffmanWhole},
      {"few values: Huffman over the file", Kind::FewSymbols, false, archive::kHuffmanWhole},
  };
  testing_support::TempFolder temp;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = temp.path() / "big.bin";
    WriteLargeFile(file, c.kind);
    ArchiveWriter writer;
    writer.AddFileSource("Movie/big.bin", OpenerOfFile(file));
    ArchiveWriteOptions options;
    options.paddingText = "Pad-Test";
    options.lz = c.lz;
    options.huffman = true;
    options.huffmanExtent = c.extent;
    const fs::path archive = temp.path() / "Data.tesk";
    platform::OwnedDescriptor out(::open(archive.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    ASSERT_TRUE(out.valid());
    DescriptorArchiveSink sink(out.get(), archive.string());
    std::string error;
    const int64_t before = testing_support::HeldHeapBytes();
    testing_support::ResetPeakHeldHeapBytes();
    ASSERT_TRUE(writer.Build(options, sink, error)) << error;
    const int64_t held = testing_support::PeakHeldHeapBytes() - before;
    EXPECT_LT(held, kMostHeld) << "held at most " << held / static_cast<int64_t>(kMiB) << " MiB";
    EXPECT_LT(fs::file_size(archive), kFileBytes + 4096);
  }
}

}  // namespace
}  // namespace builder
