#pragma once
// The pieces of the string command (122) that live in files of their own:
// the "<<...>>" keywords, the file and folder operations and the text-input
// source. Each works for one running interpreter; the command itself
// (string_command.cpp) strings them together.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/event_command.h"
#include "text/escape_expansion.h"

class Vizu_Interpreter;

namespace string_command {

// The string operations: the flags word masked with 0x40F00.
enum StringOperation : int32_t {
  STR_SET = 0x000,
  STR_APPEND = 0x100,
  STR_COPY_FIRST_LINE = 0x200,
  STR_CUT_FIRST_LINE = 0x300,
  STR_CUT_FIRST_CHAR = 0x400,
  STR_READ = 0x500,
  STR_WRITE_FILE = 0x600,
  STR_LIST_FOLDER = 0x700,
  STR_REMOVE = 0x800,
  STR_REPLACE = 0x900,
  STR_BEFORE = 0xA00,
  STR_AFTER = 0xB00,
  STR_READ_BASE64 = 0xE00,
  STR_APPEND_TOO = 0xF00,  // acts as STR_APPEND
  STR_STRIP_TOKENS = 0x40000,
  STR_CUT_LAST_CHAR = 0x40100,
};
inline constexpr int32_t STRING_OPERATION_MASK = 0x40F00;
inline constexpr int32_t STRING_SOURCE_MASK = 0xF;
inline constexpr int32_t STRING_TARGET_INDIRECT = 0x10;
inline constexpr int32_t STRING_INPUT_CANCELLABLE = 0x1000;
inline constexpr int32_t STRING_INPUT_STARTS_WITH_TARGET = 0x2000;

enum StringSourceKind : int32_t {
  SOURCE_LITERAL = 0,
  SOURCE_VARIABLE = 1,
  SOURCE_VARIABLE_OR_ADDRESS = 2,
  SOURCE_TYPED = 3,
};

inline constexpr const char* NO_FILE_TEXT = "<NoFile>";
inline constexpr const char* ERROR_TEXT = "<<ERROR>>";

// The source expanded in the running interpreter's context with every
// option off, as the command expands its literal and its result, at most
// `maxBytes` long (a cut is reported, or with `cut` given, noted there).
std::string ExpandForString(const Vizu_Interpreter& run, const std::string& text, size_t maxBytes = STRING_MAX_BYTES,
                            bool* cut = nullptr);
// `addition` expanded as ExpandForString does, to follow `held` bytes in one
// string: within the room they leave of what one string may hold (nothing
// when none is left). A cut sets `cut`, for the caller to report once.
std::string ExpandToFollow(const Vizu_Interpreter& run, const std::string& addition, size_t held, bool& cut);

// The answer of a "<<...>>" keyword, or nothing when `source` is none of
// them (it then names a file to read).
std::optional<std::string> AnswerKeyword(Vizu_Interpreter& run, const std::string& source);

// The text of the file named by `source` decoded to UTF-8 ("<NoFile>" when
// it cannot be opened); nothing when the name is refused. `encoding` is
// operand 4 (nothing when the command has none).
std::optional<std::string> ReadTextFile(const std::string& source, std::optional<int32_t> encoding);
// A text file's bytes up to the first zero byte as UTF-8: ANSI in the game's
// code page for legacy data, UTF-8 with a byte-order mark, else by operand
// 4 (2 ANSI; 0 or none: ANSI when not valid UTF-8); a leading mark dropped.
std::string DecodeTextFileBytes(std::string_view bytes, std::optional<int32_t> encoding);
// Writes `text` (the target's current text) to the file `source` names.
// `encoding` 1 puts a UTF-8 byte-order mark in front.
void WriteTextFile(const std::string& source, const std::string& text, std::optional<int32_t> encoding);
// The names in the folder `source` names, one a line, or "<<ERROR>>"; a
// leading "/" leaves the source as it is.
std::string ListFolder(const std::string& source);
// The Base64 text of the file `source` names ("<NoFile>" when it cannot be
// opened); nothing when the name is refused.
std::optional<std::string> ReadFileAsBase64(const std::string& source);

// Source kind 3: opens the text-input field for `target`. False when another
// field is open anywhere (the command runs again next frame). `current` is
// the command's current text: it is kept for when the field closes and then
// emptied, as the source is.
bool OpenTextInput(Vizu_Interpreter& run, const EventCommand& command, int32_t target, std::string& current);

// The maximum length of a text-input field asked for `requested` characters.
int32_t TextInputMaxLength(int32_t requested);

}  // namespace string_command
