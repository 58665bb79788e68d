// Our encoders against the decoders: random and structured buffers of many
// sizes come back byte for byte, alone and with Huffman over LZ.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "builder/huffman_encoder.h"
#include "builder/lz_encoder.h"
#include "data/archive/crc32.h"
#include "data/archive/huffman_decoder.h"
#include "data/archive/lz_decoder.h"

namespace archive {
namespace {

using Bytes = std::vector<uint8_t>;

// The numeric value of a kind goes into the seed in Make, so reordering the kinds changes the
// generated buffers.
enum class Content { Random, Text, Runs, FewSymbols, AllOneByte };

struct Sample {
  const char* name;
  Content content;
  size_t size;
};

// Fills exactly `size` bytes, and the same sample gives the same buffer on every call, so a
// failure can be repeated. Size 0 skips the loop and gives an empty buffer.
Bytes Make(const Sample& sample) {
  // For example, ShortText has size 37 and kind 1, so its seed is 37 * 31 + 1 = 1148.
  std::mt19937 random(static_cast<unsigned>(sample.size * 31 + static_cast<size_t>(sample.content)));
  Bytes bytes(sample.size);
  const std::string words[] = {"the ", "party ", "walks ", "into ", "town ", "\r\n", "\xE3\x81\x82"};
  size_t at = 0;
  while (at < bytes.size()) {
    switch (sample.content) {
      case Content::Random:
        bytes[at++] = static_cast<uint8_t>(random());
        break;
      case Content::Text:
        // The 7 must match the number of words above. The last word is cut where the buffer ends.
        for (const char c : words[random() % 7]) {
          if (at < bytes.size()) bytes[at++] = static_cast<uint8_t>(c);
        }
        break;
      case Content::Runs: {
        // About one run in four takes a random byte and the others are zeros, so neighbouring zero
        // runs join into stretches longer than the 8999 a single run can have. A run of length 0
        // writes nothing and the outer loop draws again.
        const uint8_t value = static_cast<uint8_t>(random() % 4 == 0 ? random() : 0);
        for (size_t run = random() % 9000; run > 0 && at < bytes.size(); --run) bytes[at++] = value;
        break;
      }
      case Content::FewSymbols:
        // Two draws in three give 7 and the rest fall in 0 to 39, so at most 40 byte values occur
        // and one of them dominates.
        bytes[at++] = static_cast<uint8_t>(random() % 3 == 0 ? random() % 40 : 7);
        break;
      case Content::AllOneByte:
        bytes[at++] = 0xFF;
        break;
    }
  }
  return bytes;
}

// A source that gives `bytes` a few at a time (7: pieces that end inside
// codes, headers and distances).
std::function<int64_t(std::span<uint8_t>)> PiecesOf(const Bytes& bytes, size_t piece = 7) {
  // The buffer is captured by reference and must outlive the returned source. The position is the
  // lambda's own, so each call to PiecesOf starts again at the first byte.
  return [&bytes, piece, at = size_t{0}](std::span<uint8_t> out) mutable {
    // The smallest of the room offered, the piece size and the bytes left. At the end of the
    // buffer this is 0, which is how the source reports that nothing remains.
    const size_t count = std::min({out.size(), piece, bytes.size() - at});
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), count, out.begin());
    at += count;
    return static_cast<int64_t>(count);
  };
}

// Collects the decoder's output pieces into one buffer, so that it can be compared with the input.
// A failed decode gives nullopt even if some pieces had already arrived.
std::optional<Bytes> LzInPieces(const Bytes& stream, uint64_t size) {
  Bytes output;
  const bool decoded = DecodeArchiveLzInPieces(PiecesOf(stream), size, [&output](std::span<const uint8_t> piece) {
    output.insert(output.end(), piece.begin(), piece.end());
    return true;
  });
  return decoded ? std::optional(output) : std::nullopt;
}

std::optional<Bytes> HuffmanInPieces(const Bytes& block) {
  ArchiveHuffmanPieces decoder(PiecesOf(block));
  // Start comes first, since the decoded size used to allocate the output is asked for only after
  // it succeeds.
  if (!decoder.Start()) return std::nullopt;
  Bytes output(static_cast<size_t>(decoder.DecodedSize()));
  for (size_t at = 0; at < output.size();) {
    const int64_t got = decoder.Take(std::span<uint8_t>(output).subspan(at, std::min<size_t>(1000, output.size() - at)));
    // Zero counts as failure here, because the loop runs only while bytes are still owed. Without
    // this check a decoder that stopped early would keep the loop going forever.
    if (got <= 0) return std::nullopt;
    at += static_cast<size_t>(got);
  }
  return output;
}

class CodecRoundTrip : public testing::TestWithParam<Sample> {};

TEST_P(CodecRoundTrip, LzStreamsComeBack) {
  const Bytes input = Make(GetParam());
  const Bytes stream = builder::EncodeArchiveLz(input);
  EXPECT_EQ(DecodeArchiveLz(stream, input.size()), input);
  // The same stream goes through both decoders, so they must agree. A nullopt never equals the
  // input, so a refused stream fails the comparison as well.
  EXPECT_EQ(LzInPieces(stream, input.size()), input);
}

TEST_P(CodecRoundTrip, HuffmanBlocksComeBack) {
  const Bytes input = Make(GetParam());
  const Bytes block = builder::EncodeArchiveHuffman(input);
  EXPECT_EQ(DecodeArchiveHuffman(block, input.size()), input);
  EXPECT_EQ(HuffmanInPieces(block), input);
}

TEST_P(CodecRoundTrip, HuffmanOverLzComesBack) {
  const Bytes input = Make(GetParam());
  const Bytes stream = builder::EncodeArchiveLz(input);
  // Layers come off in reverse order: Huffman first, with the size of the LZ stream, then LZ with
  // the size of the original input.
  const auto lz = DecodeArchiveHuffman(builder::EncodeArchiveHuffman(stream), stream.size());
  ASSERT_TRUE(lz.has_value());
  EXPECT_EQ(DecodeArchiveLz(*lz, input.size()), input);
}

INSTANTIATE_TEST_SUITE_P(Buffers, CodecRoundTrip,
                         testing::Values(Sample{"Empty", Content::Random, 0}, Sample{"OneByte", Content::Random, 1},
                                         Sample{"Random", Content::Random, 70000},
                                         Sample{"Text", Content::Text, 200000}, Sample{"Runs", Content::Runs, 300000},
                                         Sample{"FewSymbols", Content::FewSymbols, 50000},
                                         Sample{"AllEscapeCandidates", Content::AllOneByte, 20000},
                                         Sample{"ShortText", Content::Text, 37},
                                         Sample{"ShorterThanAHashedPrefix", Content::AllOneByte, 5},
                                         Sample{"AHashedPrefixAndAMatch", Content::AllOneByte, 11},
                                         Sample{"LongerThanTheMatchWindow", Content::Runs, 5'000'000}),
                         [](const testing::TestParamInfo<Sample>& info) { return std::string(info.param.name); });

TEST(LzEncoder, RepetitiveInputShrinks) {
  const Bytes input = Make({"", Content::Text, 100000});
  // The bound is 33333 bytes for 100000 of input. Coming back intact does not show this, since an
  // encoder that never found a match could still pass the round trips.
  EXPECT_LT(builder::EncodeArchiveLz(input).size(), input.size() / 3);
}

TEST(HuffmanEncoder, SkewedInputShrinks) {
  const Bytes input = Make({"", Content::FewSymbols, 100000});
  // Under 50000 bytes for 100000 symbols means fewer than 4 bits each on average, headers
  // included.
  EXPECT_LT(builder::EncodeArchiveHuffman(input).size(), input.size() / 2);
}

TEST(Crc32, GivesThePublishedCheckValue) {
  const std::string text = "123456789";
  EXPECT_EQ(Crc32({reinterpret_cast<const uint8_t*>(text.data()), text.size()}), 0xCBF43926u);
  // For empty input the initial value and the final inversion of CRC-32 cancel out, which leaves
  // 0.
  EXPECT_EQ(Crc32({}), 0u);
}

}  // namespace
}  // namespace archive
