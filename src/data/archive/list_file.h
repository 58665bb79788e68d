#pragma once
// The game's list file: it names the archive extension and the archive key
// text. Searched for by the data locator (data_locator.h) under the names
// "Vizu", "List", "Data2", "VizuFile" and "BasicData2" with the extensions
// ".tesk", ".data", ".pak", ".bin", ".assets", ".content", ".res" and
// ".resource"; a file under such a name that is an archive is passed over.
// It is a scrambled file (scrambled_file.h) with the marker "VZLF" and the body:
//   0  1  layout version, 1
//   1  1  where the key text comes from (ListKeySource)
//   2  1  E: length of the archive extension, with its dot (0: keep the current one)
//   3  E  the extension
//   -  1  K: length of the key text, at most 63
//   -  K  the key text
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace archive {

inline constexpr std::string_view kListFileMarker = "VZLF";
inline constexpr uint8_t kListFileVersion = 1;

enum class ListKeySource : uint8_t {
  List = 0,           // the key text of this file
  Installation = 1,   // the text of "VizuFile.data", made from this file's key text when missing
  ProgramFolder = 2,  // the list file of the program's folder, when the data folder's archive
                      // of the named extension exists; else this file's key text
};

struct ListFile {
  ListKeySource keySource = ListKeySource::List;
  std::string extension;  // with its dot; empty: keep the current one
  std::string keyText;
};

// An extension is "." and at least one more character, at most 63 bytes,
// without "/", "\", ":" or NUL (it must not lead out of the folder).
bool IsValidArchiveExtension(std::string_view extension);

// Throws std::invalid_argument for a key text over 63 bytes or an extension
// that is not valid.
std::vector<uint8_t> EncodeListFile(const ListFile& list, uint8_t seed);
// nullopt when the file is damaged or of another layout.
std::optional<ListFile> DecodeListFile(std::span<const uint8_t> file);

}  // namespace archive
