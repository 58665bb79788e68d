// The picture section of a save: a count, then one record per picture in
// list order. The writer always writes every field; the reader skips the
// fields a save of an older version does not hold, so they keep the values
// the record had. Writer and reader walk the same field lists (the Io
// templates below), so the two cannot drift apart.
#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "catalogue/catalog_format.h"
#include "data/save_cursor.h"
#include "picture/picture_host.h"
#include "picture/picture_list.h"
#include "picture/picture_record.h"
#include "runtime/error_reporter.h"
#include "runtime/text_tokens.h"
#include "state/system_state.h"
#include "text/token_conversions.h"

namespace {

// The name length is a 16-bit field that counts the terminator; a section
// holds at most this many pictures.
constexpr int32_t kMaxSavedNameBytes = INT16_MAX - 1;
constexpr int32_t kMaxSavedPictures = INT16_MAX;
// The smallest record the oldest save can hold: fields 1..6, the name
// length, a one-byte name, and fields 9..15. A count is checked against it
// before the list grows.
constexpr int64_t kSmallestRecordBytes = 10 + 2 + 1 + 18 * 4;
// The save version that added the kept filters, the mask and the cut.
constexpr int16_t kSaveFiltersAndCut = 137;
// Kept filters are read back at least this long (a shorter one is padded).
constexpr size_t kFilterValues = 5;

// The writer keeps the list's order, ascending without repeats, and the
// list relies on it: a section whose numbers come otherwise is damaged.
class SavedNumberOrder {
 public:
  // False, with the cursor's overflow flag set, when `number` does not
  // follow the one before it.
  bool Next(int32_t number) {
    if (any_ && number <= last_) {
      g_saveCursor.overflow = true;
      return false;
    }
    any_ = true;
    last_ = number;
    return true;
  }

 private:
  bool any_ = false;
  int32_t last_ = 0;
};

// Writes the fields: every version gate is met.
struct RecordWriter {
  SaveCursor& cursor = g_saveCursor;
  bool Has(int32_t) const { return true; }
  void Int(int32_t& v) { cursor.WriteInt32(v); }
  void Int(std::array<int32_t, 3>& values) {
    for (int32_t& v : values) Int(v);
  }
  // Positions, zooms and corners go as whole numbers, cut toward zero.
  void Whole(double& v) {
    const double cut = std::trunc(v);
    cursor.WriteInt32(std::isnan(cut) ? 0
                                      : static_cast<int32_t>(std::clamp<double>(cut, INT32_MIN, INT32_MAX)));
  }
  void Flag(bool& v) { cursor.WriteByte(v ? 1 : 0); }
};

// Reads the fields the save's version holds; after the first failed read
// every later one is skipped (the cursor's overflow flag is set).
struct RecordReader {
  SaveCursor& cursor = g_saveCursor;
  bool ok = true;
  bool Has(int32_t version) const { return ok && g_saveVersion >= version; }
  void Int(int32_t& v) {
    if (ok) ok = cursor.ReadInt32(v);
  }
  void Int(std::array<int32_t, 3>& values) {
    for (int32_t& v : values) Int(v);
  }
  void Whole(double& v) {
    int32_t stored = 0;
    Int(stored);
    if (ok) v = stored;
  }
  void Flag(bool& v) {
    uint8_t stored = 0;
    if (ok) ok = cursor.ReadByte(stored);
    if (ok) v = stored != 0;
  }
};

// Counts the bytes of the fields the save's version holds, touching neither
// the cursor nor the record: a walk steps over a record's fixed parts at
// once, by the same field lists.
struct RecordMeasure {
  int32_t bytes = 0;
  bool Has(int32_t version) const { return g_saveVersion >= version; }
  void Int(int32_t&) { bytes += 4; }
  void Int(std::array<int32_t, 3>& values) { bytes += static_cast<int32_t>(values.size()) * 4; }
  void Whole(double&) { bytes += 4; }
  void Flag(bool&) { bytes += 1; }
};

// Fields 1..6: number, the erase flags, anchor, the two kinds.
template <typename Io>
void NumberAndKind(Io& io, Vizu_Picture& p) {
  io.Int(p.number);
  io.Flag(p.erasing);
  io.Flag(p.erased);
  if constexpr (std::is_same_v<Io, RecordWriter>) {
    io.cursor.WriteInt16(static_cast<int16_t>(p.anchor));
  } else if constexpr (std::is_same_v<Io, RecordMeasure>) {
    io.bytes += 2;
  } else {
    int16_t anchor = 0;
    if (io.ok) io.ok = io.cursor.ReadInt16(anchor);
    if (io.ok) p.anchor = static_cast<uint16_t>(anchor);
  }
  io.Flag(p.isText);
  io.Flag(p.isWindow);
}

// Fields 9 and 10: position and divisions.
template <typename Io>
void PositionAndDivisions(Io& io, Vizu_Picture& p) {
  io.Whole(p.x);
  io.Whole(p.y);
  io.Int(p.divX);
  io.Int(p.divY);
}

// Fields 11..15: pattern to colour.
template <typename Io>
void BaseValues(Io& io, Vizu_Picture& p) {
  io.Int(p.pattern);
  io.Int(p.opacity);
  io.Int(p.blend);
  io.Int(p.framesLeft);
  io.Int(p.framesTotal);
  io.Whole(p.zoomX);
  io.Whole(p.zoomY);
  io.Int(p.angle);
  io.Int(p.color);
  io.Int(p.colorFrom);
}

// Field 21, the corners. They are kept out of line, and a read makes them
// only for a record that holds one that is not 0: absent, they read as 0.
template <typename Io>
void Corners(Io& io, Vizu_Picture& p) {
  PictureCorners values = p.freeCorners.Read();
  for (double& v : values.cornerX) io.Whole(v);
  for (double& v : values.cornerY) io.Whole(v);
  if constexpr (std::is_same_v<Io, RecordReader>) {
    const PictureCorners none;
    if (p.freeCorners.Made() || values.cornerX != none.cornerX || values.cornerY != none.cornerY)
      *p.freeCorners = values;
  }
}

// Fields 16..33, each group under the save version that brought it.
// The effect state is kept out of line: it is written from a copy, and a
// read makes it only for a record whose effects are not all at rest (one
// at rest steps and draws as an absent one does).
template <typename Io>
void EffectsAndMovie(Io& io, Vizu_Picture& p) {
  PictureEffectState fx = p.effects.Read();
  if (io.Has(105)) {
    for (int32_t* v : {&fx.fx1Target, &fx.fx1Origin, &fx.fx1Left, &fx.fx1Total}) io.Int(*v);
    for (int32_t* v : {&fx.fx2TargetA, &fx.fx2TargetB, &fx.fx2OriginA, &fx.fx2OriginB, &fx.fx2Left, &fx.fx2Total}) io.Int(*v);
    for (int32_t* v : {&fx.fx4TargetA, &fx.fx4OriginA, &fx.fx4TargetB, &fx.fx4OriginB, &fx.fx4Left, &fx.fx4Total,
                       &fx.fx4TargetC, &fx.fx4OriginC})
      io.Int(*v);
  }
  if (io.Has(107)) io.Flag(p.followsScroll);
  if (io.Has(114)) {
    io.Flag(p.windowDrawMode);
    io.Flag(p.freeTransform);
    Corners(io, p);
  }
  if (io.Has(115)) {
    for (int32_t* v : {&fx.fx5Value, &fx.fx5Period, &fx.fx5Phase, &fx.fx5Mode}) io.Int(*v);
  }
  if (io.Has(116)) {
    for (int32_t* v : {&fx.fx7ParamA, &fx.fx7ParamB, &fx.fx7Counter, &fx.fx7Period, &fx.fx7ParamC}) io.Int(*v);
  }
  if (io.Has(117)) {
    for (int32_t* v : {&fx.fx8From, &fx.fx8To, &fx.fx8Counter, &fx.fx8Period, &fx.fx8Mode, &fx.fx8Current}) io.Int(*v);
  }
  if (io.Has(115)) {
    for (int32_t* v : {&p.shownByEvent, &p.shownByCommonEvent, &p.shownAtLine}) io.Int(*v);
    io.Int(p.reservedSaveValues);
  }
  if (io.Has(118)) {
    for (int32_t* v : {&p.shape, &p.shapeParam, &p.shapeFilled}) io.Int(*v);
  }
  if (io.Has(129)) {
    for (int32_t* v : {&fx.fx11TargetA, &fx.fx11OriginA, &fx.fx11TargetB, &fx.fx11OriginB, &fx.fx11Total, &fx.fx11Left})
      io.Int(*v);
    for (int32_t* v : {&fx.fx12TargetA, &fx.fx12OriginA, &fx.fx12TargetB, &fx.fx12OriginB, &fx.fx12Total, &fx.fx12Left})
      io.Int(*v);
    for (int32_t* v : {&fx.fx13Target, &fx.fx13Origin, &fx.fx13Total, &fx.fx13Left}) io.Int(*v);
    io.Int(p.nearestSampling);
    for (int32_t* v : {&fx.fx14Target, &fx.fx14Origin, &fx.fx14Total, &fx.fx14Left}) io.Int(*v);
  }
  if (io.Has(135)) {
    PictureMovieState movie = p.movie.Read();
    for (int32_t* v : {&movie.position, &movie.playing, &movie.loop, &movie.volume, &movie.speed}) io.Int(*v);
    if constexpr (std::is_same_v<Io, RecordReader>) {
      // The movie is put back where the save left it; a picture that is no
      // movie and whose movie state is at rest keeps none (its restore
      // would ask nothing of a movie).
      if (io.ok) movie.restorePending = 1;
      const bool atRest = PictureMovieState{.restorePending = movie.restorePending} == movie;
      if (p.movie.Made() || p.isMovie == 1 || !atRest) *p.movie = movie;
    }
  }
  if constexpr (std::is_same_v<Io, RecordReader>) {
    if (p.effects.Made() || fx != PictureEffectState{}) *p.effects = fx;
  }
}

// Fields 36 and 37: mask use, screenshot kind and the cut (made by a read
// only for a record that gives one).
template <typename Io>
void MaskAndCut(Io& io, Vizu_Picture& p) {
  io.Int(p.useMask);
  io.Int(p.screenshotKind);
  PictureCut cut = p.cut.Read();
  for (int32_t* v : {&cut.enabled, &cut.x, &cut.width, &cut.y, &cut.height}) io.Int(*v);
  if constexpr (std::is_same_v<Io, RecordReader>) {
    if (p.cut.Made() || cut != PictureCut{}) *p.cut = cut;
  }
}

void WriteKeptFilters(const Vizu_Picture& p) {
  SaveCursor& cursor = g_saveCursor;
  const std::vector<std::vector<int32_t>>& ops = p.filter.Read().ops;
  cursor.WriteInt32(static_cast<int32_t>(ops.size()));
  for (const std::vector<int32_t>& entry : ops) {
    cursor.WriteInt32(static_cast<int32_t>(entry.size()));
    for (int32_t v : entry) cursor.WriteInt32(v);
  }
}

// Fields 34 and 35. Every count is checked against the bytes left before
// anything grows; a kept filter shorter than five values is padded with 0.
bool ReadKeptFilters(Vizu_Picture& p, bool live) {
  SaveCursor& cursor = g_saveCursor;
  int32_t count = 0;
  if (!cursor.ReadInt32(count) || !cursor.CanRead(count, 4)) return false;
  std::vector<std::vector<int32_t>> filters;
  filters.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    int32_t values = 0;
    if (!cursor.ReadInt32(values) || !cursor.CanRead(values, 4)) return false;
    std::vector<int32_t> entry(std::max(static_cast<size_t>(values), kFilterValues), 0);
    for (int32_t k = 0; k < values; ++k) {
      if (!cursor.ReadInt32(entry[static_cast<size_t>(k)])) return false;
    }
    filters.push_back(std::move(entry));
  }
  if (p.filter.Made() || !filters.empty()) p.filter->ops = std::move(filters);
  if (live && p.graph != 0 && p.graph != -1) {
    const std::vector<std::vector<int32_t>> kept = p.filter.Read().ops;
    for (const std::vector<int32_t>& entry : kept) p.ApplyFilter(entry);
  }
  return true;
}

// Field 7 and 8: a text picture's source text, else the file name.
bool ReadName(Vizu_Picture& p) {
  SaveCursor& cursor = g_saveCursor;
  int16_t length = 0;
  if (!cursor.ReadInt16(length)) return false;
  if (length < 1) {  // no room even for the terminator: damaged data
    cursor.overflow = true;
    return false;
  }
  std::string name;
  if (!cursor.ReadTextBytes(name, length)) return false;
  if (p.isText) {
    p.text->sourceText = g_saveVersion >= 125 ? std::move(name) : UpgradeOldTokens(std::move(name));
  } else {
    p.fileName = std::move(name);
  }
  return true;
}

// Brings the graphic back for a record read into the live list.
void ReloadGraphic(Vizu_Picture& p) {
  if (p.isText) {
    p.hidden = false;
    p.text->speed = static_cast<double>(g_system.systemValue11);
    p.text->Measure(p.cellWidth, p.cellHeight);
    p.cellWidthFrom = p.cellWidth;
    p.cellHeightFrom = p.cellHeight;
    return;
  }
  if (p.fileName.empty()) return;
  if (p.isWindow) {
    if (p.fileName[0] == '<') {
      p.hidden = false;
      return;
    }
    const int32_t divX = p.divX, divY = p.divY;
    p.LoadGraphic(3, 3, p.fileName);
    if (p.graph != 0) p.hidden = false;
    p.divX = divX;
    p.divY = divY;
    return;
  }
  p.LoadGraphic(p.divX, p.divY, p.fileName);
  if (p.graph == 0) return;
  p.hidden = false;
  int32_t width = 0, height = 0;
  ThePictureHost().ImageSize(p.graph, width, height);
  // A division below 1 (damaged data) counts as 1 instead of dividing by 0.
  p.cellWidthFrom = width / std::max(1, p.divX);
  p.cellHeightFrom = height / std::max(1, p.divY);
}

// The longest start of `name` of at most `maxBytes` bytes that splits
// neither a character nor a token of processed text.
std::string_view CutSavedName(std::string_view name, size_t maxBytes) {
  if (name.size() <= maxBytes) return name;
  // Walk characters and tokens; the cut falls after the last whole one.
  size_t end = 0, position = 0;
  while (position < name.size()) {
    size_t step = TokenLengthAt(name, position);
    if (step == 0) {
      const auto lead = static_cast<unsigned char>(name[position]);
      step = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    }
    if (position + step > maxBytes) break;
    position += step;
    end = position;
  }
  return name.substr(0, end);
}

}  // namespace

bool Vizu_Picture::WriteSave() {
  RecordWriter io;
  NumberAndKind(io, *this);
  const std::string_view name = CutSavedName(isText ? text->sourceText : fileName, kMaxSavedNameBytes);
  g_saveCursor.WriteText(name, true);
  PositionAndDivisions(io, *this);
  BaseValues(io, *this);
  EffectsAndMovie(io, *this);
  WriteKeptFilters(*this);
  MaskAndCut(io, *this);
  return true;
}

bool Vizu_Picture::ReadSave(bool live) {
  RecordReader io;
  NumberAndKind(io, *this);
  if (!io.ok || !ReadName(*this)) return false;
  PositionAndDivisions(io, *this);
  if (!io.ok) return false;
  if (live) ReloadGraphic(*this);
  BaseValues(io, *this);
  EffectsAndMovie(io, *this);
  if (!io.ok) return false;
  if (g_saveVersion >= kSaveFiltersAndCut) {
    if (!ReadKeptFilters(*this, live)) return false;
    MaskAndCut(io, *this);
    if (!io.ok) return false;
    if (cut.Read().enabled != 0) {
      cellWidth = cellWidthFrom = std::min(cut.Read().width, cellWidth);
      cellHeight = cellHeightFrom = std::min(cut.Read().height, cellHeight);
    }
    anchorFrom = static_cast<int16_t>(anchor);
  }
  // Screenshots are not kept in save data, and a picture with nothing to
  // show has no place in the list.
  if ((!isText && fileName.empty()) || screenshotKind >= 1) {
    // A snapshot's record only leaves its list; the live files are not
    // the snapshot's to mark for release.
    if (live) {
      MarkErased();
    } else {
      erased = hidden = true;
    }
  }
  return true;
}

bool Vizu_PictureList::WriteSave() {
  const size_t total = pictures.size();
  const int32_t count = static_cast<int32_t>(std::min<size_t>(total, kMaxSavedPictures));
  if (total > static_cast<size_t>(kMaxSavedPictures)) {
    ReportError(true,
                FormatCatalogText("[セーブ] ピクチャが%d枚あります。セーブできるのは先頭の32767枚までです。",
                                  {static_cast<int32_t>(std::min<size_t>(total, INT32_MAX))}),
                "", "");
  }
  g_saveCursor.WriteInt16(static_cast<int16_t>(static_cast<uint16_t>(count)));
  for (int32_t i = 0; i < count; ++i) pictures[static_cast<size_t>(i)].WriteSave();
  return true;
}

bool Vizu_PictureList::ReadSave(bool live) {
  SaveCursor& cursor = g_saveCursor;
  int16_t count = 0;
  if (!cursor.CanRead(1, 2) || !cursor.ReadInt16(count)) return false;
  if (count < 0) {  // damaged: a failure the save reader must see
    cursor.overflow = true;
    return false;
  }
  if (!cursor.CanRead(count, kSmallestRecordBytes)) return false;
  pictures.resize(static_cast<size_t>(count));
  SavedNumberOrder order;
  for (Vizu_Picture& picture : pictures) {
    if (!picture.ReadSave(live) || !order.Next(picture.number)) break;
  }
  std::erase_if(pictures, [](const Vizu_Picture& picture) { return picture.erased; });
  RebuildIndex();
  return !cursor.overflow;
}

bool Vizu_PictureList::StepOverSave() {
  SaveCursor& cursor = g_saveCursor;
  int16_t count = 0;
  if (!cursor.CanRead(1, 2) || !cursor.ReadInt16(count)) return false;
  if (count < 0) {
    cursor.overflow = true;
    return false;
  }
  if (!cursor.CanRead(count, kSmallestRecordBytes)) return false;
  // Every failure of a record's read is a read past the end, a name length
  // below 1 or a number out of order, which fails the whole section: the
  // fixed parts of a record are stepped over at once, the name and the
  // filters by their lengths, checked as the read checks them.
  Vizu_Picture unused;
  RecordMeasure head, middle, tail;
  NumberAndKind(head, unused);
  PositionAndDivisions(middle, unused);
  BaseValues(middle, unused);
  EffectsAndMovie(middle, unused);
  MaskAndCut(tail, unused);
  const auto step = [&](int64_t bytes) {
    if (!cursor.CanRead(bytes, 1)) return false;
    cursor.position += static_cast<int32_t>(bytes);
    return true;
  };
  SavedNumberOrder order;
  for (int16_t i = 0; i < count; ++i) {
    int32_t number = 0;
    int16_t nameLength = 0;
    // The number opens the record's fixed head.
    if (!cursor.ReadInt32(number) || !step(head.bytes - 4) || !cursor.ReadInt16(nameLength)) return false;
    if (nameLength < 1) {
      cursor.overflow = true;
      return false;
    }
    if (!step(nameLength) || !step(middle.bytes) || !order.Next(number)) return false;
    if (g_saveVersion < kSaveFiltersAndCut) continue;
    int32_t filters = 0;
    if (!cursor.ReadInt32(filters) || !cursor.CanRead(filters, 4)) return false;
    for (int32_t filter = 0; filter < filters; ++filter) {
      int32_t values = 0;
      if (!cursor.ReadInt32(values) || !cursor.CanRead(values, 4) || !step(int64_t{values} * 4)) return false;
    }
    if (!step(tail.bytes)) return false;
  }
  return true;
}
