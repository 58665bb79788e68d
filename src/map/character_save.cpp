// A character's section of a save file: 42 items in a fixed order, the
// later ones read only from saves of the version that added them. Texts are
// an int16 length counting the terminating zero, then the bytes.
#include <cstring>

#include "data/save_cursor.h"
#include "map/characters.h"
#include "state/startup_globals.h"

namespace {

// The save versions that added groups of items.
constexpr int16_t SAVE_ANIME_FLAGS = 112;
constexpr int16_t SAVE_COLOR_CYCLE = 115;
constexpr int16_t SAVE_STEP_SIZE = 120;
constexpr int16_t SAVE_FADE = 133;
constexpr int16_t SAVE_OVERLAYS_AND_SHIFT = 138;
constexpr int16_t SAVE_STAND_ANIME = 139;
constexpr int16_t SAVE_BASE_PATTERN = 140;

SaveCursor& Cursor() { return g_saveCursor; }

bool Read(uint8_t& out) { return Cursor().ReadByte(out); }
bool Read(int16_t& out) { return Cursor().ReadInt16(out); }
bool Read(int32_t& out) { return Cursor().ReadInt32(out); }

template <typename... Fields>
bool ReadAll(Fields&... fields) {
  return (Read(fields) && ...);
}

// A list of int32: its count, then the values; the count is checked
// against the data left before the list grows.
bool ReadIntList(std::vector<int32_t>& list) {
  int32_t count = 0;
  if (!Read(count) || !Cursor().CanRead(count, 4)) return false;
  list.resize(static_cast<size_t>(count));
  for (int32_t& value : list)
    if (!Read(value)) return false;
  return true;
}

// The count of overlay names, refused outside 0 to MAX_OVERLAY_NAMES.
bool ReadOverlayCount(int16_t& count) {
  if (!Read(count)) return false;
  if (count < 0 || count > MAX_OVERLAY_NAMES) {
    Cursor().overflow = true;
    return false;
  }
  return true;
}

// An overlay name as stored, without code-page conversion: an int16 length
// of at least 1 (the terminator counted), then the bytes up to the first zero.
bool ReadRawShortText(std::string& out) {
  int16_t length = 0;
  if (!Read(length)) return false;
  if (length < 1) {
    Cursor().overflow = true;
    return false;
  }
  std::string bytes(static_cast<size_t>(length), '\0');
  if (!Cursor().ReadBytes({reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()})) return false;
  out.assign(bytes.c_str(), std::strlen(bytes.c_str()));
  return true;
}

// The bytes a run of fields takes in a save, by their types (as Read reads
// each of them).
template <typename... Fields>
constexpr int64_t BytesOf() {
  return (int64_t{sizeof(Fields)} + ...);
}

// Steps over `bytes` bytes; false (overflow set) when fewer are left.
bool Step(int64_t bytes) {
  if (!Cursor().CanRead(bytes, 1)) return false;
  Cursor().position += static_cast<int32_t>(bytes);
  return true;
}

// Steps over a text of an int16 length that counts its terminator, failing
// as ReadText and ReadRawShortText fail on it.
bool StepOverShortText() {
  int16_t length = 0;
  if (!Read(length)) return false;
  if (length < 1) {
    Cursor().overflow = true;
    return false;
  }
  return Step(length);
}

// Steps over a move route, failing where MoveRoute::Read fails.
bool StepOverRoute() {
  SaveCursor& c = Cursor();
  int32_t count = 0;
  if (!Step(static_cast<int64_t>(ROUTE_SETTING_FILE_ORDER.size())) || !Read(count)) return false;
  if (count < 0 || count > MAX_ROUTE_COMMANDS || !c.CanRead(count, 3)) return false;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t code = 0, arguments = 0, textBytes = 0;
    if (!Read(code) || !Read(arguments) || !c.CanRead(arguments, 4)) return false;
    c.position += arguments * 4;
    if (!Read(textBytes) || (textBytes != 0 && !Step(textBytes))) return false;
  }
  return true;
}

}  // namespace

void Vizu_Character::WriteSave() const {
  SaveCursor& c = Cursor();
  c.WriteInt32(id);
  c.WriteInt32(x);
  c.WriteInt32(y);
  c.WriteInt32(height);
  c.WriteByte(erased);
  c.WriteInt32(tileGraphic);
  c.WriteText(graphicName, true);
  c.WriteInt16(opacity);
  c.WriteInt16(blendMode);
  c.WriteInt16(direction);
  c.WriteInt16(pattern);
  c.WriteByte(forcedRouteActive);
  c.WriteByte(passThrough);
  moveRoute.WriteSave();
  savedRoute.WriteSave();
  c.WriteInt16(moveType);
  c.WriteInt16(speed);
  c.WriteInt16(frequency);
  c.WriteInt16(animSpeed);
  c.WriteInt16(routeIndex);
  c.WriteInt16(savedRouteIndex);
  c.WriteByte(directionFix);
  c.WriteByte(drawOnTop);
  c.WriteByte(stopCountAlways);
  c.WriteInt32(static_cast<int32_t>(reservedInts.size()));
  for (int32_t value : reservedInts) c.WriteInt32(value);
  c.WriteByte(walkAnime);
  c.WriteByte(stepAnime);
  c.WriteInt32(cycleColor);
  c.WriteInt32(cyclePeriod);
  c.WriteInt32(cyclePos);
  c.WriteInt32(cycleMode);
  c.WriteInt32(stepSize);
  c.WriteInt32(fadeTarget);
  c.WriteInt32(fadeTotal);
  c.WriteInt32(fadeLeft);
  c.WriteInt16(static_cast<int16_t>(overlayNames.size()));
  for (const std::string& name : overlayNames) c.WriteText(name, true);
  c.WriteInt32(drawValueA);
  c.WriteByte(useMaskScreen);
  c.WriteInt32(shiftX);
  c.WriteInt32(shiftY);
  c.WriteInt32(standAnime);
  c.WriteInt16(basePattern);
  c.WriteInt16(pageDirection);
}

bool Vizu_Character::ReadSave() {
  SaveCursor& c = Cursor();
  if (!ReadAll(id, x, y, height, erased)) return false;
  realX = FinePosition(x, 0);
  realY = FinePosition(y, 0);

  std::string name;
  if (!Read(tileGraphic) || !c.ReadText(name, true)) return false;
  SetGraphicName(name);

  if (!ReadAll(opacity, blendMode, direction, pattern, forcedRouteActive, passThrough)) return false;
  if (!moveRoute.Read(true) || !savedRoute.Read(true)) {
    c.overflow = true;
    return false;
  }
  if (!ReadAll(moveType, speed, frequency, animSpeed, routeIndex, savedRouteIndex, directionFix, drawOnTop,
               stopCountAlways) ||
      !ReadIntList(reservedInts))
    return false;

  const int16_t version = g_saveVersion;
  if (version >= SAVE_ANIME_FLAGS && !ReadAll(walkAnime, stepAnime)) return false;
  if (version >= SAVE_COLOR_CYCLE && !ReadAll(cycleColor, cyclePeriod, cyclePos, cycleMode)) return false;
  if (version >= SAVE_STEP_SIZE && !Read(stepSize)) return false;
  if (version >= SAVE_FADE && !ReadAll(fadeTarget, fadeTotal, fadeLeft)) return false;
  if (version >= SAVE_OVERLAYS_AND_SHIFT) {
    int16_t count = 0;
    if (!ReadOverlayCount(count)) return false;
    overlayNames.clear();
    for (int16_t i = 0; i < count; ++i) {
      std::string overlay;
      if (!ReadRawShortText(overlay)) return false;
      if (overlayNames.size() <= static_cast<size_t>(i)) overlayNames.resize(static_cast<size_t>(i) + 1);
      overlayNames[static_cast<size_t>(i)] = overlay;
      SetOverlayGraphicName(overlay, i + 1);
    }
    while (!overlayNames.empty() && overlayNames.back().empty()) overlayNames.pop_back();
    if (!ReadAll(drawValueA, useMaskScreen, shiftX, shiftY)) return false;
    realX = FinePosition(x, shiftX);
    realY = FinePosition(y, shiftY);
  }
  if (version >= SAVE_STAND_ANIME && !Read(standAnime)) return false;
  if (version >= SAVE_BASE_PATTERN && !ReadAll(basePattern, pageDirection)) return false;
  return true;
}

bool Vizu_Character::StepOverSave() {
  // Every item of ReadSave in its order, the runs of fixed fields stepped
  // over at once: each of them fails only on a read past the end, which
  // fails the whole section.
  using C = Vizu_Character;
  SaveCursor& c = Cursor();
  if (!Step(BytesOf<decltype(C::id), decltype(C::x), decltype(C::y), decltype(C::height), decltype(C::erased),
                    decltype(C::tileGraphic)>()) ||
      !StepOverShortText())
    return false;
  if (!Step(BytesOf<decltype(C::opacity), decltype(C::blendMode), decltype(C::direction), decltype(C::pattern),
                    decltype(C::forcedRouteActive), decltype(C::passThrough)>()))
    return false;
  if (!StepOverRoute() || !StepOverRoute()) {
    c.overflow = true;
    return false;
  }
  int32_t reserved = 0;
  if (!Step(BytesOf<decltype(C::moveType), decltype(C::speed), decltype(C::frequency), decltype(C::animSpeed),
                    decltype(C::routeIndex), decltype(C::savedRouteIndex), decltype(C::directionFix),
                    decltype(C::drawOnTop), decltype(C::stopCountAlways)>()) ||
      !Read(reserved) || !c.CanRead(reserved, 4) || !Step(int64_t{reserved} * 4))
    return false;

  const int16_t version = g_saveVersion;
  if (version >= SAVE_ANIME_FLAGS && !Step(BytesOf<decltype(C::walkAnime), decltype(C::stepAnime)>())) return false;
  if (version >= SAVE_COLOR_CYCLE && !Step(BytesOf<decltype(C::cycleColor), decltype(C::cyclePeriod),
                                                   decltype(C::cyclePos), decltype(C::cycleMode)>()))
    return false;
  if (version >= SAVE_STEP_SIZE && !Step(BytesOf<decltype(C::stepSize)>())) return false;
  if (version >= SAVE_FADE &&
      !Step(BytesOf<decltype(C::fadeTarget), decltype(C::fadeTotal), decltype(C::fadeLeft)>()))
    return false;
  if (version >= SAVE_OVERLAYS_AND_SHIFT) {
    int16_t count = 0;
    if (!ReadOverlayCount(count)) return false;
    for (int16_t i = 0; i < count; ++i)
      if (!StepOverShortText()) return false;
    if (!Step(BytesOf<decltype(C::drawValueA), decltype(C::useMaskScreen), decltype(C::shiftX),
                      decltype(C::shiftY)>()))
      return false;
  }
  if (version >= SAVE_STAND_ANIME && !Step(BytesOf<decltype(C::standAnime)>())) return false;
  if (version >= SAVE_BASE_PATTERN && !Step(BytesOf<decltype(C::basePattern), decltype(C::pageDirection)>()))
    return false;
  return true;
}
