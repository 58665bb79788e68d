#pragma once
// Writes "BasicData/TileSetData.dat" in any of its four format versions.
#include <cstdint>
#include <vector>

#include "builder/data_file_writer.h"
#include "data/tile_set.h"

struct TileSetFileShape {
  int32_t version = TILESET_CURRENT_VERSION;  // 1 to 4
  uint8_t recordCheck = TILESET_RECORD_CHECK;
  uint8_t endByte = TILESET_END_BYTE;
};

// Writes the records as they are: the image names the version stores, and
// the chip tags and flags as given (a version-1 flag as its low byte).
std::vector<uint8_t> WriteTileSetFile(const std::vector<TileSet>& tileSets, DataFileOptions options,
                                      const TileSetFileShape& shape = {});
