// Checks over every row of the catalogue: the properties callers rely on
// when they print values into a looked-up text.
#include "catalogue/catalog_rows.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "catalogue/format_conversion.h"
#include "platform/encoding/unicode.h"

namespace {

// The conversions of a text as "length modifier + conversion" in order; flags,
// widths and precisions are left out ("% s" and "%s" take the same value).
std::vector<std::string> ConversionsOf(std::string_view text) {
  std::vector<std::string> conversions;
  for (size_t pos = text.find('%'); pos != std::string_view::npos; pos = text.find('%', pos)) {
    const auto spec = ParseFormatConversion(text, pos);
    if (!spec) {
      ++pos;
      continue;
    }
    const char* length = spec->length == FormatLength::kLong64 ? "64-bit " : "";
    conversions.push_back(length + std::string(1, spec->conversion));
    pos += spec->size;
  }
  return conversions;
}

std::vector<CatalogRow> AllRows() {
  std::vector<CatalogRow> rows;
  for (const auto& group : AllCatalogRowGroups()) rows.insert(rows.end(), group.begin(), group.end());
  return rows;
}

TEST(CatalogRows, GroupsHoldEveryRow) {
  EXPECT_EQ(ShellAndDataCatalogRows().size(), 170u);
  EXPECT_EQ(InterpreterCatalogRows().size(), 104u);
  EXPECT_EQ(MapsAndMediaCatalogRows().size(), 141u);
}

TEST(CatalogRows, KeysAreUnique) {
  std::set<std::string_view> keys;
  for (const CatalogRow& row : AllRows()) {
    EXPECT_TRUE(keys.insert(row.key).second) << "key twice: " << row.key;
  }
}

TEST(CatalogRows, EnglishCarriesTheKeysConversionsInOrder) {
  // The one row whose English text deliberately drops its values.
  const std::string_view withoutValues = "■ファイル %s (分割 %d,%d)が見つかりません\n";
  for (const CatalogRow& row : AllRows()) {
    if (row.key == withoutValues) {
      EXPECT_TRUE(ConversionsOf(row.english).empty()) << row.english;
      continue;
    }
    EXPECT_EQ(ConversionsOf(row.english), ConversionsOf(row.key))
        << "key: " << row.key << "\nEnglish: " << row.english;
  }
}

TEST(CatalogRows, EveryTextIsNonEmptyValidUtf8) {
  for (const CatalogRow& row : AllRows()) {
    EXPECT_FALSE(row.key.empty());
    EXPECT_FALSE(row.english.empty()) << row.key;
    for (std::string_view text : {row.key, row.english}) {
      EXPECT_EQ(platform::Utf8ToUtf16(text).find(u'\uFFFD'), std::u16string::npos) << text;
    }
  }
}

TEST(CatalogRows, EnglishKeepsTheKeysLineBreakStyle) {
  // A text shown in a message box keeps CR LF; one written to a log keeps LF.
  // The English never brings a CR the key lacks.
  for (const CatalogRow& row : AllRows()) {
    if (row.key.find('\r') == std::string_view::npos) {
      EXPECT_EQ(row.english.find('\r'), std::string_view::npos) << row.key;
    }
  }
}

}  // namespace
