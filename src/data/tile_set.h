#pragma once
// The tilesets of "BasicData/TileSetData.dat": a name, 32 image names (the
// base image and the autotile images), and a tag byte and a flag word per
// chip. Files of older format versions hold fewer images and autotile slots
// and are brought up to the current layout while they are read.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr size_t TILESET_IMAGE_COUNT = 32;
// The version bytes of format versions 1 to 4, and the file's end byte.
inline constexpr uint8_t TILESET_VERSION_BYTE_1 = 0xCF;
inline constexpr uint8_t TILESET_VERSION_BYTE_4 = 0xD2;
inline constexpr uint8_t TILESET_END_BYTE = 0xCF;
inline constexpr uint8_t TILESET_RECORD_CHECK = 0xFF;
inline constexpr int32_t TILESET_CURRENT_VERSION = 4;
inline constexpr const char* TILESET_FILE_NAME = "BasicData/TileSetData.dat";

struct TileSet {
  TileSet();

  std::string name;
  std::array<std::string, TILESET_IMAGE_COUNT> imageNames;
  std::vector<uint8_t> chipTags;
  std::vector<int32_t> chipFlags;

  // Reads one record at the data-file cursor in the format `version` (1 to
  // 4) and brings it to the current layout. False for damaged data (run out,
  // or too few chips for the autotile slots an old version grows). A record
  // check byte that is not 0xFF is reported, naming `path`, and the record
  // is read on.
  bool Read(int32_t version, const std::string& path);
};

// The format version of the tileset file read last (1 to 4).
extern int32_t g_tileSetVersion;

// A list with one new tileset.
void InitTileSetVector(std::vector<TileSet>& tileSets);

// Reads g_dataPath + "BasicData/TileSetData.dat" into `tileSets`. 1 when the
// file was read and its end byte is valid; 0 otherwise: a missing file
// silently, keeping the list; a file that is there but cannot be read (an
// unknown version, a wrong end byte, damaged data) is reported by its path,
// logged, and fails the run. The game plays on with what was read.
int32_t LoadTileSets(std::vector<TileSet>& tileSets);
// The same for the file at `path`.
int32_t LoadTileSetFile(std::vector<TileSet>& tileSets, const std::string& path);
