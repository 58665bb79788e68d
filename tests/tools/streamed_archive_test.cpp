// The archive writer reads each file a piece at a time and writes the
// archive as it goes; its archives must be, byte for byte, those of the
// plain writer that holds everything in memory (reference_archive_writer.h),
// whatever the sizes against its pieces (1 MiB) and the forms chosen.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive_test_contents.h"
#include "builder/archive_writer.h"
#include "builder/lz_encoder.h"
#include "platform/files/owned_descriptor.h"
#include "reference_archive_writer.h"
#include "temp_folder.h"

namespace builder {
namespace {

namespace fs = std::filesystem;
using archive_contents::Kind;
using Bytes = std::vector<uint8_t>;

constexpr size_t kMiB = size_t{1} << 20;
constexpr size_t kPiece = kMiB;  // what the writer reads at a time

// The first difference, rather than megabytes of both.
testing::AssertionResult SameBytes(const Bytes& actual, const Bytes& expected) {
  if (actual == expected) return testing::AssertionSuccess();
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                     << " were expected; the first difference at " << at;
}

struct FileSpec {
  const char* path;
  Kind kind;
  size_t size;
};

struct Case {
  const char* name;
  std::vector<FileSpec> files;
  bool lz = true;
  bool huffman = false;
  uint8_t extent = archive::kHuffmanWhole;
  std::vector<std::string> folders = {};
  bool keyed = true;
  bool compressTable = true;
  uint32_t codePage = archive::kCodePageUtf8;
};

ArchiveWriteOptions OptionsOf(const Case& c) {
  ArchiveWriteOptions options;
  options.keyText = "Streamed Key";
  options.paddingText = "Pad-Test";
  options.lz = c.lz;
  options.huffman = c.huffman;
  options.huffmanExtent = c.extent;
  options.keyed = c.keyed;
  options.compressTable = c.compressTable;
  options.codePage = c.codePage;
  options.variantWord = 314;
  return options;
}

class StreamedArchive : public testing::TestWithParam<Case> {};

// Built from bytes in memory into memory, and from files on disk into a
// file (which held more bytes before than the archive has), the same bytes
// as the reference.
TEST_P(StreamedArchive, IsTheArchiveThePlainWriterMakes) {
  const Case& c = GetParam();
  testing_support::TempFolder temp;
  std::vector<reference::ReferenceFile> files;
  ArchiveWriter inMemory;
  ArchiveWriter onDisk;
  unsigned seed = 0;
  for (const FileSpec& spec : c.files) {
    Bytes contents = archive_contents::Make(spec.kind, spec.size, ++seed);
    const fs::path path = temp.Write(std::string("in/") + spec.path, std::string(contents.begin(), contents.end()));
    inMemory.AddFile(spec.path, contents);
    onDisk.AddFileSource(spec.path, OpenerOfFile(path));
    files.push_back({spec.path, std::move(contents)});
  }
  for (const std::string& folder : c.folders) {
    inMemory.AddFolder(folder);
    onDisk.AddFolder(folder);
  }
  const ArchiveWriteOptions options = OptionsOf(c);
  const Bytes expected = reference::ReferenceArchive(files, c.folders, options);
  EXPECT_TRUE(SameBytes(inMemory.Build(options), expected)) << "from memory";

  const fs::path archive = temp.Write("Data.tesk", std::string(expected.size() + 3 * kMiB, 'x'));
  platform::OwnedDescriptor out(::open(archive.c_str(), O_WRONLY | O_CLOEXEC));
  ASSERT_TRUE(out.valid());
  DescriptorArchiveSink sink(out.get(), archive.string());
  std::string error;
  ASSERT_TRUE(onDisk.Build(options, sink, error)) << error;
  std::ifstream in(archive, std::ios::binary);
  const Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(SameBytes(written, expected)) << "from files into a file";
}

// Sizes about the writer's pieces; each form a file can be stored in (as it
// is, LZ, Huffman over the file or over its LZ stream, whole or at its
// ends), each chosen and each tried and given up.
INSTANTIATE_TEST_SUITE_P(
    Inputs, StreamedArchive,
    testing::Values(
        Case{"AnEmptyFile", {{"Empty.bin", Kind::Random, 0}}, true, true},
        Case{"OneByte", {{"One.bin", Kind::Random, 1}}, true, true},
        Case{"ExactlyAPieceOfText", {{"Map/Text.txt", Kind::Text, kPiece}}},
        Case{"APieceLessOneOfTextWithHuffman", {{"Map/Text.txt", Kind::Text, kPiece - 1}}, true, true},
        Case{"APieceAndOneOfTextWithHuffman", {{"Map/Text.txt", Kind::Text, kPiece + 1}}, true, true},
        Case{"SeveralPiecesOfRunsWithHuffman", {{"Sound/Runs.wav", Kind::Runs, 3 * kPiece + kPiece / 2}}, true, true},
        Case{"RandomBytesThatNothingShrinks", {{"Picture/Noise.png", Kind::Random, 2 * kPiece + 3}}, true, true},
        Case{"CompressedButLongerSoStoredAsItIs", {{"Movie/Clip.ogv", Kind::TextThenRandom, 2 * kPiece + kPiece / 5}}},
        Case{"HuffmanWithoutLz", {{"Data/Few.dat", Kind::FewSymbols, 2 * kPiece + kPiece / 2}}, false, true},
        Case{"NeitherCoding", {{"Data/Text.txt", Kind::Text, kPiece + kPiece / 2}}, false, false},
        Case{"HuffmanAtTheEndsOfTheLzStream", {{"Map/Text.txt", Kind::Text, 3 * kPiece}}, true, true, 1},
        Case{"HuffmanAtTheEndsOfTheFile", {{"Data/Few.dat", Kind::FewSymbols, 2 * kPiece + 5}}, false, true, 254},
        Case{"HuffmanAtTheEndsOfAShortStreamCodesItWhole", {{"Map/Text.txt", Kind::Text, 300000}}, true, true, 254},
        Case{"HuffmanAtTheEndsJustOverTwoEdges", {{"Data/Few.dat", Kind::FewSymbols, 2 * 1024 + 1}}, false, true, 1},
        Case{"HuffmanAtTheEndsOfNoise", {{"Picture/Noise.png", Kind::Random, kPiece + 17}}, true, true, 8},
        Case{"SeveralFilesInFolders",
             {{"BasicData/Vizu.dat", Kind::Text, 3000},
              {"basicdata/DataBase.dat", Kind::FewSymbols, 70000},
              {"Map/Town.mps", Kind::Runs, 1500000},
              {"Picture/Face/Hero.png", Kind::Random, 40000},
              {"Empty.txt", Kind::Random, 0},
              {"Sound/Sea.wav", Kind::Pattern, kPiece + 100}},
             true,
             true,
             archive::kHuffmanWhole,
             {"Sound/Unused", "Movie"}},
        Case{"NotKeyedWithATablePlain",
             {{"A/b.txt", Kind::Text, 5000}, {"A/c.txt", Kind::Pattern, kPiece * 2 + 9}},
             true,
             false,
             archive::kHuffmanWhole,
             {},
             false,
             false},
        Case{"NamesInAnotherCodePage",
             {{"\xE7\x94\xBB\xE5\x83\x8F/\xE5\x8B\x87\xE8\x80\x85.png", Kind::Random, 2000},
              {"\xE9\x9F\xB3/a.wav", Kind::Text, 9000}},
             true,
             true,
             archive::kHuffmanWhole,
             {},
             true,
             true,
             932}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The LZ coder holds the window and a piece of lookahead; its stream must be
// that of the whole input at once, however the input is cut.
TEST(StreamedLz, TheStreamDoesNotDependOnThePieces) {
  const struct {
    const char* name;
    Bytes input;
    int missSkipShift;
  } inputs[] = {
      // Longer than two windows and a lookahead: the kept bytes move.
      {"text", archive_contents::Make(Kind::Text, 2 * kMiB + kMiB / 3), 5},
      {"runs", archive_contents::Make(Kind::Runs, 5 * kMiB), 5},
      // Steps over misses grow past the lookahead, so the position jumps
      // beyond the bytes fed so far; the text after the noise matches again.
      {"noise then text", [] {
         Bytes bytes = archive_contents::Make(Kind::Random, 40 * kMiB);
         const Bytes text = archive_contents::Make(Kind::Text, 200000);
         bytes.insert(bytes.end(), text.begin(), text.end());
         return bytes;
       }(),
       0},
  };
  for (const auto& input : inputs) {
    SCOPED_TRACE(input.name);
    LzEncoderOptions options;
    options.missSkipShift = input.missSkipShift;
    const Bytes expected = reference::ReferenceLz(input.input, input.missSkipShift);
    EXPECT_TRUE(SameBytes(EncodeArchiveLz(input.input, options), expected)) << "held whole";
    ByteCounts counts{};
    CountBytes(counts, input.input);
    for (const size_t piece : {size_t{7}, size_t{65537}, kMiB + 1}) {
      if (piece == 7 && input.input.size() > 8 * kMiB) continue;
      SCOPED_TRACE(piece);
      Bytes stream(kLzHeaderBytes);
      ArchiveLzEncoder encoder(
          input.input.size(), LzEscapeByte(counts),
          [&stream](std::span<uint8_t> codes) { stream.insert(stream.end(), codes.begin(), codes.end()); }, options);
      for (size_t at = 0; at < input.input.size(); at += piece)
        encoder.Feed(std::span(input.input).subspan(at, std::min(piece, input.input.size() - at)));
      encoder.Finish();
      const auto header = ArchiveLzHeader(input.input.size(), stream.size(), LzEscapeByte(counts));
      std::copy(header.begin(), header.end(), stream.begin());
      EXPECT_TRUE(SameBytes(stream, expected));
    }
  }
}

}  // namespace
}  // namespace builder
