#pragma once
// Entries that stand at a file's name but are no regular file, and the texts
// a box gives for them in each language.
#include <filesystem>
#include <ostream>
#include <string>

#include "catalogue/system_language.h"

namespace testing_support {

enum class NotRegular { NamedPipe, Socket };

// Makes a named pipe or a socket at `path` (its folder made as needed);
// false when the system refuses.
bool MakeNotRegularFile(const std::filesystem::path& path, NotRegular kind);

// One row of the message tables: what stands at the name, the language,
// and what the box says of the name "<name>" (replaced by the game path).
struct NotRegularRow {
  const char* name;
  NotRegular kind;
  int32_t language;
  const char* says;
};

inline void PrintTo(const NotRegularRow& row, std::ostream* out) { *out << row.name; }

inline const NotRegularRow kNotRegularRows[] = {
    {"NamedPipeJapanese", NotRegular::NamedPipe, LANGUAGE_JAPANESE, "<name> は通常のファイルではありません"},
    {"NamedPipeEnglish", NotRegular::NamedPipe, LANGUAGE_ENGLISH, "<name> is not a regular file"},
    {"SocketJapanese", NotRegular::Socket, LANGUAGE_JAPANESE, "<name> は通常のファイルではありません"},
    {"SocketEnglish", NotRegular::Socket, LANGUAGE_ENGLISH, "<name> is not a regular file"},
};

// What `row` says of `name`.
std::string NotRegularText(const NotRegularRow& row, const std::string& name);

}  // namespace testing_support
