#pragma once
// The graphics cache: every image file the game draws from (character
// sheets, tilesets, panoramas, fogs, inline images) is loaded once per file
// name and cut into equal cells. An entry's number is its position in the
// lists below; its handles are the whole image first, then the cells row by
// row. Beside it: the uncached loader of window skins and icons, and the
// test for movie file names.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// File name (as the caller gave it, compared byte by byte) -> entry number.
extern std::map<std::string, int32_t> g_graphCacheIndex;
// Per entry: the whole image, then the cells in row-major order.
extern std::vector<std::vector<int32_t>> g_graphCacheCells;
// Per entry: the cells across and down it was cut with.
struct GraphCacheDivisions {
  std::vector<int32_t> across, down;
};
extern GraphCacheDivisions g_graphCacheDivisions;

// Loads `name` (below the data folder, or a drive path "X:\...") into the
// cache unless it is there already. With `pixelSizes` 1, `across` and
// `down` are the cell width and height in pixels. True when the file is in
// the cache afterwards; a cached entry keeps the division it was made with.
bool LoadGraphCached(int32_t across, int32_t down, int32_t pixelSizes, const std::string& name);
// Brings every entry back from its file, in name order: mode 0 re-decodes
// into the existing handles, mode 1 gives the entry new handles. Stops at
// the first file that cannot be opened (reported) and answers false.
bool ReloadGraphCached(int32_t mode);
// Releases every handle of the cache and empties it.
void ReleaseGraphCache();
// Loads `name` below the data folder without caching. When `cells` is given
// and the division is more than 1 x 1, it is filled with the whole image
// and the cells. The handle of the whole image (the caller owns it and the
// cells) or -1; `silent` keeps a missing file from being reported.
int32_t LoadGraphDivided(int32_t across, int32_t down, std::vector<int32_t>* cells, uint8_t silent,
                         const std::string& name);
// True for names ending in ".avi", ".mp4", ".mpg" or ".ogv" in any case
// (and longer than the extension alone).
bool IsMovieFileName(const std::string& name);

// Cuts `image` (width x height) into across x down cells row by row and
// appends their handles to `cells`. A division below 1 in either direction
// cuts nothing.
void CutCells(int32_t image, int32_t width, int32_t height, int32_t across, int32_t down, std::vector<int32_t>& cells);
