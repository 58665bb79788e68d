// Fuzz target: the icon list file's text. Every icon it names has the
// number its four characters can give and a path below the icon folder.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "text/text_icons.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const IconFile& icon : ParseIconList(text)) {
    if (icon.number < -999 || icon.number > 9999) std::abort();
    if (!icon.path.starts_with(ICON_FOLDER)) std::abort();
  }
  return 0;
}
