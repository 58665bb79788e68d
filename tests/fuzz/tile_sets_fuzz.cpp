// Fuzz target: "BasicData/TileSetData.dat".
#include "data/tile_set.h"
#include "fuzz_support.h"

// Loads the input, written out as a file, over one default tile set; a ReaderStopped is an
// accepted ending.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzing::PutInput(data, size, "TileSetData.dat");
  try {
    std::vector<TileSet> tileSets(1);
    LoadTileSetFile(tileSets, path);
  } catch (const fuzzing::ReaderStopped&) {
  }
  return 0;
}
