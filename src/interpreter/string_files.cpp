// The file operations of the string command: reading a text file (from the
// game's archives too), writing one, listing a folder and reading a file as
// Base64. Every name is confined to the game folder where it resolves
// (IsSafeRelativePath, PlaceGamePath), reads as well as writes: a game may
// read its own files, never the user's.
#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalog_format.h"
#include "data/basic_settings.h"
#include "interpreter/game_path_check.h"
#include "interpreter/string_command_parts.h"
#include "interpreter/vizu_interpreter.h"
#include "platform/files/confined_writes.h"
#include "platform/files/folder_confinement.h"
#include "platform/files/folder_listing.h"
#include "platform/files/whole_file_writer.h"
#include "platform/kit.h"
#include "runtime/char_code_types.h"
#include "runtime/error_reporter.h"
#include "runtime/file_writing.h"
#include "runtime/game_folders.h"
#include "runtime/safe_path.h"
#include "runtime/text_conversion.h"
#include "runtime/text_encoders.h"
#include "runtime/utf8_text.h"
#include "state/startup_globals.h"
#include "text/token_conversions.h"

namespace string_command {
namespace {

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";
constexpr int32_t ENCODING_ANSI = 2;
constexpr int32_t ENCODING_AUTOMATIC = 0;
constexpr int32_t WRITE_WITH_BOM = 1;
constexpr const char* OUTSIDE_GAME_FOLDER = "エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)";
constexpr const char* PARENT_OR_ABSOLUTE = "[文字列操作] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。";

bool DataIsUtf8() { return g_vizuSettings.dataUtf8 != 0; }

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A name the reads and the write refuse: ":" or ".." in it, or a path
// that leaves the game folder. Reported (error R) in a test play.
bool RefusedName(const std::string& name) {
  const bool refused = name.find(':') != std::string::npos || name.find("..") != std::string::npos ||
                       !IsSafeRelativePath(name, 1);
  if (refused && g_testPlay)
    ReportError(true, GetCatalogText(PARENT_OR_ABSOLUTE), GetCatalogText(OUTSIDE_GAME_FOLDER), BuildErrorLocation());
  return refused;
}

// A file a script reads into one string (as text or as Base64): the texts
// and tables games keep for their scripts are a few MiB at most.
constexpr uint64_t kLargestScriptFile = 64 * 1024 * 1024;

std::optional<std::vector<uint8_t>> ReadWholeGameFile(const std::string& name) {
  if (!platform::HasKit() || !platform::TheKit().HasGameFiles()) return std::nullopt;
  return platform::TheKit().files().ReadWhole(name, kLargestScriptFile);
}

}  // namespace

std::string DecodeTextFileBytes(std::string_view bytes, std::optional<int32_t> encoding) {
  bytes = bytes.substr(0, bytes.find('\0'));
  bool ansi = false;
  if (!DataIsUtf8())
    ansi = true;
  else if (bytes.starts_with(UTF8_BOM))
    ansi = false;
  else if (encoding == ENCODING_ANSI)
    ansi = true;
  else if (!encoding || *encoding == ENCODING_AUTOMATIC)
    ansi = !IsValidUtf8(bytes);
  std::string text = ansi ? AnsiToUtf8(bytes, GameLocaleName()) : std::string(bytes);
  if (std::string_view(text).starts_with(UTF8_BOM)) text.erase(0, UTF8_BOM.size());
  return text;
}

namespace {

// A data file of the game that the Base64 read may not hand out.
bool IsProtectedDataFile(std::string_view name) {
  static constexpr std::string_view kEndings[] = {"commonevent.dat", "database.dat",    "database.project",
                                                  "cdatabase.dat",   "cdatabase.project", "sysdatabase.dat",
                                                  "sysdatabase.project", ".mps"};
  const std::string lower = Lower(name);
  return std::any_of(std::begin(kEndings), std::end(kEndings),
                     [&](std::string_view ending) { return std::string_view(lower).ends_with(ending); });
}

bool IsBasicDataFile(std::string_view path) {
  const std::string upper = Upper(path);
  const bool inBasicData = upper.find("BASICDATA\\") != std::string::npos || upper.find("BASICDATA/") != std::string::npos;
  return inBasicData && (upper.find(".DAT") != std::string::npos || upper.find(".PROJECT") != std::string::npos);
}

}  // namespace

std::optional<std::string> ReadTextFile(const std::string& source, std::optional<int32_t> encoding) {
  const std::string name = TokensToEscapeText(source);
  if (RefusedName(name)) return std::nullopt;
  const std::optional<std::vector<uint8_t>> bytes = ReadWholeGameFile(name);
  if (!bytes) return std::string(NO_FILE_TEXT);
  return DecodeTextFileBytes(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), encoding);
}

void WriteTextFile(const std::string& source, const std::string& text, std::optional<int32_t> encoding) {
  // An empty name writes nothing (reported in a test play).
  if (source.empty()) {
    if (g_testPlay)
      ReportError(true, GetCatalogText("[文字列操作] テスト専用エラー:書き込み先が空欄です。ファイル出力しませんでした。"),
                  BuildErrorLocation(), "");
    return;
  }
  if (source.find(':') != std::string::npos || source.find("..") != std::string::npos) {
    if (g_testPlay)
      ReportError(true, GetCatalogText(PARENT_OR_ABSOLUTE), GetCatalogText(OUTSIDE_GAME_FOLDER), BuildErrorLocation());
    return;
  }
  const std::string path = TokensToEscapeText(source);
  if (!AcceptGamePath(path, source)) return;
  if (IsBasicDataFile(path)) {
    ReportError(true,
                GetCatalogText("【文字列操作】Basicdataと名の付くフォルダ内に.datや.projectファイルを出力することはできません。"),
                path, BuildErrorLocation());
    return;
  }
  std::string bytes = TokensToEscapeText(text);
  // Into the game's code page through UTF-16, where a byte-order mark in
  // front of further text is dropped.
  if (!DataIsUtf8()) bytes = WideToAnsi(Utf8ToWide(bytes), GameLocaleName());
  if (encoding == WRITE_WITH_BOM && !std::string_view(bytes).starts_with(UTF8_BOM)) bytes.insert(0, UTF8_BOM);
  // Its folders made and the file written in the walk that judges the names
  // again: one that cannot be made fails the write.
  const std::optional<platform::WritePlace> place =
      PlaceGamePath(path, 1, platform::MissingFolders::Make).place;
  const std::string crLf = ToCrLfLineEnds(bytes);
  std::string reason;
  const auto fill = [&crLf](int fd, std::string&) { return platform::WriteAllBytes(fd, crLf); };
  if (!place || platform::WriteWholeFileAt(*place, fill, reason) != platform::WholeFileResult::Written)
    ReportError(true, GetCatalogText("【テキスト出力】 ファイルを出力できませんでした。"),
                GetCatalogText("フォルダが存在しないか、アクセス制限されている可能性があります"), path);
}

std::string ListFolder(const std::string& source) {
  const std::string name = TokensToEscapeText(source);
  // An empty name lists the game folder itself.
  GamePathPlace placed = PlaceGamePath(name, 1);
  const bool accepted = placed.verdict == GamePathVerdict::Accepted;
  if (!accepted && g_testPlay) ReportError(true, GetCatalogText(PARENT_OR_ABSOLUTE), name, BuildErrorLocation());
  // A refused name is told as the error text.
  const std::string shown = accepted ? name : std::string(ERROR_TEXT);
  // What stands at the name is looked at, and the folder entered, from the
  // folder the walk that judged the name holds open, never by its path: a
  // folder swapped for a link meanwhile is followed only where the link
  // stays inside, and the game folder's old path is never looked at. A link
  // in the folder that leads out of the game folder (or nowhere) is left
  // out of the listing unlooked at, so it tells nothing of what lies outside.
  const platform::FolderConfinement confinement = GameFolderConfinement();
  bool there = false;
  std::optional<platform::ConfinedFolder> folder;
  if (placed.place && placed.place->Ready()) {
    platform::WritePlace& place = *placed.place;
    if (place.name.empty()) {
      there = true;
      folder = std::move(place.folder);
    } else {
      const platform::ConfinedEntry entry = confinement.Reach(place.folder, place.name, platform::Hold::Nothing);
      there = entry.outcome == platform::ConfinedStep::Outcome::Found;
      if (there && entry.kind == platform::OwnKind::Folder) folder = confinement.EnterFolder(place.folder, place.name);
    }
  }
  if (!there && !shown.empty()) {
    if (g_testPlay)
      ReportError(true,
                  GetCatalogText("[文字列操作]ﾃｽﾄ専用ｴﾗｰ:指定されたフォルダが存在しないか、暗号化データ内のファイルリストは読み込めません。"),
                  shown, BuildErrorLocation());
    return ERROR_TEXT;
  }
  if (!folder) return ERROR_TEXT;
  const std::optional<std::vector<platform::FolderEntry>> entries = platform::ListFolderOnDisk(*folder, confinement);
  if (!entries) return ERROR_TEXT;
  std::string names;
  for (const platform::FolderEntry& entry : *entries) {
    // A file being written (or left by a killed write) is not the game's.
    if (entry.name == "." || entry.name == ".." || platform::IsWholeFileTemporaryName(entry.name)) continue;
    if (!names.empty()) names += '\n';
    names += entry.name;
  }
  return names;
}

std::optional<std::string> ReadFileAsBase64(const std::string& source) {
  const std::string name = TokensToEscapeText(source);
  if (RefusedName(name)) return std::nullopt;
  if (IsProtectedDataFile(name)) {
    ReportError(true, GetCatalogText("【文字列操作】セキュリティの都合で、Base64読込では以下のファイルを読み込めません。"),
                name, BuildErrorLocation());
    return std::nullopt;
  }
  const std::optional<std::vector<uint8_t>> bytes = ReadWholeGameFile(name);
  if (!bytes) return std::string(NO_FILE_TEXT);
  return EncodeBase64(*bytes);
}

}  // namespace string_command
