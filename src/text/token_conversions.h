#pragma once
// Conversions of processed text (text holding the tokens of
// runtime/text_tokens.h). Each walks the text once, left to right, and
// steps over tokens by the one rule of TokenLengthAt: a 0x01 whose token
// would run past the end of the text is an ordinary byte.
#include <string>
#include <string_view>

// Text stored by older versions used two-byte token heads (0x01 and the
// code, no length byte); each becomes the current three-byte head, its
// argument bytes kept. A 0x01 followed by no old code is passed over. Only
// for text known to be in the old form: text in the current form would be
// damaged.
std::string UpgradeOldTokens(std::string text);

// The display tokens of length 2 turned back into their escape text ("\E",
// "<L>", ...; the literal backslash into one "\"), and the icon, size and
// move tokens of length 5 dropped. Other tokens stay as they are. For text
// that becomes a file name, a string value or editable text again.
std::string TokensToEscapeText(std::string text);

// Every literal-backslash token replaced by one backslash character.
std::string UnescapeBackslashTokens(std::string text);
