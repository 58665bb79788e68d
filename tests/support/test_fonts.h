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

// The bytes of a file; throws when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);

}  // namespace testing_support
