#pragma once
// A font file made from one the set-up installs, whose family no installed
// face has: the game's "private font" in font and start-up tests.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace testing_support {

// The regular DejaVu Sans file, whose family is renamed to this name (of the
// same length) in every entry of its name table.
inline constexpr const char* kPrivateFamily = "Vizutest Ab";
std::vector<uint8_t> PrivateFontBytes();
// The same font as a font collection (.ttc) of that one face.
std::vector<uint8_t> PrivateFontCollectionBytes();

// The bytes of a file; throws when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);

}  // namespace testing_support
