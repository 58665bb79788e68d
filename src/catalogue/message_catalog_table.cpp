/*
 * Builds a hash map from key to text for one language and answers look-ups from it. The UTF-16
 * form is made once, in the constructor, so a look-up converts nothing.
 */
#include "catalogue/message_catalog_table.h"

#include "platform/encoding/unicode.h"

MessageCatalog::MessageCatalog(CatalogLanguage language,
                               std::span<const std::span<const CatalogRow>> groups) {
  for (const auto& rows : groups) {
    for (const CatalogRow& row : rows) {
      const std::string_view text = language == LANGUAGE_JAPANESE ? row.key : row.english;
      // The map's keys and the utf8 member are views, not copies, so the rows must outlive the
      // table.
      texts_.insert_or_assign(row.key, Text{text, platform::Utf8ToUtf16(text)});
    }
  }
}

const MessageCatalog::Text* MessageCatalog::Find(std::string_view key) const {
  const auto found = texts_.find(key);
  return found == texts_.end() ? nullptr : &found->second;
}

// The returned table is a static, so callers may keep the pointer but must not delete it.
const MessageCatalog* MessageCatalog::ForLanguage(int32_t language) {
  // Function-local statics: constructed on the first call that needs them,
  // with the compiler's guard making a concurrent first call wait.
  switch (language) {
    case LANGUAGE_JAPANESE: {
      static const MessageCatalog japanese(LANGUAGE_JAPANESE, AllCatalogRowGroups());
      return &japanese;
    }
    case LANGUAGE_ENGLISH: {
      static const MessageCatalog english(LANGUAGE_ENGLISH, AllCatalogRowGroups());
      return &english;
    }
    default:
      return nullptr;
  }
}
