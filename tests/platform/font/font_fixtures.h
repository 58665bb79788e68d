#pragma once
// Font material for the font tests, made from the fonts the set-up installs:
// a private font whose family no installed face has, and damaged font bytes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace font_testing {

using Bytes = std::vector<uint8_t>;

// The regular DejaVu Sans file, whose family is renamed to this name (of the
// same length) in every entry of its name table.
inline constexpr const char* kPrivateFamily = "Vizutest Ab";
Bytes PrivateFontBytes();

Bytes ReadFileBytes(const std::filesystem::path& path);

// A character of each script the alias table serves.
inline constexpr const char* kJapaneseLine = "こんにちは、世界！漢字テスト";
inline constexpr const char* kKoreanLine = "안녕하세요 세계";
inline constexpr const char* kChineseLine = "你好，世界。繁體字";
inline constexpr const char* kLatinLine = "Hello, World! 123";

}  // namespace font_testing
