/*
 * Loads pictures through the picture host, cuts them into equal cells and keeps the handles under
 * the picture's name. The name leads to an entry number, and that number indexes both the handle
 * lists and the divisions they were cut with, so these containers must grow and be cleared
 * together. Reloading uses the stored divisions to rebuild an entry under its old number. A
 * separate loader returns a picture straight to its caller and leaves the cache alone.
 */
#include "picture/graph_cache.h"

#include <algorithm>
#include <optional>

#include "catalogue/catalog_format.h"
#include "data/data_host.h"
#include "data/data_paths.h"
#include "picture/picture_host.h"
#include "platform/image/image_decoder.h"
#include "runtime/error_reporter.h"
#include "state/startup_globals.h"

std::map<std::string, int32_t> g_graphCacheIndex;
// Each list starts with the whole image, followed by its cells row by row, so the cell at a row
// and column is at 1 + row * across + column.
std::vector<std::vector<int32_t>> g_graphCacheCells;
// Holds counts of columns and rows, also when the load was asked for by cell size in pixels.
GraphCacheDivisions g_graphCacheDivisions;

namespace {

// A drive path goes to the file layer as it is; everything else is below
// the data folder.
std::string CachePath(const std::string& name) {
  // "C:\a.png" passes unchanged. Both "\" and ":" must be in place; any other name gets the data
  // folder in front.
  if (name.size() > 2 && name[1] == ':' && name[2] == '\\') return name;
  return g_dataPath + name;
}

// The name ends in a movie extension in the way the cached loader tests it:
// the first ".MP4", ".OGV", ".MPG" or ".AVI" of the upper-cased name starts
// four characters from the end.
bool EndsInMovieExtension(const std::string& name) {
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  for (const char* extension : {".MP4", ".OGV", ".MPG", ".AVI"}) {
    const size_t at = upper.find(extension);
    // The first extension in the list that occurs anywhere decides alone. "a.mp4.avi" gives false:
    // ".MP4" is found at 1, not at 5, and ".AVI" is never tried.
    if (at != std::string::npos) return upper.size() >= 4 && at == upper.size() - 4;
  }
  return false;
}

void ReportOpenFailure(const std::string& name) {
  ReportError(true, GetCatalogText("■LoadGraphic error:以下のファイルが見つかりません"),
              UnreadFileText(ThePictureHost(), FormatCatalogText("■エラー:「%s」が見つかりません\n", {name})),
              GetCatalogText("ファイル読み込みエラー　※このままプレイを続行すると強制終了の恐れがあります"));
}

// The memory reason is tested before the name, so a movie-named file whose decoding ran out of
// memory is reported as a shortage.
void ReportNoImage(const std::string& name, const std::string& reason) {
  if (reason == platform::kImageOutOfMemory) {
    // The file was there and read: only the memory to decode it was wanting.
    ReportError(true, GetCatalogText("【メモリ不足】画像ファイルの展開に必要なメモリを確保できなかったため、読み込みを中止しました"),
                name, "");
  } else if (EndsInMovieExtension(name)) {
    ReportError(true, GetCatalogText("■LoadGraphic error:動画ファイルは読み込めません"), name, "");
  } else {
    ReportError(true, GetCatalogText("【アクセスエラー】ファイルにアクセスできませんでした。 "),
                GetCatalogText("WindowsVistaの場合「管理者として実行」でゲームを起動することで問題が解消されます。"),
                name);
  }
}

// Appends the whole image and its cells as one entry list.
std::vector<int32_t> BuildEntry(int32_t image, int32_t across, int32_t down) {
  int32_t width = 0, height = 0;
  ThePictureHost().ImageSize(image, width, height);
  std::vector<int32_t> entry{image};
  CutCells(image, width, height, across, down, entry);
  return entry;
}

void ReleaseAll(const std::vector<int32_t>& handles) {
  for (const int32_t handle : handles) ThePictureHost().Release(handle);
}

}  // namespace

void CutCells(int32_t image, int32_t width, int32_t height, int32_t across, int32_t down, std::vector<int32_t>& cells) {
  // With no columns or no rows nothing is appended, which also keeps the divisions below from
  // dividing by zero.
  if (across < 1 || down < 1) return;
  // Whole-number division: an image 100 wide cut in 3 gives cells 33 wide, and the last pixel
  // column belongs to none.
  const int32_t cellWidth = width / across;
  const int32_t cellHeight = height / down;
  PictureHost& host = ThePictureHost();
  for (int32_t row = 0; row < down; ++row) {
    for (int32_t column = 0; column < across; ++column) {
      cells.push_back(host.DeriveImage(image, column * cellWidth, row * cellHeight, cellWidth, cellHeight));
    }
  }
}

bool LoadGraphCached(int32_t across, int32_t down, int32_t pixelSizes, const std::string& name) {
  // A known name succeeds at once without comparing divisions, so the first load's cutting stays
  // until the cache is released. A failed load adds no entry, and a later call reads the file
  // again.
  if (g_graphCacheIndex.contains(name)) return true;
  if (name.empty()) return false;
  PictureHost& host = ThePictureHost();
  const std::optional<std::vector<uint8_t>> bytes = host.ReadFile(CachePath(name));
  if (!bytes) {
    // The call fails all the same while the program is ending, only without a report.
    if (!host.ProgramEnding()) ReportOpenFailure(name);
    return false;
  }
  const int32_t image = host.MakeImage(*bytes);
  if (image == -1) {
    if (!host.ProgramEnding()) ReportNoImage(name, host.LastImageError());
    return false;
  }
  // Here across and down arrive as a cell's size in pixels and are turned into counts: an image
  // 320 wide with across 32 gives 10 columns.
  if (pixelSizes == 1) {
    int32_t width = 0, height = 0;
    host.ImageSize(image, width, height);
    // A cell size below 1 divides nothing: that direction gets no cells.
    across = across >= 1 ? width / across : 0;
    down = down >= 1 ? height / down : 0;
  }
  // The number is taken before the list is appended, so it is the position the new entry is about
  // to get.
  g_graphCacheIndex[name] = static_cast<int32_t>(g_graphCacheCells.size());
  g_graphCacheDivisions.across.push_back(across);
  g_graphCacheDivisions.down.push_back(down);
  g_graphCacheCells.push_back(BuildEntry(image, across, down));
  return true;
}

bool ReloadGraphCached(int32_t mode) {
  PictureHost& host = ThePictureHost();
  for (const auto& [name, entryNumber] : g_graphCacheIndex) {
    if (name.empty()) continue;
    const std::string path = CachePath(name);
    const std::optional<std::vector<uint8_t>> bytes = host.ReadFile(path);
    // Stops at the first unreadable file. Entries earlier in name order are already reloaded by
    // then; the rest keep their old handles.
    if (!bytes) {
      ReportError(true,
                  UnreadFileText(host, FormatCatalogText("■ReLoadGraphic error:ファイル %s が見つかりません\n%s", {path, name})),
                  GetCatalogText("ファイル読み込みエラー"), "");
      return false;
    }
    std::vector<int32_t>& entry = g_graphCacheCells[static_cast<size_t>(entryNumber)];
    if (mode == 0) {
      // Mode 0 passes the new bytes for the whole image's handle only and leaves the list as it
      // is, so handle numbers taken from it stay the same.
      if (!entry.empty()) host.RemakeImage(entry[0], *bytes);
    } else if (mode == 1) {
      // Mode 1 releases the old handles before making new ones. The entry number stays valid, but
      // handles copied out of the list earlier do not.
      ReleaseAll(entry);
      entry.clear();
      const int32_t image = host.MakeImage(*bytes);
      const size_t at = static_cast<size_t>(entryNumber);
      entry = BuildEntry(image, g_graphCacheDivisions.across[at], g_graphCacheDivisions.down[at]);
    }
  }
  return true;
}

void ReleaseGraphCache() {
  for (const std::vector<int32_t>& entry : g_graphCacheCells) ReleaseAll(entry);
  g_graphCacheCells.clear();
  g_graphCacheIndex.clear();
  g_graphCacheDivisions.across.clear();
  g_graphCacheDivisions.down.clear();
}

int32_t LoadGraphDivided(int32_t across, int32_t down, std::vector<int32_t>* cells, uint8_t silent,
                         const std::string& name) {
  if (name.empty()) return -1;
  PictureHost& host = ThePictureHost();
  const std::string path = g_dataPath + name;
  const std::optional<std::vector<uint8_t>> bytes = host.ReadFile(path);
  if (!bytes) {
    // A nonzero silent mutes only the missing-file report; bytes that give no image are still
    // reported below.
    if (silent == 0) {
      ReportError(true, UnreadFileText(host, FormatCatalogText("■ファイル %s (分割 %d,%d)が見つかりません\n", {path, across, down})),
                  GetCatalogText("ファイル読み込みエラー"), "");
    }
    return -1;
  }
  // Both paths of loading (from memory in a test play, by path otherwise)
  // give the same image here: the bytes are the file's.
  const int32_t image = host.MakeImage(*bytes);
  if (image == -1) {
    if (host.ProgramEnding()) return -1;
    ReportError(true, FormatCatalogText("【ERROR】 ファイル[ %s ]が正常に読み込めませんでした。", {name}), "",
                TheDataHost().BuildErrorLocation());
    return -1;
  }
  // An undivided load leaves the caller's list untouched, old contents included. Otherwise the
  // list is replaced, and its first element is the same handle as the one returned, not a second
  // image.
  if (cells != nullptr && (across > 1 || down > 1)) {
    int32_t width = 0, height = 0;
    host.ImageSize(image, width, height);
    cells->clear();
    cells->push_back(image);
    CutCells(image, width, height, across, down, *cells);
  }
  return image;
}

bool IsMovieFileName(const std::string& name) {
  // At least four characters are needed, or n - 4 would wrap around. Only the real end of the name
  // counts here, so "a.mp4.avi" is a movie name.
  if (name.size() <= 3) return false;
  const size_t n = name.size();
  if (name[n - 4] != '.') return false;
  std::string tail = name.substr(n - 3);
  for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return tail == "avi" || tail == "mp4" || tail == "mpg" || tail == "ogv";
}
