#pragma once
// Filling the printf-style conversions of a looked-up catalogue text. Texts
// from the catalogue or from game data are never handed to the C library's
// printf: a conversion without an argument writes nothing, and an argument
// of the wrong kind is written as text.
//
// INTERIM: this is a small filler of our own until the catalogue's formatter
// lands; FormatCatalogText then calls that formatter and this file keeps
// only the forwarding.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

using CatalogArg = std::variant<int64_t, std::string_view>;

// Understands "%%", and "%d", "%i", "%u", "%x", "%X", "%c" and "%s" with the
// flags "-", "0", " " and "+", a width, a precision and the length prefixes
// "h", "l", "ll", "I64" and "z" ("%I64d" is a 64-bit integer, "% s" a text).
std::string FormatCatalogText(std::string_view format, std::initializer_list<CatalogArg> args);
