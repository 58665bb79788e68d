#pragma once
// The texts of the debug window taken from the running log: the tail it
// shows and the content of "DebugLog.txt". Both are in the game's code page.
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr size_t DEBUG_WINDOW_TAIL_BYTES = 2000;

// Whether `byte` starts a two-byte character in `codePage` (932, 936, 949
// and 950 have them; the others none).
bool IsDoubleByteLead(int codePage, unsigned char byte);

// The log's last DEBUG_WINDOW_TAIL_BYTES bytes (all of a shorter log), the
// cut moved forward to the next character boundary of `codePage`, ending at
// the first NUL, with the literal-backslash tokens turned into backslashes.
std::string DebugLogTail(std::string_view log, int codePage);

// The whole log as "DebugLog.txt" holds it before its line ends are written
// as CR LF: LF line ends and the backslash tokens unescaped.
std::string DebugLogFileText(std::string_view log);
