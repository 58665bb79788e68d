#include "data/basic_settings.h"

#include <algorithm>
#include <iterator>

#include "catalogue/catalog_format.h"
#include "catalogue/system_language.h"
#include "data/data_file_header.h"
#include "data/data_message_box.h"
#include "data/data_paths.h"
#include "data/file_cursor.h"
#include "data/file_refusal.h"
#include "platform/kit.h"
#include "runtime/char_code_types.h"
#include "runtime/error_reporter.h"

VizuBasicSettings g_vizuSettings;
int32_t g_editorVersion = 10000;

namespace {

constexpr int32_t MAX_SCREEN_WIDTH = 1920;
constexpr int32_t MIN_SCREEN_WIDTH = 150;
constexpr int32_t MAX_SCREEN_HEIGHT = 1440;
constexpr int32_t MIN_SCREEN_HEIGHT = 100;
// An ANSI game that claims no editor version behaves like this one.
constexpr int16_t ANSI_GAME_EDITOR_VERSION = 229;

std::vector<uint8_t> DefaultByteSettings() {
  constexpr uint8_t kFirst[] = {32, 8, 8, 1, 60, 1, 0, 3, 0, 0, 0, 6, 6, 0, 0, 4, 4, 1, 0, 1, 0, 0};
  std::vector<uint8_t> bytes(35, 1);  // [22] to [33]: the system keys allowed
  std::copy(std::begin(kFirst), std::end(kFirst), bytes.begin());
  bytes[34] = 0;
  return bytes;
}

std::vector<int16_t> DefaultShortSettings() {
  std::vector<int16_t> shorts(DEFAULT_SHORT_SETTING_COUNT, 0);
  for (int i = 0; i < 7; ++i) shorts[2 * i + 1] = shorts[2 * i + 2] = static_cast<int16_t>(1 << i);
  shorts[SHORT_EDITOR_VERSION] = 10000;
  shorts[SHORT_SCREEN_WIDTH] = 640;
  shorts[SHORT_SCREEN_HEIGHT] = 480;
  return shorts;
}

template <typename T>
void GrowTo(std::vector<T>& list, int32_t count) {
  if (static_cast<int32_t>(list.size()) < count) list.resize(static_cast<size_t>(count));
}

std::string VersionText(int32_t version) { return FormatText("%d.%02d", {version / 100, version % 100}); }

// With `anyStage` (the load at start-up) the report reaches the player even
// before the game runs; the loads at the restart point report through the
// error reporter alone, so one damaged file is not reported at every pass.
void ReportDamaged(const std::string& path, bool anyStage) {
  std::string message = GetCatalogText("基本情報データ Vizu.dat が破損しているか、この実行ファイルが古くて読み込めません");
  if (anyStage) {
    ReportErrorAtAnyStage(std::move(message), path);
  } else {
    ReportError(true, std::move(message), path, "");
  }
}

// A file that exists (on disk or in an archive) but could not be read.
bool IsPresent(const std::string& path) {
  return platform::HasKit() && platform::TheKit().HasGameFiles() && platform::TheKit().files().FileExists(path);
}

// The message for a file that is there but was not read: its name, and the
// file layer's reason (a file longer than its kind holds is named there).
std::string UnreadableMessage(const std::string& path, const std::string& layerReason) {
  return FormatCatalogText("基本情報データ %s を読み込めませんでした。\r\n\r\n%s", {path, layerReason});
}

}  // namespace

VizuBasicSettings::VizuBasicSettings()
    : byteSettings(DefaultByteSettings()),
      textSettings(DEFAULT_TEXT_SETTING_COUNT),
      shortSettings(DefaultShortSettings()) {
  textSettings[TEXT_TITLE] = GetCatalogText("新規ゲーム名");
}

int32_t VizuBasicSettings::Byte(int32_t index) const {
  return index >= 0 && index < static_cast<int32_t>(byteSettings.size()) ? byteSettings[static_cast<size_t>(index)]
                                                                         : 0;
}

int32_t VizuBasicSettings::SignedByte(int32_t index) const { return static_cast<int8_t>(Byte(index)); }

int32_t VizuBasicSettings::Short(int32_t index) const {
  return index >= 0 && index < static_cast<int32_t>(shortSettings.size()) ? shortSettings[static_cast<size_t>(index)]
                                                                          : 0;
}

const std::string& VizuBasicSettings::Text(int32_t index) const {
  static const std::string empty;
  return index >= 0 && index < static_cast<int32_t>(textSettings.size()) ? textSettings[static_cast<size_t>(index)]
                                                                         : empty;
}

std::vector<std::string> VizuBasicSettings::slotFaceNames() const {
  std::vector<std::string> names;
  for (int32_t i = TEXT_FIRST_FONT; i <= TEXT_LAST_FONT; ++i) names.push_back(Text(i));
  return names;
}

// Steps 3 to 7 and 9: the three lists and the offsets between them. The
// character-code type is settled between the bytes and the texts, since the
// texts are in its code page. False when the file ran out.
bool VizuBasicSettings::ReadLists() {
  FileCursor& cursor = g_fileCursor;
  const int32_t byteCount = cursor.ReadInt32();
  if (!cursor.CanRead(byteCount, 1)) return false;
  GrowTo(byteSettings, byteCount);
  for (int32_t i = 0; i < byteCount; ++i) byteSettings[static_cast<size_t>(i)] = cursor.ReadByte();

  const int32_t charCode = SignedByte(BYTE_CHAR_CODE_TYPE);
  if (charCode <= 1) {
    g_charCodeIndex = 1;
    g_systemLanguage = Byte(BYTE_MESSAGE_LANGUAGE);
  } else {
    g_charCodeIndex = charCode;
    g_systemLanguage = 1;
  }

  const int32_t textCount = cursor.ReadInt32();
  if (!cursor.CanRead(textCount, 5)) return false;  // each text takes a length and its terminator
  GrowTo(textSettings, textCount);
  for (int32_t i = 0; i < textCount && !cursor.Failed(); ++i)
    textSettings[static_cast<size_t>(i)] = cursor.ReadString();
  return !cursor.Failed();
}

void VizuBasicSettings::ApplyLimits() {
  for (size_t i = 1; i <= 14 && i < shortSettings.size(); ++i) shortSettings[i] = std::max<int16_t>(shortSettings[i], 1);
  auto clampSize = [this]() {
    shortSettings[SHORT_SCREEN_WIDTH] = static_cast<int16_t>(
        std::clamp<int32_t>(shortSettings[SHORT_SCREEN_WIDTH], MIN_SCREEN_WIDTH, MAX_SCREEN_WIDTH));
    shortSettings[SHORT_SCREEN_HEIGHT] = static_cast<int16_t>(
        std::clamp<int32_t>(shortSettings[SHORT_SCREEN_HEIGHT], MIN_SCREEN_HEIGHT, MAX_SCREEN_HEIGHT));
  };
  clampSize();
  if (Byte(BYTE_SCREEN_SIZE_MODE) == 0) {
    // A screen of 20 x 15 tiles. The tile byte is whatever the file holds,
    // so the result is held to the same limits again.
    shortSettings[SHORT_SCREEN_WIDTH] = static_cast<int16_t>(20 * tileSizeByte());
    shortSettings[SHORT_SCREEN_HEIGHT] = static_cast<int16_t>(15 * tileSizeByte());
    clampSize();
  }
  if (dataUtf8 == 0 && shortSettings[SHORT_EDITOR_VERSION] >= 10000)
    shortSettings[SHORT_EDITOR_VERSION] = ANSI_GAME_EDITOR_VERSION;
}

void VizuBasicSettings::ReportMissing(const std::string& path, const std::string& reason) {
  if (missingReported) return;
  missingReported = true;
  const std::string text = FormatCatalogText("基本情報データ %s が見つかりません。\r\n\r\n以下のどちらかの理由が考えられます。"
                                       "\r\n\r\n・ファイルが存在しない。\r\n・暗号化ファイルとVizu.exeのバージョンが"
                                       "異なる。",
                                       {path});
  const std::string detail = reason == "file not found: " + path ? std::string() : reason;
  ReportDataFault(text, GetCatalogText("読み込みエラー"), platform::MessageBoxButtons::OkCancel, detail);
}

int32_t VizuBasicSettings::Load(const std::string& path, bool showMessages) {
  FileCursor& cursor = g_fileCursor;
  if (!LoadWholeFile(path)) {
    const std::string reason = FileLayerReasonText();  // before another look replaces it
    if (IsPresent(path)) {
      // The file is there: saying it cannot be found would send the player
      // looking for the wrong fault. The system's reason is shown as it is.
      lastRead = BasicSettingsRead::Unreadable;
      if (showMessages)
        ReportDataFault(UnreadableMessage(path, reason), GetCatalogText("読み込みエラー"),
                        platform::MessageBoxButtons::Ok, path);
      return 0;
    }
    lastRead = BasicSettingsRead::Missing;
    if (showMessages) ReportMissing(path, reason);
    return 0;
  }
  dataUtf8 = MarksUtf8(cursor.buffer, BASIC_SETTINGS_HEADER) ? 1 : 0;
  bool readable = OpenDataFileBody(BASIC_SETTINGS_HEADER, path) && ReadLists();

  int32_t endOffset = 0;
  if (readable) {
    endOffset = cursor.ReadInt32();
    cursor.ReadInt32();  // length of the auxiliary block, not used
    const int32_t shortCount = cursor.ReadInt32();
    readable = cursor.CanRead(shortCount, 2);
    if (readable) {
      GrowTo(shortSettings, shortCount);
      for (int32_t i = 0; i < shortCount; ++i) shortSettings[static_cast<size_t>(i)] = cursor.ReadInt16();
    }
  }
  if (readable && showMessages && Short(SHORT_DATA_VERSION) > g_runtimeVersion) {
    ReportDataFault(
        FormatCatalogText("編集されたゲームデータのバージョンよりVizu.exeのバージョンの方が\r\n古いため、クラッシュする可能性が"
                          "あります。\r\nその場合は新しいVizu.exeを使用してください。\r\n\r\nゲームデータのバージョン:%s"
                          "\r\nVizu.exeのバージョン:%s",
                          {VersionText(Short(SHORT_DATA_VERSION)), VersionText(g_runtimeVersion)}),
        GetCatalogText("エラー"));
  }
  if (readable) {
    cursor.ReadInt32();  // offsets of the auxiliary tables, not used
    cursor.ReadInt32();
    const uint8_t endByte = cursor.ByteAt(endOffset);
    readable = !cursor.Failed() && (endByte == BASIC_SETTINGS_END_BYTE || endByte == BASIC_SETTINGS_END_BYTE_ALT);
  }
  cursor.Release();
  if (!readable) {
    lastRead = BasicSettingsRead::Damaged;
    ReportDamaged(path, showMessages);
    return 0;
  }
  lastRead = BasicSettingsRead::Read;
  ApplyLimits();
  g_editorVersion = editorVersion();
  return 1;
}
