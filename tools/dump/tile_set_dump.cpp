/*
 * Turns a tileset file into text: its header, then for each set the name, images, chip tags and
 * chip flags. The header is described before the sets are parsed, so a file that fails to parse
 * can still show it.
 */
#include <filesystem>

#include "dump/data_dump.h"
#include "dump/dump_text.h"
#include "data/file_cursor.h"
#include "data/tile_set.h"

DumpResult DumpTileSets(const std::string& path) {
  DumpResult result{false, "file: " + std::filesystem::path(path).filename().string() + "\n"};
  if (LoadWholeFile(path)) result.text += "header: " + DescribeHeader(g_fileCursor.buffer, TILESET_HEADER) + "\n";
  std::vector<TileSet> tileSets;
  if (!LoadTileSetFile(tileSets, path)) {
    result.text += "damaged: not readable as tilesets\n";
    return result;
  }
  result.ok = true;
  std::string& t = result.text;
  t += "tilesets (" + std::to_string(tileSets.size()) + "), format version " + std::to_string(g_tileSetVersion) + ":\n";
  for (size_t i = 0; i < tileSets.size(); ++i) {
    const TileSet& set = tileSets[i];
    t += "tileset " + std::to_string(i) + " " + Quote(set.name) + "\n";
    // Empty image names are skipped but keep their number: with only 0 and 2 filled, the lines
    // read "image 0" and "image 2".
    for (size_t image = 0; image < set.imageNames.size(); ++image)
      if (!set.imageNames[image].empty())
        t += "  image " + std::to_string(image) + " " + Quote(set.imageNames[image]) + "\n";
    t += "  chip tags (" + std::to_string(set.chipTags.size()) + "): " + JoinBytes(set.chipTags) + "\n";
    t += "  chip flags (" + std::to_string(set.chipFlags.size()) + "):";
    for (int32_t flag : set.chipFlags) {
      t += ' ';
      // The cast keeps the bits of a negative flag: -1 is passed on as 0xFFFFFFFF.
      t += Hex(static_cast<uint32_t>(flag));
    }
    t += "\n";
  }
  return result;
}
