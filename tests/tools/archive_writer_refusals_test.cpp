// What the archive writer refuses, with its reason and no crash: a file
// that changes between its readings (the coders' tables would no longer
// fit it), a file that cannot be opened, and a sink that cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "archive_test_contents.h"
#include "builder/archive_writer.h"
#include "temp_folder.h"

namespace builder {
namespace {

using archive_contents::Kind;
using Bytes = std::vector<uint8_t>;

// Gives `before` until its last byte has been read `readings` times, then `after`.
class ChangingReader : public ArchiveFileReader {
 public:
  ChangingReader(Bytes before, Bytes after, int readings)
      : before_(std::move(before)), after_(std::move(after)), readings_(readings) {}
  uint64_t Size() const override { return before_.size(); }
  bool ReadAt(uint64_t offset, std::span<uint8_t> out, std::string&) override {
    const Bytes& bytes = readings_ > 0 ? before_ : after_;
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
    if (offset + out.size() == before_.size()) --readings_;
    return true;
  }

 private:
  Bytes before_;
  Bytes after_;
  int readings_;
};

TEST(ArchiveWriterRefusals, AFileThatChangesBetweenItsReadingsIsRefused) {
  constexpr size_t kMiB = size_t{1} << 20;
  const struct {
    const char* name;
    Kind kind;
    bool lz;
    uint8_t extent;
    int readingsBefore;  // the change comes before the reading that writes the run
  } cases[] = {
      {"counted, then Huffman-coded", Kind::FewSymbols, false, archive::kHuffmanWhole, 1},
      // Its first slice shrinks, so its end is not sampled.
      {"counted, compressed, then compressed and Huffman-coded", Kind::FewSymbols, true, archive::kHuffmanWhole, 2},
      {"counted, compressed, then its middle compressed again", Kind::Text, true, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes before = archive_contents::Make(c.kind, 3 * kMiB);
    Bytes after = before;
    for (size_t at = 0; at < after.size(); at += 1000) after[at] ^= 0x5A;
    ArchiveWriter writer;
    writer.AddFileSource("Data/a.dat", [&](std::string&) {
      return std::make_unique<ChangingReader>(before, after, c.readingsBefore);
    });
    ArchiveWriteOptions options;
    options.lz = c.lz;
    options.huffman = true;
    options.huffmanExtent = c.extent;
    MemoryArchiveSink sink;
    std::string error;
    EXPECT_FALSE(writer.Build(options, sink, error));
    EXPECT_EQ(error, "Data/a.dat changed while it was packed");
  }
}

TEST(ArchiveWriterRefusals, AFileThatCannotBeOpenedIsToldByItsPath) {
  testing_support::TempFolder temp;
  const auto pipe = temp.path() / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const struct {
    std::filesystem::path file;
    std::string said;
  } cases[] = {
      {temp.path() / "missing", "cannot read " + (temp.path() / "missing").string() + ": No such file or directory"},
      {pipe, "cannot read " + pipe.string() + ": not a regular file"},
  };
  for (const auto& c : cases) {
    ArchiveWriter writer;
    writer.AddFile("First.txt", Bytes{1, 2, 3});
    writer.AddFileSource("Second.txt", OpenerOfFile(c.file));
    MemoryArchiveSink sink;
    std::string error;
    EXPECT_FALSE(writer.Build({}, sink, error));
    EXPECT_EQ(error, c.said);
  }
}

// A sink that takes this many bytes, then refuses as a full disk would.
class FillingSink : public ArchiveSink {
 public:
  explicit FillingSink(uint64_t room) : room_(room) {}
  bool WriteAt(uint64_t offset, std::span<const uint8_t> bytes, std::string& error) override {
    if (offset + bytes.size() <= room_) return true;
    error = "cannot write the archive: No space left on device";
    return false;
  }
  bool EndAt(uint64_t, std::string&) override { return true; }

 private:
  uint64_t room_;
};

TEST(ArchiveWriterRefusals, ASinkThatRefusesEndsTheBuildWithItsReason) {
  ArchiveWriter writer;
  writer.AddFile("Map/Town.mps", archive_contents::Make(Kind::Text, 3 << 20));
  writer.AddFile("Picture/Noise.png", archive_contents::Make(Kind::Random, 2 << 20));
  for (const uint64_t room : {uint64_t{0}, uint64_t{100}, uint64_t{1} << 20, uint64_t{2} << 20}) {
    SCOPED_TRACE(room);
    FillingSink sink(room);
    std::string error;
    ArchiveWriteOptions options;
    options.huffman = true;
    EXPECT_FALSE(writer.Build(options, sink, error));
    EXPECT_EQ(error, "cannot write the archive: No space left on device");
  }
}

}  // namespace
}  // namespace builder
