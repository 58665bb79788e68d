#pragma once
// The rows of the message catalogue, in three groups by the part of the
// runtime that passes their keys. Every text is UTF-8 and static, so views
// into the rows stay valid for the whole run.
#include <array>
#include <span>
#include <string_view>

struct CatalogRow {
  std::string_view key;      // the Japanese text as the code passes it
  std::string_view english;  // the text under LANGUAGE_ENGLISH (may equal the key)
};

std::span<const CatalogRow> ShellAndDataCatalogRows();
std::span<const CatalogRow> InterpreterCatalogRows();
std::span<const CatalogRow> MapsAndMediaCatalogRows();

// All three groups, in the order they are entered into a table.
inline std::array<std::span<const CatalogRow>, 3> AllCatalogRowGroups() {
  return {ShellAndDataCatalogRows(), InterpreterCatalogRows(), MapsAndMediaCatalogRows()};
}
