/*
 * Turns a ListFile into the bytes of a list file and back. Encoding lays the fields out as a plain
 * body, which SealScrambledFile frames and scrambles; decoding has OpenScrambledFile undo that,
 * then walks the body with one cursor. Both ways apply the same extension check.
 */
#include "data/archive/list_file.h"

#include <stdexcept>

#include "data/archive/archive_key.h"
#include "data/archive/scrambled_file.h"

namespace archive {

bool IsValidArchiveExtension(std::string_view extension) {
  // The explicit length 4 keeps the NUL in the set; read as a plain C string, the set would end
  // before it.
  return extension.size() >= 2 && extension.size() <= kMaxKeyTextBytes && extension.front() == '.' &&
         extension.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

std::vector<uint8_t> EncodeListFile(const ListFile& list, uint8_t seed) {
  if (list.keyText.size() > kMaxKeyTextBytes || (!list.extension.empty() && !IsValidArchiveExtension(list.extension))) {
    throw std::invalid_argument("list file: extension or key text too long, or an extension without its dot");
  }
  std::vector<uint8_t> body{kListFileVersion, static_cast<uint8_t>(list.keySource)};
  for (const std::string* text : {&list.extension, &list.keyText}) {
    // One length byte is enough, as the check above holds both texts to kMaxKeyTextBytes.
    body.push_back(static_cast<uint8_t>(text->size()));
    body.insert(body.end(), text->begin(), text->end());
  }
  return SealScrambledFile(kListFileMarker, body, seed);
}

std::optional<ListFile> DecodeListFile(std::span<const uint8_t> file) {
  const auto body = OpenScrambledFile(kListFileMarker, file);
  if (!body || body->size() < 3 || (*body)[0] != kListFileVersion || (*body)[1] > 2) return std::nullopt;
  ListFile list;
  list.keySource = static_cast<ListKeySource>((*body)[1]);
  size_t at = 2;
  for (std::string* text : {&list.extension, &list.keyText}) {
    if (at >= body->size()) return std::nullopt;
    const size_t length = (*body)[at++];
    // `at` is already past the length byte and at most the body's size, so the subtraction cannot
    // wrap.
    if (length > kMaxKeyTextBytes || length > body->size() - at) return std::nullopt;
    text->assign(body->begin() + static_cast<std::ptrdiff_t>(at),
                 body->begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  }
  if (at != body->size()) return std::nullopt;
  if (!list.extension.empty() && !IsValidArchiveExtension(list.extension)) return std::nullopt;
  return list;
}

}  // namespace archive
