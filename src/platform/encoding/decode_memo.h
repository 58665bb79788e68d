#pragma once
// Decoding of a Windows ANSI code page from a memo of its characters. These
// code pages hold ASCII as it is and make every character of one byte or of
// a lead byte and a trail byte, and most decode each character alone; such
// a text decodes piece by piece, and each byte and byte pair needs
// converting only once. The memo asks the full converter for each piece it
// meets first and answers every later one itself: a game's texts use a few
// thousand characters over and over, and the converter's cost a call is far
// above a table look-up.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::encoding_detail {

class DecodeMemo {
 public:
  // `convert` decodes a whole text (the memo gives it one or two bytes).
  explicit DecodeMemo(std::function<std::string(std::string_view)> convert);

  // Appends the UTF-8 of `bytes`: what `convert` gives for the whole text.
  void AppendDecoded(std::string_view bytes, std::string& out);
  // Decodes `text` in its own buffer, which grows by no more than the
  // decoded text is longer than the bytes. False, with `text` unchanged,
  // when the memo cannot be used for the code page.
  bool DecodeInPlace(std::string& text);

 private:
  // What one piece starting at a byte of 0x80 or above decodes to; eight
  // bytes, so that a piece's place in the table is its number shifted.
  struct alignas(8) Piece {
    char utf8[4] = {};     // one character
    uint8_t size = 0;      // bytes of UTF-8
    uint8_t consumed = 0;  // bytes the piece takes: 1 or 2; 0 not known yet
  };

  const Piece& Single(uint8_t byte) {
    const Piece& piece = singles_[byte - 0x80];
    return piece.consumed != 0 ? piece : LearnSingle(byte);
  }
  const Piece& Pair(uint8_t lead, uint8_t trail) {
    const Piece& piece = pairs_[static_cast<size_t>(lead - 0x80) * 256 + trail];
    return piece.consumed != 0 ? piece : LearnPair(lead, trail);
  }
  const Piece& LearnSingle(uint8_t byte);
  const Piece& LearnPair(uint8_t lead, uint8_t trail);
  // Decodes the `size` (at least one) bytes at `text`, followed by a block of
  // room, into `written` (room for the longest result and a loose copy past
  // it); where the result ends, or null when a piece could not be learnt
  // (the memo is then not usable).
  char* DecodeCopy(const uint8_t* text, size_t size, char* written);
  // Fills `piece` from the converter's answer; false when it is more than one
  // character (the memo is then not used: the code page is not of the kind
  // above).
  bool Keep(Piece& piece, const std::string& utf8, uint8_t consumed);

  std::function<std::string(std::string_view)> convert_;
  Piece singles_[128];
  // Every lead byte from 0x80 with every trail byte.
  std::unique_ptr<Piece[]> pairs_;
  // A copy of the text being decoded, and where it is decoded before it is
  // appended: room for the longest is made once, not a text.
  std::vector<char> scratch_;
  bool usable_ = true;
};

}  // namespace platform::encoding_detail
