#pragma once
// The number at the start of a text, read the way the game's data has always
// been read: leading white space, an optional sign, then decimal digits up to
// the first other byte; a text without digits gives 0. The value is held to
// the 32-bit range instead of overflowing.
#include <cstddef>
#include <cstdint>
#include <string_view>

int32_t ReadLeadingNumber(std::string_view text);
