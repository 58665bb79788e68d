// Interim look-up until the catalogue's rows land: every key is its own text.
#include "catalogue/message_catalog.h"

std::string GetCatalogText(std::string_view key) { return std::string(key); }

std::u16string GetCatalogTextWide(std::string_view key) {
  std::u16string wide;
  for (unsigned char c : key) wide.push_back(c);  // ASCII only; the real table converts properly
  return wide;
}
