// Fuzz target: the file name a download takes from its URL and the content
// type its POST text marks, both from script text. Whatever the input, the
// name is a single safe step (no "/", "\", ":" or control character, not "."
// or "..", shorter than the limit) and the content type is one line.
#include <cstdlib>
#include <string>
#include <string_view>

#include "net/download_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string name = FileNameFromUrl(text);
  if (!name.empty()) {
    if (name == "." || name == ".." || name.size() >= DOWNLOAD_FILE_NAME_LIMIT) std::abort();
    for (const char c : name) {
      const auto byte = static_cast<unsigned char>(c);
      if (c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7f) std::abort();
    }
  }
  const PostRequest post = SplitPostMarkers(text);
  if (post.contentType.find_first_of("\r\n") != std::string::npos) std::abort();
  if (post.body.find('\0') != std::string::npos || post.body.size() > size) std::abort();
  return 0;
}
