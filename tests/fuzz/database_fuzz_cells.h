#pragma once
// Walks every cell and name of a database the way the game reads them, with
// type, data and item numbers one past each end and -1 among them, so the
// database fuzz targets check what the readers left behind as well. Only the
// first entries and the last one of a long type are walked, to keep runs fast.
#include <cstdint>

#include "data/database.h"

namespace fuzzing {

inline void ReadEveryCell(const Vizu_Database& db) {
  const int32_t types = static_cast<int32_t>(db.types.size());
  for (int32_t type = -1; type <= types; ++type) {
    (void)db.GetTypeName(type);
    const int32_t entries = db.GetDataCount(type);
    const int32_t items = db.GetItemCount(type);
    for (int32_t item = -1; item <= items; ++item) (void)db.GetItemName(type, item);
    constexpr int32_t WALKED_ENTRIES = 64;
    for (int32_t data = -1; data <= entries; data = data == WALKED_ENTRIES && entries > data + 1 ? entries - 1 : data + 1) {
      (void)db.GetDataName(type, data);
      for (int32_t item = -1; item <= items; ++item) {
        (void)db.GetInt(type, data, item);
        (void)db.GetString(type, data, item);
      }
    }
  }
}

}  // namespace fuzzing
