// Dropping a picture's filter copy, and the range forms of the
// free-transform and text shows.
#include "picture/picture_files.h"
#include "picture/picture_host.h"
#include "picture/picture_record.h"
#include "picture/picture_shows.h"
#include "state/startup_globals.h"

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
  ForEachPictureOfRange(first, last, [&](Vizu_Picture& picture) {
    picture.ShowText(a.x, a.y, a.pattern, a.opacity, a.flags, a.frames, a.zoomX, a.zoomY, a.angle, a.anchor, a.color,
                     a.delay, a.relative, text);
  });
}
