/*
 * Turns names that begin with "<" into fields of a picture instead of a file to open. A shape spec
 * is matched by its prefix and sets the shape, its parameter and its fill flag. A cut form takes
 * two steps: the rectangle is read from the name first and clamped once the cell size is known,
 * since the clamp measures against that size. The numbers in both kinds of name go through one
 * saturating digit reader.
 */
#include "picture/picture_name_forms.h"

#include <algorithm>

#include "catalogue/message_catalog.h"
#include "data/data_host.h"
#include "picture/picture_record.h"
#include "runtime/error_reporter.h"
#include "runtime/saturate.h"

namespace {

bool BeginsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }


// The triangle's direction from the text at position 5; 0 for none.
int32_t TriangleDirection(const std::string& name) {
  const char* directions[] = {"DOWN>", "LEFT>", "RIGHT>", "UP>"};
  for (int32_t i = 0; i < 4; ++i) {
    const std::string direction = directions[i];
    // The closing ">" is part of the match, and the result is the index plus one: "<TRI-LEFT>"
    // gives 2.
    if (name.size() >= 5 + direction.size() && name.compare(5, direction.size(), direction) == 0) return i + 1;
  }
  return 0;
}

// The six digits at positions 7, 8, 9, 11, 12, 13 read as one number.
int32_t GradientNumber(const std::string& name) {
  std::string digits;
  // Callers have checked for 15 characters, so position 13 exists. The dash at position 10 is
  // skipped: "<GRADX-999-000>" gives 999000.
  for (const size_t at : {7, 8, 9, 11, 12, 13}) digits += name[at];
  return ReadDecimalDigits(digits, 0);
}

}  // namespace

int32_t ReadDecimalDigits(const std::string& text, size_t from) {
  int64_t value = 0;
  for (size_t i = from; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // The value is at most INT32_MAX before each step, so ten times it plus a digit fits in 64
    // bits; "3000000000" ends as 2147483647.
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), INT32_MAX);
  }
  return static_cast<int32_t>(value);
}

bool ReadShapeSpec(Vizu_Picture& picture, const std::string& name) {
  bool frameHonoured = true;
  if (BeginsWith(name, "<SQUARE>")) {
    picture.shape = PICTURE_SHAPE_SQUARE;
  } else if (BeginsWith(name, "<LINE>")) {
    picture.shape = PICTURE_SHAPE_LINE;
    frameHonoured = false;
  } else if (BeginsWith(name, "<CIRCLE>")) {
    picture.shape = PICTURE_SHAPE_CIRCLE;
  } else if (BeginsWith(name, "<TRI-")) {
    picture.shape = PICTURE_SHAPE_TRIANGLE;
    const int32_t direction = TriangleDirection(name);
    if (direction != 0) {
      picture.shapeParam = direction;
    } else {
      ReportError(true, GetCatalogText("[ピクチャ表示] <TRI-?\?\?>で入力可能な?\?\?は DOWN,LEFT,RIGHT,UP のみです"),
                  name, TheDataHost().BuildErrorLocation());
    }
  } else if (BeginsWith(name, "<GRADX-") && name.size() == 15) {
    picture.shape = PICTURE_SHAPE_GRADIENT_X;
    picture.shapeParam = GradientNumber(name);
  } else if (BeginsWith(name, "<GRADY-") && name.size() == 15) {
    picture.shape = PICTURE_SHAPE_GRADIENT_Y;
    picture.shapeParam = GradientNumber(name);
  } else {
    ReportError(true, GetCatalogText("[ピクチャ表示]対応する図形モードがありません　＞　") + "FileName",
                GetCatalogText("選択例一覧=>[<SQUARE><LINE><TRI-?\?>(?\?=UP/DOWN/LEFT/RIGHT) "
                               "<CIRCLE><GRADX-999-000><GRADY-911-119>]"),
                TheDataHost().BuildErrorLocation());
    return false;
  }
  if (frameHonoured && name.find("FRAME") != std::string::npos) picture.shapeFilled = 0;
  return true;
}

bool IsCutForm(const std::string& name) { return BeginsWith(name, "<CUT/X") && name.size() >= 14; }

// Each separator is searched for behind the one before it, so after a missing one the later
// numbers read as 0. "<CUT/X0-64/Y32-96>file.png" gives x 0, width 64, y 32, height 64 and the
// name "file.png".
std::string ReadCutForm(Vizu_Picture& picture, const std::string& name) {
  const size_t npos = std::string::npos;
  const int64_t x1 = ReadDecimalDigits(name, 6);
  const size_t dash1 = name.find('-', 6);
  const int64_t x2 = dash1 == npos ? 0 : ReadDecimalDigits(name, dash1 + 1);
  const size_t slashY = dash1 == npos ? npos : name.find("/Y", dash1 + 1);
  const int64_t y1 = slashY == npos ? 0 : ReadDecimalDigits(name, slashY + 2);
  const size_t dash2 = slashY == npos ? npos : name.find('-', slashY + 2);
  const int64_t y2 = dash2 == npos ? 0 : ReadDecimalDigits(name, dash2 + 1);
  const size_t close = dash2 == npos ? npos : name.find('>', dash2 + 1);
  PictureCut& cut = *picture.cut;
  cut.x = SaturateToInt32(x1);
  cut.width = SaturateToInt32(x2 - x1);
  cut.y = SaturateToInt32(y1);
  cut.height = SaturateToInt32(y2 - y1);
  cut.enabled = 1;
  return close == npos ? name : name.substr(close + 1);
}

void ClampCutToCell(Vizu_Picture& p) {
  PictureCut& cut = *p.cut;
  cut.x = std::min(cut.x, p.cellWidth - 1);
  cut.y = std::min(cut.y, p.cellHeight - 1);
  // The start is clamped first, so the room left is measured from there: in a cell 100 wide, x 80
  // with width 64 leaves width 20.
  cut.width = SaturateToInt32(std::min<int64_t>(cut.width, std::max<int64_t>(1, int64_t{p.cellWidth} - cut.x)));
  cut.height = SaturateToInt32(std::min<int64_t>(cut.height, std::max<int64_t>(1, int64_t{p.cellHeight} - cut.y)));
  // The box shrinks last, because the steps above need the uncut cell size.
  p.cellWidth = std::min(cut.width, p.cellWidth);
  p.cellHeight = std::min(cut.height, p.cellHeight);
}
