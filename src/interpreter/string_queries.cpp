// The "<<...>>" keywords of the string command's read: file and folder
// existence, map-event and common-event names and numbers, picture and tile
// file names, the graphics of a character, a sound's length and text widths.
#include <optional>
#include <string>
#include <string_view>

#include "interpreter/services/picture_services.h"
#include "interpreter/services/sound_services.h"
#include "interpreter/string_command_parts.h"
#include "interpreter/string_edit.h"
#include "interpreter/vizu_interpreter.h"
#include "map/characters.h"
#include "map/vizu_map.h"
#include "platform/kit.h"
#include "runtime/leading_number.h"
#include "runtime/replace_all.h"
#include "runtime/text_tokens.h"
#include "runtime/utf8_text.h"
#include "state/common_event_names.h"

namespace string_command {
namespace {

// Answers questions about files, map and common events, graphics, sounds and text widths that a
// script asks through a keyword at the front of its source text. AnswerKeyword matches the keyword
// and hands what follows it to one helper, which looks in the loaded map, the name tables, the
// services or the game files and returns text. A failed lookup is also an answer, such as "-1",
// "0" or the not-found text, whereas an empty optional means the source was no keyword.
constexpr std::string_view BACKSLASH_TOKEN = "\x01\x02\x01";
// Stands in for a backslash while CutToWidth expands its text, and is turned back afterwards.
constexpr char WIDTH_CUT_MARK = '\x04';
constexpr int32_t TILE_ID_OF_CHIP = 32;

// Takes 64 bits so that CharacterGraphics can add its offset to a 32-bit tile number without
// overflow.
std::string Decimal(int64_t number) { return std::to_string(number); }

// The kit is asked for its files only once it is known to exist, so helpers test this before
// touching them.
bool HasFiles() { return platform::HasKit() && platform::TheKit().HasGameFiles(); }

std::string SoundTime(std::string_view name) {
  return HasFiles() ? Decimal(TheSoundServices().FileLengthMs(std::string(name))) : "-1";
}

std::string FileExists(std::string_view name) { return HasFiles() && platform::TheKit().files().FileExists(name) ? "1" : "0"; }

std::string FolderExists(std::string_view name) {
  while (!name.empty() && (name.back() == '/' || name.back() == '\\')) name.remove_suffix(1);
  return HasFiles() && platform::TheKit().files().FolderExists(name) ? "1" : "0";
}

std::string MapEventIdOfName(std::string_view name) {
  const auto found = g_map.eventIdsByName.find(std::string(name));
  return found == g_map.eventIdsByName.end() ? "-1" : Decimal(found->second);
}

std::string MapEventNameOfId(std::string_view idText) {
  const int32_t id = ReadLeadingNumber(idText);
  const std::string* name = nullptr;
  // The loop does not stop at a match, so the last event with the id supplies the name.
  for (const MapEvent& event : g_map.mapData.events)
    if (event.id == id) name = &event.name;
  return name ? *name : std::string(STRING_NOT_FOUND);
}

std::string CommonEventIdOfName(std::string_view name) {
  const auto found = g_commonEventIdsByName.find(std::string(name));
  return found == g_commonEventIdsByName.end() ? "-1" : Decimal(found->second);
}

std::string TileFileName(std::string_view indexText) {
  const int32_t index = ReadLeadingNumber(indexText);
  // The negative test must come before the cast to size_t below. An index in range returns its
  // name even when that is empty.
  if (index < 0 || index >= static_cast<int32_t>(g_map.tileSet.imageNames.size())) return std::string(STRING_NOT_FOUND);
  return g_map.tileSet.imageNames[static_cast<size_t>(index)];
}

// Numbers from -2 down are resolved by the interpreter, -1 is no character, and 0 upwards are map
// event ids, where the first match wins.
const Vizu_Character* CharacterOfNumber(Vizu_Interpreter& run, int32_t number) {
  if (number <= -2) return run.GetCharacter(number);
  if (number < 0) return nullptr;
  for (const Vizu_Event& event : g_mapEvents)
    if (event.id == number) return &event;
  return nullptr;
}

std::string CharacterGraphics(Vizu_Interpreter& run, std::string_view numberText) {
  const Vizu_Character* character = CharacterOfNumber(run, ReadLeadingNumber(numberText));
  if (!character) return std::string(STRING_NOT_FOUND);
  // Tile number 5 is told as "<TILE>37". A character with a negative id is told by its graphic
  // name even if it has a tile number.
  if (character->id >= 0 && character->tileGraphic >= 0)
    return "<TILE>" + Decimal(static_cast<int64_t>(character->tileGraphic) + TILE_ID_OF_CHIP);
  std::string names = character->graphicName;
  // The first line is always the character's own graphic, even when empty, so overlays start on
  // the second.
  for (const std::string& overlay : character->overlayNames) names += "\n" + overlay;
  return names;
}

// The text as the width is measured: expanded, without tokens and line ends.
std::string WidthText(const Vizu_Interpreter& run, std::string text, std::string_view backslashStandIn) {
  // Both forms of a literal backslash are swapped before the expansion, so they neither start an
  // escape nor vanish with the stripped tokens.
  text = ReplaceAll(std::move(text), "\\", backslashStandIn);
  text = ReplaceAll(std::move(text), BACKSLASH_TOKEN, backslashStandIn);
  return StripControlTokens(ExpandForString(run, text));
}

std::string TextWidth(const Vizu_Interpreter& run, std::string_view argument) {
  std::string text = WidthText(run, std::string(argument), "X");
  // Pairs go first; removing "\n" first would leave their CR bytes in the measured text.
  text = ReplaceAll(std::move(text), "\r\n", "");
  text = ReplaceAll(std::move(text), "\n", "");
  return Decimal(Utf8DisplayWidth(text));
}

std::optional<std::string> CutToWidth(const Vizu_Interpreter& run, const std::string& source, std::string_view argument) {
  const size_t close = argument.find(">>");
  // Without the closing ">>" there is no width to read, so the whole source comes back unchanged.
  // For "10>>abc" the width is 10 and the text "abc".
  if (close == std::string_view::npos) return source;
  const int32_t width = ReadLeadingNumber(argument.substr(0, close));
  std::string text = WidthText(run, std::string(argument.substr(close + 2)), std::string_view(&WIDTH_CUT_MARK, 1));
  // Restored before the cut, so the width is counted with real backslashes. A letter such as
  // TextWidth's "X" could not be told from the text's own here.
  text = ReplaceAll(std::move(text), std::string_view(&WIDTH_CUT_MARK, 1), "\\");
  return CutToDisplayWidth(text, width, false);
}

}  // namespace

std::optional<std::string> AnswerKeyword(Vizu_Interpreter& run, const std::string& source) {
  if (!source.starts_with("<<")) return std::nullopt;
  const std::string_view text = source;
  // The argument is a view into `source`. An empty argument still counts as a match, so a bare
  // keyword is answered too.
  const auto argumentAfter = [&](std::string_view keyword) -> std::optional<std::string_view> {
    if (!text.starts_with(keyword)) return std::nullopt;
    return text.substr(keyword.size());
  };
  if (auto a = argumentAfter("<<GET_SOUNDTIME>>")) return SoundTime(*a);
  if (auto a = argumentAfter("<<GET_FILE_EXIST>>")) return FileExists(*a);
  if (auto a = argumentAfter("<<GET_DIRECTORY_EXIST>>")) return FolderExists(*a);
  if (auto a = argumentAfter("<<GET_MAPEVENT_ID_FROM_NAME>>")) return MapEventIdOfName(*a);
  if (auto a = argumentAfter("<<GET_MAPEVENT_NAME_FROM_ID>>")) return MapEventNameOfId(*a);
  if (auto a = argumentAfter("<<GET_COMMONEVENT_ID_FROM_NAME>>")) return CommonEventIdOfName(*a);
  if (auto a = argumentAfter("<<GET_FILENAME_FROM_PICTURE>>"))
    return ThePictureServices().NameOf(ReadLeadingNumber(*a));
  if (auto a = argumentAfter("<<GET_TILE_FILENAME>>")) return TileFileName(*a);
  if (auto a = argumentAfter("<<GET_MAPEV_FILENAME>>")) return CharacterGraphics(run, *a);
  if (auto a = argumentAfter("<<GET_STRING_WIDTH_COUNT>>")) return TextWidth(run, *a);
  // This keyword ends in "=" because its width stands before the closing ">>", which CutToWidth
  // finds itself.
  if (auto a = argumentAfter("<<CUT_STRING_WIDTH_COUNT=")) return CutToWidth(run, source, *a);
  return std::nullopt;
}

}  // namespace string_command
