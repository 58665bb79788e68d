#pragma once
// Writes map files (".mps") from a MapData.
#include <cstdint>
#include <vector>

#include "builder/data_file_writer.h"
#include "data/map_data.h"

struct MapFileShape {
  uint8_t version = MAP_VERSION_F;
  // Writes -1 in place of the layers (the reader fills them with empty cells).
  bool layersLeftEmpty = false;
};

// The header's event count is taken from the event list; the layers are
// written at the header's width and height (cells the map does not hold
// are written empty).
std::vector<uint8_t> WriteMapFile(const MapData& map, DataFileOptions options, const MapFileShape& shape = {});
