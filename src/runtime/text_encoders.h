#pragma once
// Small encoders for texts the game sends or shows.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Standard base64 ("+" and "/", "=" padding) without line breaks.
std::string EncodeBase64(std::span<const uint8_t> bytes);

// URL form encoding: ASCII letters, digits and "*", ".", "-", "_", "&", "="
// stay, a space becomes "+", every other byte "%" and two upper-case hex digits.
std::string PercentEncode(std::string_view text);

// The decimal text of `number`.
std::string IntToText(int32_t number);
