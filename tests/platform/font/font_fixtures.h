#pragma once
// Font material for the font tests, made from the fonts the set-up installs:
// a private font whose family no installed face has, and lines of each script.
#include <cstdint>
#include <vector>

#include "test_fonts.h"

namespace font_testing {

using Bytes = std::vector<uint8_t>;
using testing_support::kPrivateFamily;
using testing_support::PrivateFontBytes;
using testing_support::ReadFileBytes;

// A character of each script the alias table serves.
inline constexpr const char* kJapaneseLine = "こんにちは、世界！漢字テスト";
inline constexpr const char* kKoreanLine = "안녕하세요 세계";
inline constexpr const char* kChineseLine = "你好，世界。繁體字";
inline constexpr const char* kLatinLine = "Hello, World! 123";

}  // namespace font_testing
