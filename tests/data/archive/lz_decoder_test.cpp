// The LZ stage against streams written by hand from the format, and damaged
// streams that must fail without reading or writing out of bounds.
#include "data/archive/lz_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace archive {
namespace {

using Bytes = std::vector<uint8_t>;

// A stream of the given decoded size, escape byte and codes; the stream size
// field counts the header.
Bytes Stream(uint32_t decodedSize, uint8_t escape, const Bytes& codes) {
  Bytes stream;
  for (int i = 0; i < 4; ++i) stream.push_back(static_cast<uint8_t>(decodedSize >> (8 * i)));
  const uint32_t streamSize = static_cast<uint32_t>(codes.size() + kLzHeaderSize);
  for (int i = 0; i < 4; ++i) stream.push_back(static_cast<uint8_t>(streamSize >> (8 * i)));
  stream.push_back(escape);
  stream.insert(stream.end(), codes.begin(), codes.end());
  return stream;
}

std::string Decoded(const Bytes& stream) {
  const auto size = ArchiveLzDecodedSize(stream);
  if (!size) return "<no header>";
  const auto output = DecodeArchiveLz(stream, *size);
  if (!output) return "<damaged>";
  return std::string(output->begin(), output->end());
}

// The same stream decoded a piece at a time, its bytes given three at a
// time, its output gathered; its size is taken from the header as it is,
// so a damaged header is told as damage.
std::string DecodedInPieces(const Bytes& stream) {
  if (stream.size() < 4) return "<damaged>";
  const uint64_t size = stream[0] | (stream[1] << 8) | (stream[2] << 16) | (uint64_t{stream[3]} << 24);
  size_t at = 0;
  const auto source = [&stream, &at](std::span<uint8_t> out) {
    const size_t count = std::min({out.size(), size_t{3}, stream.size() - at});
    std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(at), count, out.begin());
    at += count;
    return static_cast<int64_t>(count);
  };
  std::string output;
  const auto gather = [&output](std::span<const uint8_t> piece) {
    output.append(piece.begin(), piece.end());
    return true;
  };
  return DecodeArchiveLzInPieces(source, size, gather) ? output : "<damaged>";
}

struct LzVector {
  const char* name;
  Bytes stream;
  std::string expected;
};

class LzHandMadeStreams : public testing::TestWithParam<LzVector> {};

TEST_P(LzHandMadeStreams, DecodeAsTheFormatSays) {
  EXPECT_EQ(Decoded(GetParam().stream), GetParam().expected);
  const std::string& expected = GetParam().expected;
  EXPECT_EQ(DecodedInPieces(GetParam().stream), expected == "<no header>" ? "<damaged>" : expected);
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, LzHandMadeStreams,
    testing::Values(
        // "abc" then a match of 9 at distance 3: code (9 - 4) << 3, distance byte 3 - 1.
        LzVector{"RepeatedText", Stream(12, 0xFF, {'a', 'b', 'c', 0xFF, 5 << 3, 2}), "abcabcabcabc"},
        LzVector{"EscapeTwiceIsTheEscapeByte", Stream(3, 'x', {'a', 'x', 'x', 'b'}), "axb"},
        // Escape 0x10: the stored code 0x31 stands for 0x30, length 10, distance 1.
        LzVector{"CodeAboveTheEscapeCountsOneLess", Stream(11, 0x10, {'z', 0x10, 0x31, 0}), std::string(11, 'z')},
        LzVector{"LongestMatchWithoutLengthByte", Stream(36, 0xFF, {'q', 0xFF, 31 << 3, 0}), std::string(36, 'q')},
        // Bit 2 set: length ((0) | (3 << 5)) + 4 = 100.
        LzVector{"LengthByteExtendsTheMatch", Stream(101, 0xFF, {'r', 0xFF, 0x04, 3, 0}), std::string(101, 'r')},
        LzVector{"TwoByteDistance",
                 Stream(4 + 300 + 4, 0xFF,
                        [] {
                          Bytes codes(4 + 300 + 4, '.');
                          const Bytes text = {'w', 'x', 'y', 'z'};
                          // length 4 (code 0), distance 304 = 0x0130 stored as 0x012F in two bytes
                          const Bytes match = {0xFF, 0x01, 0x2F, 0x01};
                          std::copy(text.begin(), text.end(), codes.begin());
                          std::copy(match.begin(), match.end(), codes.end() - 4);
                          return codes;
                        }()),
                 "wxyz" + std::string(300, '.') + "wxyz"},
        LzVector{"SizeFieldOfNineDecodesToNothing", Stream(0, 0xFF, {}), ""},
        LzVector{"MatchBeforeTheOutputStarts", Stream(5, 0xFF, {'a', 0xFF, 0, 1}), "<damaged>"},
        LzVector{"MatchPastTheDecodedSize", Stream(5, 0xFF, {'a', 0xFF, 5 << 3, 0}), "<damaged>"},
        LzVector{"LiteralPastTheDecodedSize", Stream(1, 0xFF, {'a', 'b'}), "<damaged>"},
        LzVector{"FewerBytesThanTheHeaderSays", Stream(4, 0xFF, {'a', 'b'}), "<damaged>"},
        LzVector{"EscapeAtTheEnd", Stream(2, 0xFF, {'a', 0xFF}), "<damaged>"},
        LzVector{"LengthByteMissing", Stream(40, 0xFF, {'a', 0xFF, 0x04}), "<damaged>"},
        LzVector{"DistanceCutShort", Stream(300, 0xFF, {'a', 0xFF, 0x02, 0x01}), "<damaged>"},
        LzVector{"UnusedDistanceField", Stream(10, 0xFF, {'a', 0xFF, 0x03, 0, 0, 0, 0}), "<damaged>"},
        LzVector{"StreamSizeBeyondTheBuffer",
                 [] {
                   Bytes stream = Stream(1, 0xFF, {'a'});
                   stream[4] = 200;
                   return stream;
                 }(),
                 "<no header>"},
        LzVector{"StreamSizeBelowTheHeader",
                 [] {
                   Bytes stream = Stream(0, 0xFF, {});
                   stream[4] = 3;
                   return stream;
                 }(),
                 "<no header>"},
        LzVector{"HeaderCutShort", Bytes{1, 0, 0, 0, 9}, "<no header>"}),
    [](const testing::TestParamInfo<LzVector>& info) { return std::string(info.param.name); });

TEST(LzDecoder, TheSizeAloneComesFromTheHeader) {
  const Bytes stream = Stream(12, 0xFF, {'a', 'b', 'c', 0xFF, 5 << 3, 2});
  EXPECT_EQ(ArchiveLzDecodedSize(stream), 12u);
}

TEST(LzDecoder, AnOutputOfAnotherSizeIsRefusedUntouched) {
  const Bytes stream = Stream(12, 0xFF, {'a', 'b', 'c', 0xFF, 5 << 3, 2});
  Bytes output(11, 0xEE);
  EXPECT_FALSE(DecodeArchiveLz(stream, output));
  EXPECT_EQ(output, Bytes(11, 0xEE));
  EXPECT_FALSE(DecodeArchiveLz(stream, 13).has_value());
}

TEST(LzDecoder, BytesAfterTheStreamSizeAreNotCodes) {
  Bytes stream = Stream(1, 0xFF, {'a'});
  stream.push_back('b');  // an archive's stored run may be longer than the stream
  EXPECT_EQ(Decoded(stream), "a");
}

// Decoded a piece at a time, a stream longer than the window kept (16 MiB
// and what gathers past it) still reaches back the longest distance after
// the window has moved on: the same bytes as decoded whole.
TEST(LzDecoder, InPiecesAMatchReachesTheLongestDistanceAfterTheWindowMoves) {
  constexpr size_t kLongestDistance = size_t{1} << 24;
  Bytes codes;
  size_t size = 0;
  for (uint8_t c = 1; c <= 200; ++c, ++size) codes.push_back(c);  // a pattern the far match finds
  const auto match = [&codes, &size](size_t length, size_t distance, int distanceBytes) {
    const size_t value = distance - 1;
    const unsigned code = ((length - 4) & 31) << 3 | 4 | static_cast<unsigned>(distanceBytes - 1);
    codes.insert(codes.end(), {0xFF, static_cast<uint8_t>(code), static_cast<uint8_t>((length - 4) >> 5)});
    for (int i = 0; i < distanceBytes; ++i) codes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    size += length;
  };
  // Runs of the pattern, with a literal now and then so the window differs
  // along its length, up to well past 20 MiB.
  while (size < kLongestDistance + (size_t{6} << 20)) {
    match(8195, 200, 1);
    codes.push_back(static_cast<uint8_t>(size % 200 + 1));  // never the escape byte
    ++size;
  }
  match(5000, kLongestDistance, 3);
  const Bytes stream = Stream(static_cast<uint32_t>(size), 0xFF, codes);
  const auto whole = DecodeArchiveLz(stream, size);
  ASSERT_TRUE(whole.has_value());
  Bytes pieces;
  size_t at = 0;
  const bool decoded = DecodeArchiveLzInPieces(
      [&stream, &at](std::span<uint8_t> out) {
        const size_t count = std::min(out.size(), stream.size() - at);
        std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(at), count, out.begin());
        at += count;
        return static_cast<int64_t>(count);
      },
      size,
      [&pieces](std::span<const uint8_t> piece) {
        pieces.insert(pieces.end(), piece.begin(), piece.end());
        return true;
      });
  ASSERT_TRUE(decoded);
  EXPECT_TRUE(pieces == *whole);
}

}  // namespace
}  // namespace archive
