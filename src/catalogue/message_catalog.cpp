#include "catalogue/message_catalog.h"

#include "catalogue/message_catalog_table.h"

namespace {

// The language is read once per look-up, so a look-up sees one table even if
// the language changes meanwhile.
const MessageCatalog::Text* FindInCurrentLanguage(std::string_view key) {
  const MessageCatalog* table = MessageCatalog::ForLanguage(g_systemLanguage);
  return table ? table->Find(key) : nullptr;
}

}  // namespace

std::string GetCatalogText(std::string_view key) {
  const MessageCatalog::Text* text = FindInCurrentLanguage(key);
  return std::string(text ? text->utf8 : kCatalogMissText);
}

std::u16string GetCatalogTextWide(std::string_view key) {
  const MessageCatalog::Text* text = FindInCurrentLanguage(key);
  return text ? text->wide : std::u16string(kCatalogMissTextWide);
}

bool CatalogHasKey(std::string_view key) {
  // Both tables hold the same keys.
  return MessageCatalog::ForLanguage(LANGUAGE_JAPANESE)->Find(key) != nullptr;
}
