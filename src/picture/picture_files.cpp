/*
 * Lets go of cached picture files nothing shows any more and loads files again on request,
 * together with the pictures that borrow their handles. The trim works from names noted in
 * g_erasedPictureFiles and g_pictureFileOwners, while refresh and reload walk the rows and the
 * picture list. A picture holds copies of its row's handles, so once a row gets new ones its
 * pictures must go through ReloadPictureGraphic. A filter copy belongs to one picture and is let
 * go before that, as loading overwrites graph and cells.
 */
#include "picture/picture_files.h"

#include "data/data_paths.h"
#include "picture/graph_cache.h"
#include "picture/picture_host.h"
#include "picture/mask_screen.h"
#include "picture/picture_list.h"
#include "state/system_state.h"

std::vector<PictureFileRow> g_pictureFiles;
std::map<std::string, int32_t> g_erasedPictureFiles;
std::map<std::string, int32_t> g_pictureFileOwners;

namespace {

// The row itself keeps its old numbers, so the caller has to erase it straight after.
void ReleaseRow(const PictureFileRow& row) {
  PictureHost& host = ThePictureHost();
  for (const int32_t cell : row.cells) host.Release(cell);
  // The screenshot images belong to the system state.
  if (row.name != "<SCREENSHOT>" && row.name != "<MAP_SCREENSHOT>") host.Release(row.image);
}

// Shifts only a to z; every other byte passes unchanged.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return text;
}

// Compares names exactly, letter case included. An erased picture is passed over only when its
// number is the owner's; one with another number still counts as a user, and without an owner
// every picture naming the file counts.
bool InUse(const std::string& name, const int32_t* owner) {
  for (const Vizu_Picture& picture : g_pictureList.pictures) {
    if (picture.fileName != name) continue;
    if (owner != nullptr && picture.number == *owner && picture.erased) continue;
    return true;
  }
  return false;
}

void ReapplyFilters(Vizu_Picture& picture) {
  picture.filter->graph = -1;
  // Loops over a copy, so the picture's own list may change while ApplyFilter runs.
  const std::vector<std::vector<int32_t>> ops = picture.filter->ops;
  for (const std::vector<int32_t>& op : ops) picture.ApplyFilter(op);
}

// Lets go of a picture's filter copy and its cells before the picture's
// graphic is made again; the kept filters are applied anew afterwards.
bool ReleaseFilterCopy(Vizu_Picture& picture) {
  // Without a filter copy the cells are handles shared with a cache row and must not be released
  // here.
  if (picture.filter.Read().graph == -1) return false;
  PictureHost& host = ThePictureHost();
  for (const int32_t cell : picture.cells) host.Release(cell);
  host.Release(picture.filter->graph);
  picture.cells.clear();
  return true;
}

}  // namespace

void ReloadPictureGraphic(Vizu_Picture& picture) {
  if (picture.isWindow) {
    // For a window divX and divY hold its size, and LoadGraphic overwrites them with the
    // divisions. A 320 x 80 window would come back as 3 x 3 if the two were not put back.
    const int32_t width = picture.divX, height = picture.divY;
    picture.LoadGraphic(3, 3, picture.fileName);
    picture.divX = width;
    picture.divY = height;
  } else {
    picture.LoadGraphic(picture.divX, picture.divY, picture.fileName);
  }
}

void ReleaseUnusedPictureFiles() {
  for (const auto& [name, unused] : g_erasedPictureFiles) {
    (void)unused;
    const auto owner = g_pictureFileOwners.find(name);
    if (InUse(name, owner == g_pictureFileOwners.end() ? nullptr : &owner->second)) continue;
    // One file can have several rows, one for each division pair. The index stays put after an
    // erase because the next row has moved into its place.
    for (size_t i = 0; i < g_pictureFiles.size();) {
      if (g_pictureFiles[i].name == name) {
        ReleaseRow(g_pictureFiles[i]);
        g_pictureFiles.erase(g_pictureFiles.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }
  // Names still in use are forgotten too; such a file is looked at again only once its name is
  // noted anew.
  g_erasedPictureFiles.clear();
  g_pictureFileOwners.clear();
}

void RefreshPicturesOfFile(std::string fileName) {
  const std::string wanted = Upper(std::move(fileName));
  for (size_t i = 0; i < g_pictureFiles.size();) {
    if (Upper(g_pictureFiles[i].name) == wanted) {
      ReleaseRow(g_pictureFiles[i]);
      g_pictureFiles.erase(g_pictureFiles.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  // All rows of the file are gone by now, so the first picture of each spelling and division pair
  // reads the file and later ones share its new row.
  for (Vizu_Picture& picture : g_pictureList.pictures) {
    if (Upper(picture.fileName) != wanted) continue;
    const bool filtered = ReleaseFilterCopy(picture);
    ReloadPictureGraphic(picture);
    if (filtered) ReapplyFilters(picture);
  }
}

void ReloadPictureFiles(int32_t mode) {
  PictureHost& host = ThePictureHost();
  for (PictureFileRow& row : g_pictureFiles) {
    if (row.name.empty() || row.name[0] == '<') continue;  // screenshots are the system state's
    if (mode == 0) {
      // The handle stays the same, so pictures and cells made from it need no change. An
      // unreadable file leaves the image as it was.
      const std::optional<std::vector<uint8_t>> bytes = host.ReadFile(g_dataPath + row.name);
      if (bytes) host.RemakeImage(row.image, *bytes);
    } else if (mode == 1) {
      // A file that cannot be read any more keeps what it showed.
      const PictureHost::MediaLoad load = host.LoadMediaFile(g_dataPath + row.name, false);
      if (!load.read) continue;
      for (const int32_t cell : row.cells) host.Release(cell);
      host.Release(row.image);
      row.cells.clear();
      row.image = load.handle;
      int32_t width = 0, height = 0;
      host.ImageSize(row.image, width, height);
      CutCells(row.image, width, height, row.across, row.down, row.cells);
    }
  }
  for (Vizu_Picture& picture : g_pictureList.pictures) {
    if (picture.movie.Read().position >= 0) picture.movie->restorePending = 1;
  }
  // The screenshot images again from their kept soft images. The kit never
  // loses images, so the old ones are let go first (Adopt releases them).
  ScreenshotImages& shots = g_system.screenshotGraph;
  if (shots.mapSoftImage.handle() != -1) shots.mapImage.Adopt(host.ImageFromSoftImage(shots.mapSoftImage.handle()));
  if (shots.screenSoftImage.handle() != -1) {
    shots.screenImage.Adopt(host.ImageFromSoftImage(shots.screenSoftImage.handle()));
  }
  RestoreMasks();
  if (mode != 1) return;
  // Rows may have new handles, so each picture takes them over again; the filters come last
  // because they work on the reloaded graphic.
  for (Vizu_Picture& picture : g_pictureList.pictures) {
    ReleaseFilterCopy(picture);
    if (!picture.fileName.empty() && picture.fileName[0] != '<') ReloadPictureGraphic(picture);
    if (picture.screenshotKind == 1) picture.graph = shots.mapImage.handle();
    if (picture.screenshotKind == 2) picture.graph = shots.screenImage.handle();
    if (picture.screenshotKind >= 1) {
      picture.cells.clear();
      // Cells are stored row by row, cell (x, y) at y * divX + x: with divX 3, cell (1, 2) is
      // number 7.
      for (int32_t y = 0; y < picture.divY; ++y) {
        for (int32_t x = 0; x < picture.divX; ++x) {
          picture.cells.push_back(host.DeriveImage(picture.graph, x * picture.cellWidth, y * picture.cellHeight,
                                                   picture.cellWidth, picture.cellHeight));
        }
      }
    }
    if (!picture.filter.Read().ops.empty()) ReapplyFilters(picture);
  }
}

// Pictures left in the list would keep released handles, which is why Vizu_PictureList::Clear
// empties the list before it calls this.
void ClearPictureFiles() {
  for (const PictureFileRow& row : g_pictureFiles) ReleaseRow(row);
  g_pictureFiles.clear();
  g_erasedPictureFiles.clear();
  g_pictureFileOwners.clear();
}
