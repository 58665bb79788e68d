// Turning a name into the graphics a picture draws: through the picture
// file cache (shared by every picture showing the same file with the same
// divisions), or as a private copy for the colour filters.
#include <algorithm>
#include <cmath>

#include "catalogue/catalog_format.h"
#include "data/data_host.h"
#include "data/data_paths.h"
#include "picture/graph_cache.h"
#include "picture/picture_files.h"
#include "picture/picture_host.h"
#include "picture/picture_record.h"
#include "runtime/error_reporter.h"
#include "runtime/game_folders.h"
#include "state/startup_globals.h"
#include "state/system_state.h"

namespace {

constexpr const char* kLoadErrorTitle = "【ピクチャ表示】ファイル読み込みエラー";

bool HasMovieExtension(const std::string& path) {
  std::string upper = path;
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  for (const char* extension : {".MP4", ".OGV", ".MPG", ".AVI"}) {
    if (upper.size() >= 4 && upper.compare(upper.size() - 4, 4, extension) == 0) return true;
  }
  return false;
}

// Opens and decodes the file at `path`: in a test play only as an image
// (unless its name is a movie's), otherwise with the kit's loader of images
// and movies. -1 after the report.
int32_t MakeGraphic(const std::string& path) {
  PictureHost& host = ThePictureHost();
  const PictureHost::MediaLoad load = host.LoadMediaFile(path, g_testPlay == 1 && !HasMovieExtension(path));
  if (load.handle != -1) return load.handle;
  if (host.ProgramEnding()) return -1;
  // Named from the game folder in every language, as the game names it.
  const std::string shown = PathAsShown(path);
  if (!load.read) {
    ReportError(true, GetCatalogText(kLoadErrorTitle),
                UnreadFileText(host, FormatCatalogText("%s が見つかりません", {shown})),
                TheDataHost().BuildErrorLocation());
    return -1;
  }
  // Want of memory is only guessed at when the kit gave no reason.
  const std::string detail =
      load.reason.empty()
          ? FormatCatalogText("%s を読み込みましたが画像データにできませんでした。メモリ不足の疑いがあります。", {shown})
          : FormatCatalogText("%s を読み込みましたが画像データにできませんでした：%s", {shown, ImageReasonText(load.reason)});
  ReportError(true, GetCatalogText(kLoadErrorTitle), detail, TheDataHost().BuildErrorLocation());
  return -1;
}

// More divisions than pixels are reported and give 1 x 1; true then.
bool TooManyDivisions(int32_t divX, int32_t divY, int32_t width, int32_t height) {
  if (divX <= width && divY <= height) return false;
  ReportError(true,
              FormatCatalogText("分割数が画像サイズより大きすぎます！ 横%d分割 縦%d分割  サイズX=%d Y=%d",
                                {divX, divY, width, height}),
              TheDataHost().BuildErrorLocation(), "");
  return true;
}

const PictureFileRow* FindRow(const std::string& name, int32_t divX, int32_t divY) {
  for (const PictureFileRow& row : g_pictureFiles) {
    if (row.name == name && row.across == divX && row.down == divY) return &row;
  }
  return nullptr;
}

}  // namespace

int32_t Vizu_Picture::MovieKitVolume() const {
  const int64_t v = int64_t{movie.Read().volume} * g_system.bgmMasterVolume / 100;
  const double cube = std::pow(static_cast<double>(100 - v), 3.0);
  const int64_t t = static_cast<int64_t>(std::clamp(cube, -1e15, 1e15));
  return static_cast<int32_t>(std::clamp<int64_t>(10000 - t / 100, INT32_MIN, INT32_MAX));
}

bool Vizu_Picture::LoadGraphic(int32_t divXArg, int32_t divYArg, const std::string& name) {
  PictureHost& host = ThePictureHost();
  const std::string path = g_dataPath + name;
  const PictureFileRow* row = FindRow(name, divXArg, divYArg);
  int32_t usedX = divXArg, usedY = divYArg;
  if (row == nullptr) {
    int32_t image = -1;
    if (!name.empty() && name[0] == '<') {
      // Screenshot names take the system state's images; any other name
      // beginning with "<" names no file.
      if (name == "<SCREENSHOT>") image = g_system.screenshotGraph.screenImage.handle();
      if (name == "<MAP_SCREENSHOT>") image = g_system.screenshotGraph.mapImage.handle();
      if (image == -1) return false;
    } else {
      image = MakeGraphic(path);
      if (image == -1) return false;
    }
    isMovie = IsMovieFileName(path) ? 1 : 0;
    int32_t loops = -1;
    if (host.PlayMovie(image)) {
      host.SeekMovie(image, 0);
      host.PlayMovie(image);
      movie->volume = 100;
      movie->speed = 100;
      host.SetMovieVolume(image, MovieKitVolume());
      loops = path.find("_loop.") != std::string::npos || path.find("_LOOP.") != std::string::npos ? 1 : 0;
      movie->position = 0;
      movie->playing = 1;
    }
    PictureFileRow fresh;
    fresh.name = name;
    fresh.across = divXArg;
    fresh.down = divYArg;
    fresh.image = image;
    fresh.flags = (loops == 1 ? PICTURE_FILE_LOOPS : 0) | (isMovie == 1 ? PICTURE_FILE_MOVIE : 0);
    host.ImageSize(image, fresh.width, fresh.height);
    if (TooManyDivisions(divXArg, divYArg, fresh.width, fresh.height)) usedX = usedY = 1;
    fresh.cellWidth = fresh.width / std::max(1, usedX);
    fresh.cellHeight = fresh.height / std::max(1, usedY);
    CutCells(image, fresh.width, fresh.height, usedX, usedY, fresh.cells);
    g_pictureFiles.push_back(std::move(fresh));
    row = &g_pictureFiles.back();
  }
  graph = row->image;
  cells = row->cells;
  cellWidthFrom = cellWidth;
  cellHeightFrom = cellHeight;
  imageWidth = row->width;
  imageHeight = row->height;
  cellWidth = row->cellWidth;
  cellHeight = row->cellHeight;
  isMovie = (row->flags & PICTURE_FILE_MOVIE) != 0 ? 1 : 0;
  // A picture that never played a movie keeps no movie state for a loop of 0.
  const int32_t loops = (row->flags & PICTURE_FILE_LOOPS) != 0 ? 1 : 0;
  if (loops != movie.Read().loop) movie->loop = loops;
  shape = PICTURE_SHAPE_NONE;
  shapeFilled = 1;
  divX = usedX;
  divY = usedY;
  return true;
}

bool Vizu_Picture::LoadSourceGraphic(int32_t divXArg, int32_t divYArg, const std::string& name) {
  if (!name.empty() && name[0] == '<') return false;
  const std::string path = g_dataPath + name;
  const int32_t image = MakeGraphic(path);
  if (image == -1) return false;
  int32_t width = 0, height = 0;
  ThePictureHost().ImageSize(image, width, height);
  if (TooManyDivisions(divXArg, divYArg, width, height)) divXArg = divYArg = 1;
  std::vector<int32_t> fresh;
  CutCells(image, width, height, divXArg, divYArg, fresh);
  graph = image;
  cells = std::move(fresh);
  cellWidthFrom = cellWidth;
  cellHeightFrom = cellHeight;
  imageWidth = width;
  imageHeight = height;
  cellWidth = width / std::max(1, divXArg);
  cellHeight = height / std::max(1, divYArg);
  isMovie = IsMovieFileName(path) ? 1 : 0;
  shape = PICTURE_SHAPE_NONE;
  shapeFilled = 1;
  divX = divXArg;
  divY = divYArg;
  return true;
}
