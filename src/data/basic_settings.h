#pragma once
// The game's basic settings from "Vizu.dat": three lists in file order (byte
// settings, texts and 16-bit settings) that the rest of the runtime reads by
// index, with named accessors for the settings read most. The lists only
// grow, so an index valid once stays valid; a later file with fewer entries
// leaves the earlier values in the entries it does not hold.
#include <cstdint>
#include <string>
#include <vector>

// Indexes of the byte settings read by name.
enum BasicByteSetting : int32_t {
  BYTE_TILE_SIZE = 0,
  BYTE_FRAME_RATE = 4,
  BYTE_WHOLE_TILE_MOVEMENT = 8,
  BYTE_FULL_TILE_COLLISION = 9,
  BYTE_FONT_SMOOTHING = 14,
  BYTE_CHAR_CODE_TYPE = 17,
  BYTE_DRAW_MODE = 18,
  BYTE_RUN_INACTIVE = 19,
  BYTE_MESSAGE_LANGUAGE = 20,
  BYTE_SCREEN_SIZE_MODE = 21,
};
// Indexes of the 16-bit settings read by name.
enum BasicShortSetting : int32_t {
  SHORT_EDITOR_VERSION = 15,
  SHORT_SCREEN_WIDTH = 16,
  SHORT_SCREEN_HEIGHT = 17,
  SHORT_DATA_VERSION = 18,
};
// Indexes of the text settings read by name.
enum BasicTextSetting : int32_t {
  TEXT_TITLE = 0,
  TEXT_FIRST_FONT = 3,
  TEXT_LAST_FONT = 6,
  TEXT_PLAYER_GRAPHIC = 7,
  TEXT_TITLE_ADDITION = 8,
};

inline constexpr int32_t DEFAULT_BYTE_SETTING_COUNT = 35;
inline constexpr int32_t DEFAULT_TEXT_SETTING_COUNT = 13;
inline constexpr int32_t DEFAULT_SHORT_SETTING_COUNT = 22;

// The two valid end bytes of "Vizu.dat".
inline constexpr uint8_t BASIC_SETTINGS_END_BYTE = 0xC2;
inline constexpr uint8_t BASIC_SETTINGS_END_BYTE_ALT = 0xC3;

// How the last load of "Vizu.dat" went.
enum class BasicSettingsRead { NotYet, Read, Missing, Unreadable, Damaged };

class VizuBasicSettings {
 public:
  // The defaults (the title from the catalogue).
  VizuBasicSettings();

  // Reads "Vizu.dat" at `path` (see the .cpp for the steps). 1 when the file
  // was read and its end byte is valid, 0 when it is missing or damaged.
  // `showMessages` allows the boxes for a missing or unreadable file (the
  // latter with the system's reason) and for data of a newer version; the
  // damage report, naming the file, is made either way (with `showMessages`
  // it reaches the player even before the game runs). `lastRead` tells which
  // of these it was.
  int32_t Load(const std::string& path, bool showMessages);
  BasicSettingsRead lastRead = BasicSettingsRead::NotYet;
  // The box for a missing file, naming `path` (where the file was looked
  // for) and why; it is shown once per process (`missingReported`), so a
  // file missing at start-up is not reported again at each restart.
  // `reason`, the file layer's account where it says more than that the
  // file is not found (an archive standing for the folder that would not
  // open), is written to the error log with it.
  void ReportMissing(const std::string& path, const std::string& reason = {});
  bool missingReported = false;

  std::vector<uint8_t> byteSettings;
  std::vector<std::string> textSettings;
  std::vector<int16_t> shortSettings;
  // -1 before any load; then 1 when the file's texts are UTF-8, else 0.
  int32_t dataUtf8 = -1;

  int32_t Byte(int32_t index) const;         // 0 for an index the list does not hold
  int32_t SignedByte(int32_t index) const;  // the byte read as signed
  int32_t Short(int32_t index) const;        // 0 likewise
  const std::string& Text(int32_t index) const;  // empty likewise

  int32_t tileSizeByte() const { return SignedByte(BYTE_TILE_SIZE); }
  int32_t charCodeType() const { return SignedByte(BYTE_CHAR_CODE_TYPE); }
  int32_t fontSmoothing() const { return Byte(BYTE_FONT_SMOOTHING); }
  int32_t wholeTileMovement() const { return Byte(BYTE_WHOLE_TILE_MOVEMENT); }
  int32_t editorVersion() const { return Short(SHORT_EDITOR_VERSION); }
  // The font names of the four font slots (text settings [3] to [6]).
  std::vector<std::string> slotFaceNames() const;

 private:
  bool ReadLists();
  void ApplyLimits();
};

extern VizuBasicSettings g_vizuSettings;
// The editor version whose behaviour the data expects (16-bit setting [15]),
// kept in step with g_vizuSettings by every load.
extern int32_t g_editorVersion;
