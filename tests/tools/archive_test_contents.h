#pragma once
// Contents of files to archive, made from a seed: bytes that do not
// compress, text that LZ shrinks, long runs, bytes of a few values that
// Huffman coding shrinks, and text followed by noise (worth trying to
// compress, yet not shrinking).
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace archive_contents {

enum class Kind { Random, Text, Runs, FewSymbols, TextThenRandom, Pattern };

inline std::vector<uint8_t> Make(Kind kind, size_t size, unsigned seed = 1) {
  std::mt19937 random(seed * 7919 + static_cast<unsigned>(size) + static_cast<unsigned>(kind));
  std::vector<uint8_t> bytes(size);
  const std::string words[] = {"the ", "party ", "walks ", "into ", "town ", "\r\n", "\xE3\x81\x82", "and "};
  size_t at = 0;
  while (at < size) {
    switch (kind) {
      case Kind::Random:
        bytes[at++] = static_cast<uint8_t>(random());
        break;
      case Kind::Text:
        for (const char c : words[random() % 8]) {
          if (at < size) bytes[at++] = static_cast<uint8_t>(c);
        }
        break;
      case Kind::Runs: {
        const auto value = static_cast<uint8_t>(random() % 4 == 0 ? random() : 0);
        for (size_t run = random() % 9000; run > 0 && at < size; --run) bytes[at++] = value;
        break;
      }
      case Kind::FewSymbols:
        bytes[at++] = static_cast<uint8_t>(random() % 3 == 0 ? random() % 40 : 7);
        break;
      case Kind::TextThenRandom:
        if (at < (size_t{64} << 10)) {
          bytes[at] = static_cast<uint8_t>("text at the start "[at % 18]);
        } else {
          bytes[at] = static_cast<uint8_t>(random());
        }
        ++at;
        break;
      case Kind::Pattern:
        bytes[at] = static_cast<uint8_t>("a short pattern, "[at % 17]);
        ++at;
        break;
    }
  }
  return bytes;
}

}  // namespace archive_contents
