// A run of entries of one database type as comma-separated text, and back.
// The written file: a UTF-8 byte-order mark, a header line of quoted item
// names, then one line per entry; every field is followed by a comma, lines
// end in CR LF, numbers are decimal and texts quoted (a quote inside doubled).
#include <algorithm>
#include <climits>

#include "catalogue/catalog_format.h"
#include "data/data_host.h"
#include "data/database.h"
#include "data/file_cursor.h"
#include "runtime/char_code_types.h"
#include "runtime/error_reporter.h"
#include "platform/files/confined_writes.h"
#include "runtime/game_folders.h"
#include "runtime/leading_number.h"
#include "runtime/safe_path.h"
#include "runtime/text_conversion.h"
#include "runtime/utf8_text.h"

namespace {

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";
constexpr unsigned char TOKEN_START_BYTE = 0x01;
// Tokens of processed text are never this long; a longer "length" is no token.
constexpr unsigned char TOKEN_LENGTH_LIMIT = 0x80;

// The text between double quotes, its own quotes doubled.
std::string QuotedField(std::string_view text) {
  std::string field = "\"";
  for (char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  field += "\",";
  return field;
}

// The bytes of the control token at `position`, or 0 when none starts there.
size_t TokenBytesAt(std::string_view text, size_t position) {
  if (static_cast<unsigned char>(text[position]) != TOKEN_START_BYTE || position + 1 >= text.size()) return 0;
  const unsigned char length = static_cast<unsigned char>(text[position + 1]);
  if (length >= TOKEN_LENGTH_LIMIT || position + length + 1 > text.size()) return 0;
  return std::max<size_t>(length + 1, 2);
}

// The scan of the data lines: one field state, the field being read, the
// column and the lines ended. The counting pass runs the same scan and only
// stores nothing, so both passes count the same lines.
class CsvImport {
 public:
  CsvImport(Vizu_Database& db, int32_t type, int32_t first, int32_t maxRows, bool write, bool utf8)
      : db_(db), type_(type), first_(first), maxRows_(maxRows), write_(write), utf8_(utf8) {
    if (type >= 0 && static_cast<size_t>(type) < db.types.size())
      for (int32_t id : db.types[static_cast<size_t>(type)].itemIds) kinds_.push_back(ItemKindOfId(id));
  }

  int32_t Run(std::string_view text) {
    if (maxRows_ <= 0) return 0;
    for (size_t i = 0; i < text.size();) {
      const char c = text[i];
      if (const size_t token = TokenBytesAt(text, i)) {
        Token(text.substr(i, token));
        i += token;
        continue;
      }
      if (c == '"' && state_ == State::Quoted && i + 1 < text.size() && text[i + 1] == '"') {
        field_ += '"';
        i += 2;
        continue;
      }
      if (Byte(c)) return lines_;
      ++i;
    }
    // A last line without its line end counts, and keeps its last field.
    if (state_ != State::Start || column_ != 0) {
      if (state_ == State::Unquoted || state_ == State::Quoted) Store();
      ++lines_;
    }
    return lines_;
  }

 private:
  enum class State { Start, Quoted, Unquoted, AfterQuote };

  void Token(std::string_view token) {
    if (state_ == State::AfterQuote) return;
    if (state_ == State::Start) state_ = State::Unquoted;
    field_ += token;
  }

  // One byte of the scan; true when the maximum of lines is reached.
  bool Byte(char c) {
    switch (c) {
      case '\r': return false;
      case '"':
        if (state_ == State::Start) {
          state_ = State::Quoted;
        } else if (state_ == State::Quoted) {
          Store();
          state_ = State::AfterQuote;
        }
        return false;
      case ',':
        if (state_ == State::Quoted) {
          field_ += c;
        } else {
          if (state_ != State::AfterQuote) Store();
          NextColumn();
        }
        return false;
      case '\n':
        if (state_ == State::Quoted) {
          field_ += "\r\n";
          return false;
        }
        if (state_ == State::Unquoted) Store();
        return EndLine();
      default:
        if (state_ == State::Start) state_ = State::Unquoted;
        if (state_ != State::AfterQuote) field_ += c;
        return false;
    }
  }

  void Store() {
    if (!write_ || column_ < 0 || static_cast<size_t>(column_) >= kinds_.size()) return;
    const int32_t data = first_ + lines_;
    const int32_t kind = kinds_[static_cast<size_t>(column_)];
    if (kind == DB_KIND_NUMBER) db_.SetInt(type_, data, column_, ReadLeadingNumber(field_));
    if (kind == DB_KIND_TEXT) db_.SetString(type_, data, column_, utf8_ ? field_ : AnsiToUtf8(field_, GameLocaleName()));
  }

  void NextColumn() {
    ++column_;
    field_.clear();
    state_ = State::Start;
  }

  bool EndLine() {
    ++lines_;
    if (lines_ >= maxRows_) return true;
    column_ = 0;
    field_.clear();
    state_ = State::Start;
    return false;
  }

  Vizu_Database& db_;
  const int32_t type_;
  const int32_t first_;
  const int32_t maxRows_;
  const bool write_;
  const bool utf8_;
  std::vector<int32_t> kinds_;
  State state_ = State::Start;
  std::string field_;
  int32_t column_ = 0;
  int32_t lines_ = 0;
};

}  // namespace

bool Vizu_Database::ExportCsv(const std::string& path, int32_t type, int32_t first, int32_t count) const {
  std::string text(UTF8_BOM);
  const std::vector<int32_t> noItems;
  const std::vector<int32_t>& itemIds =
      type >= 0 && static_cast<size_t>(type) < types.size() ? types[static_cast<size_t>(type)].itemIds : noItems;
  const int32_t items = static_cast<int32_t>(itemIds.size());
  for (int32_t item = 0; item < items; ++item) text += QuotedField(GetItemName(type, item));
  text += "\r\n";
  for (int64_t data = first; data < static_cast<int64_t>(first) + count; ++data) {
    for (int32_t item = 0; item < items; ++item) {
      const int32_t kind = ItemKindOfId(itemIds[static_cast<size_t>(item)]);
      if (kind == DB_KIND_NUMBER) text += std::to_string(GetInt(type, static_cast<int32_t>(data), item)) + ",";
      if (kind == DB_KIND_TEXT) text += QuotedField(GetString(type, static_cast<int32_t>(data), item));
    }
    text += "\r\n";
  }
  // Written whole beside the old file and renamed over it, in the folder held
  // by the walk that judged the path's names (the folders missing made in
  // it): a failed write leaves the old file as it was, and nothing is
  // written through a folder another process swapped for a link.
  const auto place = PlaceConfinedGamePath(ResolveGamePath(path).native(), platform::MissingFolders::Make);
  std::string reason;
  const auto fill = [&text](int fd, std::string&) { return platform::WriteAllBytes(fd, text); };
  return place && platform::WriteWholeFileAt(*place, fill, reason) == platform::WholeFileResult::Written;
}

int32_t Vizu_Database::ImportCsv(const std::string& path, int32_t type, int32_t first, int32_t maxRows, bool write) {
  FileCursor& cursor = g_fileCursor;
  if (!LoadWholeFile(path)) {
    ReportError(true, GetCatalogText("読み込みエラー"),
                UnreadDataFileText(FormatCatalogText("データファイル %s がありません", {path})),
                TheDataHost().BuildErrorLocation());
    return 0;
  }
  std::string_view text(reinterpret_cast<const char*>(cursor.buffer.data()), cursor.buffer.size());
  text = text.substr(0, text.find('\0'));
  bool utf8 = text.starts_with(UTF8_BOM);
  if (utf8)
    text.remove_prefix(UTF8_BOM.size());
  else
    utf8 = IsValidUtf8(text);
  // The header line is skipped; a text without any line end has none.
  if (const size_t lineEnd = text.find('\n'); lineEnd != std::string_view::npos) text.remove_prefix(lineEnd + 1);

  CsvImport scan(*this, type, first, maxRows, write, utf8);
  const int32_t lines = scan.Run(text);
  cursor.Release();
  cursor.utf8 = utf8;
  return lines;
}
