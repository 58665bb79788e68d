// Fuzz target: any bytes as the variable store's section of a save. The
// first byte chooses the save version (110 with int16 text lengths, 124 with
// the old tokens, or 142) and whether its texts are UTF-8. The read returns
// true or false; counts are checked before anything is sized by them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/common_events_file.h"
#include "data/save_cursor.h"
#include "fuzz_support.h"
#include "interpreter/variable_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    fuzzing::PutInput(nullptr, 0, "variable_record_marker");  // sets up the silent surroundings
    ResizeCommonEventVector(3);
    return true;
  }();
  (void)ready;
  if (size == 0) return 0;
  static constexpr int16_t VERSIONS[] = {110, 124, SAVE_VERSION_WRITTEN};
  g_saveVersion = VERSIONS[data[0] % 3];
  g_saveUtf8 = (data[0] / 3) & 1;
  g_saveCursor.StartReading(std::vector<uint8_t>(data + 1, data + size));
  Vizu_Variables store;
  (void)store.ReadSave(false);
  return 0;
}
