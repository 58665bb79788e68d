// The system state's section of a save file. One walk over the record both
// writes and reads it, so the two can never disagree on the layout; each
// group of fields names the save version from which a reader finds it.
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/data_host.h"
#include "data/save_cursor.h"
#include "platform/kit.h"
#include "state/database_seam.h"
#include "state/system_state.h"

namespace {

// Saves older than this hold texts in the token form of older versions.
constexpr int16_t FIRST_CURRENT_TOKEN_VERSION = 125;
// Saves up to this one hold one more int before the screen-lock flag.
constexpr int16_t LAST_VERSION_WITH_SPARE_INT = 96;

// Writes the fields of g_saveVersion's layout: the runtime writes the
// current version, a fixture may write an older one.
class RecordWriter {
 public:
  static constexpr bool kWriting = true;
  bool Has(int16_t since) const { return g_saveVersion >= since; }
  void Byte(uint8_t& v) { g_saveCursor.WriteByte(v); }
  void Int16(int16_t& v) { g_saveCursor.WriteInt16(v); }
  void Int32(int32_t& v) { g_saveCursor.WriteInt32(v); }
  void Text16(std::string& v) { g_saveCursor.WriteText(v, true); }
  void Text32(std::string& v) { g_saveCursor.WriteText(v, false); }
  void Bytes(std::span<uint8_t> v) { g_saveCursor.WriteBytes(v); }
  void TextList(std::vector<std::string>& list) {
    g_saveCursor.WriteInt32(static_cast<int32_t>(list.size()));
    for (std::string& text : list) Text32(text);
  }
  void IntList(std::vector<int32_t>& list) {
    g_saveCursor.WriteInt32(static_cast<int32_t>(list.size()));
    for (int32_t& value : list) Int32(value);
  }
  bool ok() const { return true; }
};

class RecordReader {
 public:
  static constexpr bool kWriting = false;
  bool Has(int16_t since) const { return ok_ && g_saveVersion >= since; }
  void Byte(uint8_t& v) { ok_ = ok_ && g_saveCursor.ReadByte(v); }
  void Int16(int16_t& v) { ok_ = ok_ && g_saveCursor.ReadInt16(v); }
  void Int32(int32_t& v) { ok_ = ok_ && g_saveCursor.ReadInt32(v); }
  void Text16(std::string& v) { ok_ = ok_ && g_saveCursor.ReadText(v, true); }
  void Text32(std::string& v) { ok_ = ok_ && g_saveCursor.ReadText(v, false); }
  void Bytes(std::span<uint8_t> v) { ok_ = ok_ && g_saveCursor.ReadBytes(v); }
  // A list from the save replaces the entries it holds; a longer list grows
  // the live one. The count is checked against what remains before anything
  // grows (every entry takes at least four bytes).
  void TextList(std::vector<std::string>& list) {
    int32_t count = 0;
    if (!ReadCount(count)) return;
    if (static_cast<size_t>(count) > list.size()) list.resize(count);
    for (int32_t i = 0; i < count && ok_; ++i) Text32(list[i]);
  }
  void IntList(std::vector<int32_t>& list) {
    int32_t count = 0;
    if (!ReadCount(count)) return;
    if (static_cast<size_t>(count) > list.size()) list.resize(count);
    for (int32_t i = 0; i < count && ok_; ++i) Int32(list[i]);
  }
  bool ok() const { return ok_; }

 private:
  bool ReadCount(int32_t& count) {
    Int32(count);
    if (ok_ && (count < 0 || !g_saveCursor.CanRead(count, 4))) {
      g_saveCursor.overflow = true;
      ok_ = false;
    }
    return ok_;
  }
  bool ok_ = true;
};

// The BGM or BGS id as a save holds it: an entry at or above the spare
// entries of its sound kind (those played by file name) is written as -3.
int32_t SavedSoundId(int32_t id, int32_t databaseType) {
  const int32_t count = TheDatabaseSeam().SystemDataCount(databaseType);
  return id >= count - 10 ? BGM_ID_BY_NAME : id;
}

template <class Io>
void Int16s(Io& io, std::span<int16_t> values) {
  for (int16_t& v : values) io.Int16(v);
}
template <class Io>
void Int32s(Io& io, std::span<int32_t> values) {
  for (int32_t& v : values) io.Int32(v);
}

// A screen filter's twelve saved words, in field order; the hue mode is
// saved apart.
template <class Io>
void FilterWords(Io& io, ScreenFilterState& f) {
  Int32s(io, f.hsb);
  Int32s(io, f.hsbFrom);
  for (int32_t* v : {&f.hsbFramesLeft, &f.hsbFrames, &f.blur, &f.blurFrom, &f.blurFramesLeft, &f.blurFrames})
    io.Int32(*v);
}

template <class Io>
void VisitFixedPart(Vizu_System& s, Io& io) {
  io.Byte(s.reservedByte1);
  io.Byte(s.reservedByte2);
  io.Int32(s.playSeconds);
  io.Int32(s.reservedInt);
  int32_t bgm = s.currentBgmId, bgs = s.currentBgsId;
  if constexpr (Io::kWriting) {
    bgm = SavedSoundId(bgm, 1);
    bgs = SavedSoundId(bgs, 2);
  }
  io.Int32(bgm);
  io.Int32(bgs);
  if constexpr (!Io::kWriting) {
    if (io.ok()) s.currentBgmId = bgm, s.currentBgsId = bgs;
  }
  // The speed factor and FrameSkip are carried, but the player's own
  // FrameSkip stays in force: a reader drops them.
  int32_t speedBits = std::bit_cast<int32_t>(s.speedFactor);
  int32_t frameSkip = s.frameSkip;
  io.Int32(speedBits);
  io.Int32(frameSkip);
  Int32s(io, s.windowValues);
  Int16s(io, s.tone);
  Int16s(io, s.toneTarget);
  Int16s(io, s.toneStart);
  io.Int16(s.toneFramesLeft);
  io.Int16(s.toneFrames);
  Int16s(io, s.flashColor);
  io.Int16(s.flashFramesLeft);
  io.Int16(s.flashFrames);
  io.Int32(s.fontSize);
  Int32s(io, s.panoramaValues);
  Int32s(io, s.fogValues);
  io.Byte(s.moveDuringEvents);
  io.Int16(s.playerCompanionGraphic);
  io.Int32(s.keyRepeatDelay);
  io.Int32(s.keyRepeatInterval);
  io.Int16(s.systemValue5);
  io.Int16(s.systemValue6);
  io.Int16(s.systemValue40);
  io.Int16(s.systemValue41);
  io.Int32(s.systemValue9);
  io.Int32(s.systemValue11);
  io.Int32(s.systemValue10);
  io.Byte(s.systemValue14);
  if (g_saveVersion <= LAST_VERSION_WITH_SPARE_INT) {
    int32_t spare = 0;
    io.Int32(spare);
  }
  io.Int32(s.scrollLocked);
  if (io.Has(98)) {
    io.Int32(s.systemValue21);
    io.Int32(s.systemValue73);
  }
  if (io.Has(100)) {
    io.Int32(s.transitionRuleIndex);
    io.Int32(s.transitionTime);
    io.Byte(s.transitionWaits);
  }
}

template <class Io>
void VisitGrowingPart(Vizu_System& s, Io& io) {
  if (io.Has(100)) {
    io.TextList(s.storedPartyGraphics);
    io.IntList(s.followerCompanionGraphics);
    io.Int32(s.systemValue22);
    io.Int32(s.panoramaImage);
    io.Int32(s.fogImage);
    io.Int32(s.systemValue59);
    io.Int32(s.systemValue60);
  }
  if (io.Has(101)) {
    io.Int32(s.keyCode1);
    io.Int32(s.padMask1);
    io.Int32(s.keyCode2);
    io.Int32(s.padMask2);
    io.Int32(s.keyCode3);
    io.Int32(s.padMask3);
  }
  if (io.Has(102)) io.Int16(s.followerSpacing);
  if (io.Has(103)) {
    io.Text16(s.messageTexts[0]);
    io.Text16(s.messageTexts[1]);
  }
  if (io.Has(104)) io.Int32(s.frameCounter);
  if (io.Has(106)) {
    io.Int32(s.bgmMasterVolume);
    io.Int32(s.bgsMasterVolume);
    io.Int32(s.seMasterVolume);
  }
  if (io.Has(108)) {
    io.Text16(s.currentBgmName);
    io.Int32(s.currentBgmVolume);
    io.Int32(s.currentBgmTempo);
    io.Int32(s.currentBgmLoop);
    io.Text16(s.currentBgsName);
    io.Int32(s.currentBgsVolume);
    io.Int32(s.currentBgsTempo);
    io.Int32(s.currentBgsLoop);
  }
  if (io.Has(109)) {
    io.Text16(s.panoramaName);
    io.Text16(s.fogName);
    io.Byte(s.cursorVisible);
    if constexpr (!Io::kWriting) {
      if (io.ok() && platform::HasKit()) platform::TheKit().window().SetCursorVisible(s.cursorVisible != 0);
    }
  }
  if (io.Has(110)) io.Byte(s.formationOn);
  if (io.Has(119))
    for (std::string& text : s.furtherTexts) io.Text16(text);
  if (io.Has(121)) io.Int32(s.characterOffsetY);
  if (io.Has(122)) io.Int32(s.systemValue42);
  if (io.Has(124)) io.Int32(s.routeRunsAtOnce);
  if (io.Has(126)) io.Int32(s.systemValue23);
  if (io.Has(128)) io.Int32(s.tileImageMode);
  if (io.Has(129)) {
    io.Int32(s.systemValue123);
    io.Int32(s.systemValue125);
  }
  if (io.Has(130)) io.Int32(s.smoothMap);
  if (io.Has(131)) io.Int32(s.systemValue127);
  if (io.Has(132)) {
    io.Int32(s.systemValue129);
    io.Int32(s.systemValue130);
    io.Int32(s.cameraOffsetX);
    io.Int32(s.cameraOffsetY);
  }
  if (io.Has(134)) io.Byte(s.systemValue134);
  if (io.Has(136)) io.Byte(s.systemValue135);
  if (io.Has(137)) {
    io.Int32(s.filterValue);
    io.Int32(s.filterEnabled);
    io.Int32(s.mapFilter.hueMode);
    io.Int32(s.screenFilter.hueMode);
    FilterWords(io, s.mapFilter);
    FilterWords(io, s.screenFilter);
    if constexpr (!Io::kWriting) {
      if (io.ok() && s.filterEnabled != 0 && s.filterScreen == -1) s.MakeFilterScreen();
    }
  }
  if (io.Has(138)) {
    io.Int32(s.mapMaskUse);
    io.Int32(s.systemValue26);
    io.Int32(s.systemValue27);
    io.Int32(s.intAfterFontFaces);
    io.Text32(s.fifthSlotFace);
    io.TextList(s.fontFaces);
  }
  if (io.Has(141)) {
    io.Bytes(s.savedInputLocks.switches);
    io.Bytes(s.savedInputLocks.keys);
    io.Bytes(s.savedInputLocks.devices);
  }
  if (io.Has(142)) io.Int32(s.systemValue146);
}

// Texts of saves before the current token form are brought up to it.
void UpgradeOldTexts(Vizu_System& s) {
  DataHost& host = TheDataHost();
  s.panoramaName = host.UpgradeOldTokens(s.panoramaName);
  s.fogName = host.UpgradeOldTokens(s.fogName);
  for (std::string& text : s.furtherTexts) text = host.UpgradeOldTokens(text);
}

}  // namespace

bool Vizu_System::WriteSave() {
  RecordWriter writer;
  VisitFixedPart(*this, writer);
  VisitGrowingPart(*this, writer);
  return true;
}

bool Vizu_System::ReadSave() {
  RecordReader reader;
  VisitFixedPart(*this, reader);
  VisitGrowingPart(*this, reader);
  if (reader.ok() && g_saveVersion < FIRST_CURRENT_TOKEN_VERSION) UpgradeOldTexts(*this);
  return reader.ok();
}
