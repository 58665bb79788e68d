#pragma once
// The font handles of all text drawing, made once each and kept in a table
// indexed by (slot, outline width, form) and font size, so that the text
// renderer can ask for a handle for every character it draws. Also the faces
// of the four font slots, the default face chosen by language, the font
// types the game's smoothing setting asks for, and the icon tables of the
// text icons.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/font/font_types.h"

inline constexpr int32_t FONT_CACHE_SLOTS = 5;
inline constexpr int32_t FONT_CACHE_EDGE_WIDTHS = 10;
inline constexpr int32_t FONT_CACHE_FORMS = 2;
inline constexpr int32_t FONT_CACHE_SIZE_ENTRIES = 200;
inline constexpr int32_t FONT_CACHE_FLUSH_LIMIT = 100;
// The slots that have a face of their own in the table; slot 4's face is the
// system state's fifth slot face.
inline constexpr int32_t FONT_CACHE_FACE_SLOTS = 4;
inline constexpr int32_t FONT_CACHE_CHAR_CODE_UTF8 = 65001;

class Vizu_FontCache {
 public:
  Vizu_FontCache();

  // The kit font handle for slot 0..3, font size, thickness, outline width
  // 0..9 and form (0 plain, 1 antialiased, any other value the configured
  // form and types). Thickness is not part of the key: requests that differ
  // only in thickness share the handle made first.
  int32_t GetHandle(int32_t slot, int32_t size, int32_t thickness, int32_t edgeWidth, int32_t form);
  // Deletes every font handle of the kit and empties the table.
  void Clear();
  // Records and applies the face of slot 0..4; always true.
  bool SetSlotFace(int32_t slot, const std::string& face);

  std::vector<std::vector<int32_t>> handles;  // FONT_CACHE_SLOTS x EDGE_WIDTHS x FORMS vectors
  platform::FontType plainFontType = platform::FontType::Antialiased;
  platform::FontType edgeFontType = platform::FontType::AntialiasedOutlined;
  int32_t handleCount = 0;
  // The script the kit is asked for with each slot's face: the game's
  // language (strings themselves are always UTF-8).
  platform::FontScript slotCharSets[FONT_CACHE_FACE_SLOTS] = {};
  int32_t antialiasDefault = 1;
  std::string defaultFace;
  std::vector<std::string> slotFaces;
  std::vector<int32_t> iconHandles;
  std::vector<int32_t> iconWidths;
  std::vector<int32_t> iconHeights;
  int32_t renderScale = 100;
  int32_t charCode = FONT_CACHE_CHAR_CODE_UTF8;
  // New with every cache made and every Clear, across all caches of the
  // run: a text drawn with handles of one generation is drawn with the same
  // handles while it lasts.
  uint64_t generation = 0;

 private:
  std::vector<int32_t>& Entries(int32_t slot, int32_t edgeWidth, int32_t tableForm);
  std::string& FaceOfSlot(int32_t slot);
  int32_t Create(int32_t slot, int32_t size, int32_t thickness, platform::FontType type, int32_t edgeWidth);
};

extern Vizu_FontCache g_fontCache;

// Chooses the default face from the game's language, gives it to every slot
// the game data leaves empty, sets the font types of the smoothing setting,
// and clears the cache. Runs at every restart point and when a save is applied.
void SelectDefaultFonts();
