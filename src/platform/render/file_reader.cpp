#include "platform/render/file_reader.h"

#include "platform/files/game_files.h"
#include "platform/image/image_decoder.h"

namespace platform {

namespace {

// The largest image we decode, stored uncompressed at 4 bytes a pixel, with
// room for its headers: no image file of a game holds more.
constexpr uint64_t kLargestImageFile = static_cast<uint64_t>(kMaxImagePixels) * 4 + (uint64_t{1} << 20);

}  // namespace

FileReader GameFileReader(GameFiles& files) {
  return [&files](std::string_view path, std::string& error) {
    auto bytes = files.ReadWhole(path, kLargestImageFile);
    if (!bytes) error = files.LastError().empty() ? "file not found: " + std::string(path) : files.LastError();
    return bytes;
  };
}

}  // namespace platform
