#pragma once
// The parts of a PNG file that the decoder hands libpng, a piece at a time:
// the signature and the chunks that make the image (IHDR, PLTE, tRNS, IDAT,
// IEND, and any other critical chunk, which libpng refuses). The other
// ancillary chunks (text, colour profiles, gamma, unknown ones) change
// nothing the decoder draws, since it draws the stored values, and are
// passed over unread: libpng's progressive reader would hold each one whole
// and grow its buffer a piece at a time, copying all of it each time, so a
// large one costs time in the square of its size. Only the image library's
// own files use it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace platform {

class PngChunkFilter {
 public:
  // The largest chunk other than IDAT that is handed over: the image's
  // other chunks hold a few hundred bytes at most (a palette, 768).
  static constexpr uint32_t kLargestSmallChunk = uint32_t{64} << 10;

  PngChunkFilter(std::span<const uint8_t> bytes, size_t pieceBytes) : bytes_(bytes), pieceBytes_(pieceBytes) {}

  // The next piece to hand libpng, in the file's order; empty once the file
  // is handed over. False with a reason when a chunk libpng needs is too
  // large to be a real one.
  bool Next(std::span<const uint8_t>& piece, std::string& error);

 private:
  // What stands at `at`, a chunk's start, and where it ends (within the file).
  struct ChunkAt {
    enum Kind { Handed, Skipped, TooLarge } kind;
    size_t end;
    uint32_t length;  // as its header says
  };
  ChunkAt LookAt(size_t at) const;
  // At a chunk's start: passes over the chunks that are not handed over and
  // marks the next one that is (or the file's end) as the current one.
  bool FindHandedChunk(std::string& error);

  std::span<const uint8_t> bytes_;
  size_t pieceBytes_;
  size_t at_ = 0;        // the next byte to hand over
  size_t handedEnd_ = 0;  // the end of the part being handed over
};

}  // namespace platform
