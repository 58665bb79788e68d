#pragma once
// The picture file cache: one row per image file and division pair that
// pictures load, shared by every picture showing that file with those
// divisions. Rows are added by Vizu_Picture::LoadGraphic, dropped by the
// trim once no picture shows the file, by a refresh of the file, and all at
// once by Vizu_PictureList::Clear(true).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

inline constexpr int32_t PICTURE_FILE_MOVIE = 1;
inline constexpr int32_t PICTURE_FILE_LOOPS = 2;

struct PictureFileRow {
  std::string name;  // as the command gave it, below the data folder
  int32_t counter = 0;
  int32_t across = 1, down = 1;  // the divisions the row was asked with
  int32_t image = -1;            // the whole image (a movie's image)
  std::vector<int32_t> cells;    // row by row
  int32_t flags = 0;             // PICTURE_FILE_MOVIE, PICTURE_FILE_LOOPS
  int32_t width = 0, height = 0;
  int32_t cellWidth = 0, cellHeight = 0;
};

extern std::vector<PictureFileRow> g_pictureFiles;
// Names of files whose pictures were marked erased since the last trim.
extern std::map<std::string, int32_t> g_erasedPictureFiles;
// File name -> number of the picture last marked erased with it.
extern std::map<std::string, int32_t> g_pictureFileOwners;

// Releases the rows of the files noted as erased that no picture shows any
// more; then forgets the notes. Runs at the end of every UpdatePictures.
void ReleaseUnusedPictureFiles();
// Drops the rows of `fileName` (letter case aside) and loads every picture
// showing it again.
void RefreshPicturesOfFile(std::string fileName);
// Brings the cached files back: mode 0 re-decodes in place (handles stay),
// mode 1 loads them afresh with new handles and re-cuts every picture.
void ReloadPictureFiles(int32_t mode);
// Releases every row's image and cells and empties the cache.
void ClearPictureFiles();
// Loads a picture's graphic again as a refresh does: windows as 3 x 3 with
// their own size given back, others with their divisions.
void ReloadPictureGraphic(class Vizu_Picture& picture);
