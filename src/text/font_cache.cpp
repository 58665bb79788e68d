/*
 * Makes fonts on demand through the host and keeps their handles in a flat table of vectors
 * indexed by font size. GetHandle looks a handle up and, on a miss, creates it, falling back to a
 * cleared table and then to the default face. SelectDefaultFonts sets up the faces, scripts and
 * font types that creation reads, and SetSlotFace changes one face later. Both end up calling
 * Clear, because handles already made would still show the old faces.
 */
#include "text/font_cache.h"

#include <algorithm>

#include "catalogue/message_catalog.h"
#include "runtime/error_reporter.h"
#include "text/font_cache_host.h"
#include "text/language_faces.h"

Vizu_FontCache g_fontCache;

namespace {

using platform::FontType;

constexpr int32_t kSlotFaceStateInstalled = 1;
constexpr int32_t kSlotFaceStateMissing = -1;
constexpr int32_t kSlotFaceStateNone = 0;

// Makes `entries` hold an entry for `size`.
void GrowFor(std::vector<int32_t>& entries, int32_t size) {
  // New entries are 0, which GetHandle reads as "not made yet". Size 250 grows a vector of 200
  // entries to 251.
  if (static_cast<int32_t>(entries.size()) <= size) entries.resize(static_cast<size_t>(size) + 1, 0);
}

void EnsureSlotEntry(const SystemFontFieldsRef& fields, int32_t slot) {
  if (static_cast<int32_t>(fields.fontFaces.size()) <= slot) fields.fontFaces.resize(static_cast<size_t>(slot) + 1);
  if (static_cast<int32_t>(fields.fontFaceStates.size()) <= slot) {
    fields.fontFaceStates.resize(static_cast<size_t>(slot) + 1, kSlotFaceStateNone);
  }
}

// Applies a smoothing mode: 0 antialiased, 1 plain, 2 plain at render scale
// 200 keeping the configured form; any other value changes only the scale.
void ApplySmoothing(Vizu_FontCache& cache, int8_t smoothing) {
  cache.renderScale = 100;
  switch (smoothing) {
    case 0:
      cache.plainFontType = FontType::Antialiased;
      cache.edgeFontType = FontType::AntialiasedOutlined;
      cache.antialiasDefault = 1;
      break;
    case 1:
      cache.plainFontType = FontType::Plain;
      cache.edgeFontType = FontType::PlainOutlined;
      cache.antialiasDefault = 0;
      break;
    case 2:
      cache.plainFontType = FontType::Plain;
      cache.edgeFontType = FontType::PlainOutlined;
      cache.renderScale = 200;
      break;
    default: break;
  }
}

// The counter is shared by all caches and starts at 1, so the header's initial generation of 0 is
// never handed out.
uint64_t NextGeneration() {
  static uint64_t last = 0;
  return ++last;
}

}  // namespace

Vizu_FontCache::Vizu_FontCache()
    : handles(static_cast<size_t>(FONT_CACHE_SLOTS * FONT_CACHE_EDGE_WIDTHS * FONT_CACHE_FORMS)),
      slotFaces(FONT_CACHE_FACE_SLOTS),
      generation(NextGeneration()) {}

std::vector<int32_t>& Vizu_FontCache::Entries(int32_t slot, int32_t edgeWidth, int32_t tableForm) {
  slot = std::clamp(slot, 0, FONT_CACHE_SLOTS - 1);
  edgeWidth = std::clamp(edgeWidth, 0, FONT_CACHE_EDGE_WIDTHS - 1);
  tableForm = std::clamp(tableForm, 0, FONT_CACHE_FORMS - 1);
  // Slot 2, edge width 3, form 1 gives 2 * 20 + 3 * 2 + 1 = 47; the highest index is 4 * 20 + 9 *
  // 2 + 1 = 99, the last of the 100 vectors.
  return handles[static_cast<size_t>(slot * FONT_CACHE_EDGE_WIDTHS * FONT_CACHE_FORMS + edgeWidth * FONT_CACHE_FORMS +
                                     tableForm)];
}

std::string& Vizu_FontCache::FaceOfSlot(int32_t slot) {
  if (slot >= 0 && slot < FONT_CACHE_FACE_SLOTS) {
    if (slotFaces.size() < static_cast<size_t>(FONT_CACHE_FACE_SLOTS)) slotFaces.resize(FONT_CACHE_FACE_SLOTS);
    return slotFaces[static_cast<size_t>(slot)];
  }
  return TheFontCacheHost().SystemFonts().fifthSlotFace;
}

int32_t Vizu_FontCache::Create(int32_t slot, int32_t size, int32_t thickness, FontType type, int32_t edgeWidth) {
  platform::FontSpec spec;
  spec.face = FaceOfSlot(slot);
  spec.size = size;
  spec.thickness = thickness;
  spec.type = type;
  // Slot 4 has no script of its own and takes that of slot 3; SelectDefaultFonts gives all four
  // the same one.
  spec.script = slotCharSets[std::clamp(slot, 0, FONT_CACHE_FACE_SLOTS - 1)];
  spec.outlineWidth = edgeWidth;
  return TheFontCacheHost().CreateFont(spec);
}

int32_t Vizu_FontCache::GetHandle(int32_t slot, int32_t size, int32_t thickness, int32_t edgeWidth, int32_t form) {
  size = std::max(size, 0);
  edgeWidth = std::clamp(edgeWidth, 0, FONT_CACHE_EDGE_WIDTHS - 1);
  FontType plainType = plainFontType, edgeType = edgeFontType;
  int32_t tableForm = antialiasDefault;
  if (form == 0) {
    plainType = FontType::Plain, edgeType = FontType::PlainOutlined, tableForm = 0;
  } else if (form == 1) {
    plainType = FontType::Antialiased, edgeType = FontType::AntialiasedOutlined, tableForm = 1;
  }
  // This comes before the lookup, so the handle returned below is never one that this flush
  // deleted. The 102nd request for a new font finds a count of 101 and empties the table first.
  if (handleCount > FONT_CACHE_FLUSH_LIMIT) Clear();

  GrowFor(Entries(slot, edgeWidth, tableForm), size);
  int32_t& entry = Entries(slot, edgeWidth, tableForm)[static_cast<size_t>(size)];
  if (entry != 0) return entry;

  // Width 0 means no outline, so only widths 1 to 9 take the outlined type.
  const FontType type = edgeWidth >= 1 ? edgeType : plainType;
  int32_t handle = Create(slot, size, thickness, type, edgeWidth);
  if (handle <= 0) {
    // Every handle of the kit goes, then one more try; the cleared vector
    // holds the default number of entries and may need room again.
    Clear();
    handle = Create(slot, size, thickness, type, edgeWidth);
  }
  if (handle <= 0) {
    // A face that could not be made for want of memory is told as such,
    // not as a font that does not exist.
    if (TheFontCacheHost().LastFontFailedForMemory()) {
      ReportError(true, GetCatalogText("【メモリ不足】フォントの作成に必要なメモリを確保できなかったため、既定のフォントで表示します"),
                  FaceOfSlot(slot), "");
    } else {
      ReportError(true, FaceOfSlot(slot), "This font was not generable.", "");
    }
    // Replaced only after the report, which has to name the face that failed. The slot keeps the
    // default face from here on, so other sizes of it do not fail and report again.
    FaceOfSlot(slot) = defaultFace;
    handle = Create(slot, size, thickness, type, edgeWidth);
  }
  // Looked up again because Clear may have run since `entry` was taken: for size 250 the vector is
  // back to 200 entries and must grow before the write.
  std::vector<int32_t>& entries = Entries(slot, edgeWidth, tableForm);
  GrowFor(entries, size);
  entries[static_cast<size_t>(size)] = handle;
  ++handleCount;
  return handle;
}

void Vizu_FontCache::Clear() {
  TheFontCacheHost().DeleteAllFonts();
  // Kept text passes compare this number with the one they were drawn under, so a new one stops
  // them from drawing with deleted handles.
  generation = NextGeneration();
  handleCount = 0;
  for (std::vector<int32_t>& entries : handles) {
    entries.clear();
    entries.resize(FONT_CACHE_SIZE_ENTRIES, 0);
  }
}

bool Vizu_FontCache::SetSlotFace(int32_t slot, const std::string& face) {
  FontCacheHost& host = TheFontCacheHost();
  // The members are references, so the writes below land in the host's own fields.
  const SystemFontFieldsRef fields = host.SystemFonts();
  if (slot < 0) slot = 0;
  EnsureSlotEntry(fields, slot);
  fields.fontFaces[static_cast<size_t>(slot)] = face;
  // Slots 0..3 have a face in the table, slot 4 is the system state's fifth
  // slot face; later slots are only recorded.
  std::string* slotFace = slot < FONT_CACHE_FACE_SLOTS ? &FaceOfSlot(slot)
                          : slot == FONT_CACHE_FACE_SLOTS ? &fields.fifthSlotFace
                                                          : nullptr;
  if (!face.empty() && host.IsFaceInstalled(face)) {
    fields.fontFaceStates[static_cast<size_t>(slot)] = kSlotFaceStateInstalled;
    if (slotFace) *slotFace = face;
  } else {
    fields.fontFaceStates[static_cast<size_t>(slot)] = kSlotFaceStateMissing;
    // Only slots 0 to 3 have a face in the game data; slot 4 goes straight to the default face.
    const std::string dataFace = slot < FONT_CACHE_FACE_SLOTS ? host.SlotFaceName(slot) : "";
    if (slotFace) *slotFace = dataFace.empty() ? defaultFace : dataFace;
  }
  // An empty name took the branch above to get its fallback face, but counts as "none given"
  // rather than missing.
  if (face.empty()) fields.fontFaceStates[static_cast<size_t>(slot)] = kSlotFaceStateNone;
  Clear();
  return true;
}

void SelectDefaultFonts() {
  Vizu_FontCache& cache = g_fontCache;
  FontCacheHost& host = TheFontCacheHost();
  // Faces that SetSlotFace applied earlier are dropped here in favour of the game data's.
  cache.slotFaces.assign(FONT_CACHE_FACE_SLOTS, "");
  for (int32_t slot = 0; slot < FONT_CACHE_FACE_SLOTS; ++slot) {
    cache.slotFaces[static_cast<size_t>(slot)] = host.SlotFaceName(slot);
  }
  host.SetDefaultFontSize(10);
  host.SetDefaultFontThickness(5);

  const int32_t language = FontLanguageOf(host.CharCodeType());
  const LanguageFaces faces = FacesForLanguage(language);
  if (!faces.tried.empty()) {
    size_t next = 0;
    cache.defaultFace = std::string(faces.tried[next++]);
    // Tries the names in order and takes the last resort without testing it. With two names,
    // neither installed, `next` reaches 2 after the second and the loop ends on `lastResort`.
    while (!host.IsFaceInstalled(cache.defaultFace)) {
      if (next == faces.tried.size()) {
        cache.defaultFace = std::string(faces.lastResort);
        break;
      }
      cache.defaultFace = std::string(faces.tried[next++]);
    }
  }

  cache.charCode = FONT_CACHE_CHAR_CODE_UTF8;
  host.SystemFonts().fifthSlotFace = cache.defaultFace;
  host.SetDefaultFontFace(cache.defaultFace);
  for (int32_t slot = 0; slot < FONT_CACHE_FACE_SLOTS; ++slot) {
    std::string& face = cache.slotFaces[static_cast<size_t>(slot)];
    if (face.empty()) face = cache.defaultFace;
    cache.slotCharSets[slot] = ScriptForLanguage(language);
  }
  cache.Clear();
  // No font is made between the Clear and this call, so the emptied table cannot receive handles
  // of the earlier types.
  ApplySmoothing(cache, host.FontSmoothing());
}
