#pragma once
// The LZ stage of archive contents. A stream is a 9-byte header (u32 decoded
// size, u32 stream size counting the header, escape byte E) and codes:
//   a byte other than E      one literal byte
//   E, E                     the literal byte E
//   E, C (C != E)            a match; C above E stands for C - 1. Length is
//                            (C >> 3) + 4, or ((C >> 3) | (X << 5)) + 4 when
//                            bit 2 of C is set and a byte X follows. C & 3 =
//                            0, 1, 2: that many bytes + 1 of distance follow
//                            (little-endian), the distance being their value
//                            + 1; C & 3 = 3 is not used and counts as damage.
// A match copies byte by byte from `distance` back in the output, so a
// distance shorter than the length repeats the last bytes.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace archive {

inline constexpr int kLzHeaderSize = 9;

// The decoded size from the header; nullopt when the header is cut short or
// its stream size does not fit the buffer.
std::optional<uint64_t> ArchiveLzDecodedSize(std::span<const uint8_t> stream);

// Decodes the whole stream into `output`, whose size must be the decoded
// size. False for damaged streams: a stream size beyond the buffer, a match
// reaching before the output's start, output running past its size, codes
// cut short, or fewer bytes decoded than the header says. Nothing is read or
// written outside the two spans.
bool DecodeArchiveLz(std::span<const uint8_t> stream, std::span<uint8_t> output);

// Decodes into a new buffer when the header's decoded size is `expectedSize`.
std::optional<std::vector<uint8_t>> DecodeArchiveLz(std::span<const uint8_t> stream, uint64_t expectedSize);

// The same for a stream too large to hold: its bytes come from `source` a
// piece at a time (how many it gave, 0 at the end, -1 when they cannot be
// read), and the output goes to `write` in pieces, in order (false stops the
// decoding). False, as for the whole stream, when it is damaged or its
// decoded size is not `expectedSize`; what was written before the damage was
// found is then no file.
using LzSource = std::function<int64_t(std::span<uint8_t> out)>;
using LzSink = std::function<bool(std::span<const uint8_t> bytes)>;
bool DecodeArchiveLzInPieces(const LzSource& source, uint64_t expectedSize, const LzSink& write);

// A stream decoded as its output is taken, for a stream too large to hold:
// its codes are read from `source` a piece at a time, and only the output
// that matches may reach back into is kept (the longest distance, 16 MiB,
// and the piece being handed out), whatever the stream's size.
class ArchiveLzPieces {
 public:
  explicit ArchiveLzPieces(LzSource source);
  // Reads the header; false when it is cut short or damaged, its decoded
  // size is not `expectedSize`, or the stream it claims is longer than the
  // `streamLength` bytes there are (as the whole decoder refuses it).
  bool Start(uint64_t expectedSize, uint64_t streamLength = UINT64_MAX);
  // The next decoded bytes, up to `out.size()`: how many (0 once the whole
  // decoded size was given and the codes end with it), or -1 when the
  // stream is damaged or cannot be read. The bytes decoded before damage
  // (or before codes that end short of the size) are all given first.
  int64_t Take(std::span<uint8_t> out);

 private:
  bool NextByte(uint8_t& byte);
  bool TakeLittleEndian(int bytes, uint64_t& value);
  // Decodes codes until at least `wanted` bytes wait to be handed out or
  // the codes end; false on damage.
  bool DecodeAhead(size_t wanted);
  // Room for `length` more bytes in the window, sliding it when needed;
  // false when the output would pass its size.
  bool MakeRoom(size_t length);
  void Put(uint8_t byte);

  LzSource source_;
  std::vector<uint8_t> input_;
  size_t inputAt_ = 0;
  size_t inputFilled_ = 0;
  uint64_t taken_ = 0;  // stream bytes read, the header's included
  uint64_t streamSize_ = 0;
  uint8_t escape_ = 0;
  std::vector<uint8_t> window_;
  size_t end_ = 0;     // bytes decoded into the window
  size_t handed_ = 0;  // of them, those already taken
  uint64_t size_ = 0;
  uint64_t total_ = 0;  // bytes decoded in all
  bool damaged_ = false;  // found damaged, or ended short: nothing more is decoded
};

}  // namespace archive
