// Moving, erasing, free-transform and text shows and the colour filters.
// Erasing and dropping the filter copy are complete; the moves, the two
// other shows and the filters themselves come with the picture drawing.
#include "picture/picture_files.h"
#include "picture/picture_host.h"
#include "picture/picture_record.h"
#include "picture/picture_shows.h"
#include "state/startup_globals.h"

void Vizu_Picture::Move(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                        int32_t, bool) {}

void Vizu_Picture::MoveFreeTransform(const std::array<int32_t, 8>&, int32_t, int32_t, int32_t, int32_t, int32_t,
                                     int32_t, int32_t, int32_t, int32_t, bool) {}

void Vizu_Picture::ShowText(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                            int32_t, int32_t, bool, const std::string&) {}

void Vizu_Picture::ShowFreeTransform(int32_t, int32_t, const std::array<int32_t, 8>&, int32_t, int32_t, int32_t,
                                     int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, bool, int32_t,
                                     const std::string&) {}

void Vizu_Picture::ApplyFilter(const std::vector<int32_t>&) {}

void Vizu_Picture::PrepareFilterCopy() {}

std::string Vizu_Picture::DescribeForWatch(int32_t kind) const {
  return "Picture " + std::to_string(number) + " command " + std::to_string(kind);
}

void Vizu_Picture::RestoreUnfilteredGraphic() {
  if (filterGraph == -1) return;
  PictureHost& host = ThePictureHost();
  for (const int32_t cell : cells) host.Release(cell);
  host.Release(filterGraph);
  graph = unfilteredGraph;
  cells = unfilteredCells;
  filterGraph = -1;
  unfilteredGraph = -1;
  filterOps.clear();
}

void Vizu_Picture::Erase(int32_t frames, int32_t delay, int32_t colorWord) {
  if (delay >= 1) {
    delayQueue.push_back({delay, PICTURE_CMD_ERASE, frames, colorWord});
    std::vector<std::string> texts{""};
    if (g_testPlay == 1 && ThePictureHost().DebugWindowOpen()) texts.push_back(DescribeForWatch(2));
    delayTexts.push_back(std::move(texts));
    return;
  }
  if (erasing) return;
  framesLeft = framesTotal = frames;
  colorFrom = color;
  if ((colorWord & PICTURE_COLOR_KEEP_BIT) == 0) color = DecodePictureColor(colorWord);
  erasing = true;
  if (frames <= 0) {
    RestoreUnfilteredGraphic();
    erased = true;
    graph = 0;
    previousGraph = 0;
  }
}

void Vizu_Picture::MarkErased() {
  if (!fileName.empty()) {
    g_erasedPictureFiles[fileName] = 1;
    g_pictureFileOwners[fileName] = number;
  }
  RestoreUnfilteredGraphic();
  erased = true;
  hidden = true;
  previousGraph = 0;
  graph = 0;
}

void ShowFreeTransformPictures(int32_t first, int32_t last, const std::string& name, int32_t divX, int32_t divY,
                               const std::array<int32_t, 8>& corners, const PictureShowArgs& a) {
  ForEachPictureOfRange(first, last, [&](Vizu_Picture& picture) {
    picture.ShowFreeTransform(divX, divY, corners, a.pattern, a.opacity, a.flags, a.frames, a.zoomX, a.zoomY, a.angle,
                              a.anchor, a.color, a.delay, a.relative, PICTURE_CMD_SHOW_FREE_TRANSFORM, name);
  });
}

void ShowTextPictures(int32_t first, int32_t last, const std::string& text, const PictureShowArgs& a) {
  ForEachPictureOfRange(first, last, [&](Vizu_Picture& picture) {
    picture.ShowText(a.x, a.y, a.pattern, a.opacity, a.flags, a.frames, a.zoomX, a.zoomY, a.angle, a.anchor, a.color,
                     a.delay, a.relative, text);
  });
}
