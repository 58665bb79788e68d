/*
 * Serialises tilesets through a DataFileWriter, with the version in `shape` choosing the image
 * count and flag width.
 */
#include "builder/tile_set_writer.h"

std::vector<uint8_t> WriteTileSetFile(const std::vector<TileSet>& tileSets, DataFileOptions options,
                                      const TileSetFileShape& shape) {
  DataFileWriter file(TILESET_HEADER, std::move(options));
  // Versions have consecutive bytes, so version 1 gives TILESET_VERSION_BYTE_1 itself and version
  // 3 that plus 2.
  file.Byte(static_cast<uint8_t>(TILESET_VERSION_BYTE_1 + shape.version - 1));
  file.Int32(static_cast<int32_t>(tileSets.size()));
  // Version 2 keeps version 1's 8 images but already writes flags as Int32. `imageNames` must hold
  // at least this many entries.
  const size_t storedImages = shape.version >= 4 ? 32 : shape.version == 3 ? 16 : 8;
  for (const TileSet& tileSet : tileSets) {
    file.String(tileSet.name);
    for (size_t i = 0; i < storedImages; ++i) file.String(tileSet.imageNames[i]);
    file.Byte(shape.recordCheck);
    file.Int32(static_cast<int32_t>(tileSet.chipTags.size()));
    file.Bytes(tileSet.chipTags);
    file.Byte(0);
    file.Int32(static_cast<int32_t>(tileSet.chipFlags.size()));
    for (int32_t flag : tileSet.chipFlags) {
      if (shape.version == 1)
        file.Byte(static_cast<uint8_t>(flag));
      else
        file.Int32(flag);
    }
  }
  file.Byte(shape.endByte);
  return file.Finish();
}
