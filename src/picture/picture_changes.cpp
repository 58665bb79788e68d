// Dropping a picture's filter copy, and the range forms of the
// free-transform and text shows, the texts of all text pictures held within
// one bound.
#include "catalogue/catalog_format.h"
#include "data/data_host.h"
#include "picture/picture_files.h"
#include "picture/picture_host.h"
#include "picture/picture_list.h"
#include "picture/picture_record.h"
#include "picture/picture_shows.h"
#include "runtime/error_reporter.h"
#include "state/startup_globals.h"
#include "text/kept_text_pass.h"

namespace {

constexpr const char* TEXT_PICTURES_BOUND_KEY =
    "エラー：文字列ピクチャー全体の文字列が%dMBを超えるため、ピクチャー%d～%dは表示しませんでした";

// The bytes of text a picture holds: its text's copies (source, working,
// begun) and the texts of its delayed shows; with `withKept`, what its kept
// pass holds too.
size_t TextBytesHeld(const Vizu_Picture& picture, bool withKept = true) {
  size_t held = 0;
  if (picture.text.Made()) {
    const Vizu_TextBlock& block = picture.text.Read();
    held += block.text.size() + block.sourceText.size() + block.begunText.size();
    if (block.keptPass && withKept) held += block.keptPass->Bytes();
  }
  if (picture.delays.Made()) {
    for (const std::vector<std::string>& texts : picture.delays.Read().delayTexts)
      for (const std::string& text : texts) held += text.size();
  }
  return held;
}

// What a text show adds: the copies above, or the delayed show's one.
size_t TextBytesOfShow(const std::string& text, int32_t delay) { return (delay >= 1 ? 1 : 4) * text.size(); }

}  // namespace

void Vizu_Picture::RestoreUnfilteredGraphic() {
  if (filter.Read().graph == -1) return;
  PictureHost& host = ThePictureHost();
  for (const int32_t cell : cells) host.Release(cell);
  host.Release(filter->graph);
  graph = filter->unfilteredGraph;
  cells = std::move(filter->unfilteredCells);
  filter = {};
}

void ShowFreeTransformPictures(int32_t first, int32_t last, const std::string& name, int32_t divX, int32_t divY,
                               const std::array<int32_t, 8>& corners, const PictureShowArgs& a) {
  ForEachPictureOfRange(first, last, [&](Vizu_Picture& picture) {
    picture.ShowFreeTransform(divX, divY, corners, a.pattern, a.opacity, a.flags, a.frames, a.zoomX, a.zoomY, a.angle,
                              a.anchor, a.color, a.delay, a.relative, PICTURE_CMD_SHOW_FREE_TRANSFORM, name);
  });
}

void ShowTextPictures(int32_t first, int32_t last, const std::string& text, const PictureShowArgs& a) {
  // `held` with the kept passes, for the bound; `texts` without them.
  size_t held = 0, texts = 0;
  for (const Vizu_Picture& picture : g_pictureList.pictures) {
    held += TextBytesHeld(picture);
    texts += TextBytesHeld(picture, false);
  }
  int32_t firstRefused = 0, lastRefused = 0;
  bool refused = false;
  ForEachPictureOfRange(first, last, [&](Vizu_Picture& picture) {
    // A show that would take the texts past the bound is refused (the
    // picture stays as it was), as a picture whose file cannot be loaded is.
    const size_t before = TextBytesHeld(picture), textsBefore = TextBytesHeld(picture, false);
    if (held - before + TextBytesOfShow(text, a.delay) > kMostTextPictureBytes) {
      if (!refused) firstRefused = picture.number;
      lastRefused = picture.number;
      refused = true;
      return;
    }
    picture.ShowText(a.x, a.y, a.pattern, a.opacity, a.flags, a.frames, a.zoomX, a.zoomY, a.angle, a.anchor, a.color,
                     a.delay, a.relative, text);
    held = held - before + TextBytesHeld(picture);
    texts = texts - textsBefore + TextBytesHeld(picture, false);
  });
  // What the texts leave in the bound is the kept passes' room.
  SetTextPictureTextBytes(texts);
  if (!refused) return;
  ReportError(true,
              FormatCatalogText(TEXT_PICTURES_BOUND_KEY,
                                {static_cast<int32_t>(kMostTextPictureBytes >> 20), firstRefused, lastRefused}),
              TheDataHost().BuildErrorLocation(), "");
}
