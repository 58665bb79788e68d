#include "data/tile_set.h"

#include "catalogue/message_catalog.h"
#include "data/data_file_header.h"
#include "data/data_message_box.h"
#include "data/data_paths.h"
#include "data/file_cursor.h"

int32_t g_tileSetVersion = TILESET_CURRENT_VERSION;

namespace {

// How many image names each version stores.
int32_t StoredImageCount(int32_t version) {
  if (version >= 4) return 32;
  if (version == 3) return 16;
  return 8;
}

// Inserts `count` zero entries before `index`; false when the list does not
// reach the index (the format does not allow that).
template <typename T>
bool InsertZeros(std::vector<T>& list, size_t index, size_t count) {
  if (list.size() < index) return false;
  list.insert(list.begin() + static_cast<long>(index), count, T{0});
  return true;
}

}  // namespace

TileSet::TileSet() : chipTags(TILESET_IMAGE_COUNT), chipFlags(TILESET_IMAGE_COUNT, 0) {
  for (size_t i = 0; i < chipTags.size(); ++i) chipTags[i] = static_cast<uint8_t>(i);
}

bool TileSet::Read(int32_t version, const std::string& path) {
  FileCursor& cursor = g_fileCursor;
  name = cursor.ReadString();
  const int32_t stored = StoredImageCount(version);
  for (int32_t i = 0; i < static_cast<int32_t>(TILESET_IMAGE_COUNT); ++i)
    imageNames[static_cast<size_t>(i)] = i < stored ? cursor.ReadString() : std::string();

  const uint8_t check = cursor.ReadByte();
  if (cursor.Failed()) return false;
  if (check != TILESET_RECORD_CHECK)
    ReportDamagedDataFile(GetCatalogText("タイルセットのロードに失敗しました、ファイル破損の可能性があります"), path, "");

  const int32_t tagCount = cursor.ReadInt32();
  if (!cursor.CanRead(tagCount, 1)) return false;
  chipTags.resize(static_cast<size_t>(tagCount));
  for (uint8_t& tag : chipTags) tag = cursor.ReadByte();
  cursor.Skip(1);

  const int32_t flagCount = cursor.ReadInt32();
  const int32_t flagBytes = version == 1 ? 1 : 4;
  if (!cursor.CanRead(flagCount, flagBytes)) return false;
  chipFlags.resize(static_cast<size_t>(flagCount));
  for (int32_t& flag : chipFlags) flag = version == 1 ? cursor.ReadByte() : cursor.ReadInt32();
  if (cursor.Failed()) return false;

  if (version <= 2) {
    // The autotile range grows from 8 to 16 slots.
    if (!InsertZeros(chipTags, 8, 8) || !InsertZeros(chipFlags, 8, 8)) return false;
    for (int32_t& flag : chipFlags)
      if (flag & (0x10 | 0x100)) flag |= 0x200;
  }
  if (version <= 3) {
    // And from 16 to 32 slots.
    if (!InsertZeros(chipTags, 16, 16) || !InsertZeros(chipFlags, 16, 16)) return false;
  }
  return true;
}

void InitTileSetVector(std::vector<TileSet>& tileSets) { tileSets.assign(1, TileSet{}); }

int32_t LoadTileSets(std::vector<TileSet>& tileSets) { return LoadTileSetFile(tileSets, g_dataPath + TILESET_FILE_NAME); }

int32_t LoadTileSetFile(std::vector<TileSet>& tileSets, const std::string& path) {
  FileCursor& cursor = g_fileCursor;
  if (!LoadWholeFile(path)) {
    // A missing file is the caller's to report; one refused is said here.
    const std::string refused = UnreadDataFileText("");
    if (!refused.empty())
      ReportDamagedDataFile(refused, path, GetCatalogText("ファイル読み込みエラー"), platform::MessageBoxButtons::OkCancel);
    return 0;
  }
  auto failed = [&]() {
    cursor.Release();
    ReportDamagedDataFile(GetCatalogText("タイルセットデータの読み込みに失敗しました"), path,
                          GetCatalogText("ファイル読み込みエラー"), platform::MessageBoxButtons::OkCancel);
    return 0;
  };
  if (!OpenDataFileBody(TILESET_HEADER, path)) return failed();
  const uint8_t versionByte = cursor.ReadByte();
  // An unknown version is said like a damaged file: the maps would
  // otherwise name tilesets that are not there, and nothing would say why.
  if (cursor.Failed() || versionByte < TILESET_VERSION_BYTE_1 || versionByte > TILESET_VERSION_BYTE_4)
    return failed();
  g_tileSetVersion = versionByte - TILESET_VERSION_BYTE_1 + 1;

  const int32_t count = cursor.ReadInt32();
  // A record takes at least its 9 texts, check byte and two counts.
  if (!cursor.CanRead(count, 9 * 5 + 1 + 4 + 1 + 4)) return failed();
  tileSets.resize(static_cast<size_t>(count));
  for (TileSet& tileSet : tileSets)
    if (!tileSet.Read(g_tileSetVersion, path)) return failed();

  const uint8_t endByte = cursor.ReadByte();
  if (cursor.Failed() || endByte != TILESET_END_BYTE) return failed();
  VerifyDataFileCheck(TILESET_HEADER, path);
  cursor.Release();
  return 1;
}
