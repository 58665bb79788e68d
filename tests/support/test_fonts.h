#pragma once
// A font file made from one the set-up installs, whose family no installed
// face has: the game's "private font" in font and start-up tests.
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace testing_support {

// The regular DejaVu Sans file, whose family is renamed to this name (of the
// same length) in every entry of its name table.
inline constexpr const char* kPrivateFamily = "Vizutest Ab";
// Another family of the same length (11 characters) may be given.
std::vector<uint8_t> PrivateFontBytes(std::string_view family = kPrivateFamily);
// The same font as a font collection (.ttc) of that one face.
std::vector<uint8_t> PrivateFontCollectionBytes();

// An installed font file whose family `installed` is renamed to `family`, of
// the same length, in every entry of its name table.
std::vector<uint8_t> RenamedFontBytes(const std::filesystem::path& file, std::string_view installed,
                                      std::string_view family);
// A font collection (.ttc) of these font files' faces, in their order.
std::vector<uint8_t> FontCollectionBytes(const std::vector<std::vector<uint8_t>>& fonts);
// The font file with the bytes of its table `tag` moved to the end: the
// file then ends with that table's last byte.
std::vector<uint8_t> WithTableLast(std::vector<uint8_t> font, std::string_view tag);

// The bytes of a file; throws when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);

}  // namespace testing_support
