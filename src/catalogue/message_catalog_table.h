#pragma once
// One language's table of the message catalogue: key -> text, built once
// from the rows and never changed afterwards, so any thread may read it.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "catalogue/catalog_rows.h"
#include "catalogue/system_language.h"

class MessageCatalog {
 public:
  struct Text {
    std::string_view utf8;  // points into the static rows
    std::u16string wide;
  };

  // Enters every row of `groups` with its text in `language`: the key itself
  // for LANGUAGE_JAPANESE, the English text for LANGUAGE_ENGLISH. A key
  // entered twice keeps the text entered last.
  MessageCatalog(CatalogLanguage language, std::span<const std::span<const CatalogRow>> groups);

  // The text of `key`, or nullptr when the table does not hold it.
  const Text* Find(std::string_view key) const;

  size_t size() const { return texts_.size(); }

  // The table of `language`, built from all rows on first use (safe when two
  // threads ask first at once); nullptr for a language without texts.
  static const MessageCatalog* ForLanguage(int32_t language);

 private:
  std::unordered_map<std::string_view, Text> texts_;
};
