/*
 * Wraps the game file system in a callback that holds only a reference, so the GameFiles object
 * must outlive the reader.
 */
#include "platform/render/file_reader.h"

#include "platform/files/game_files.h"

namespace platform {

FileReader GameFileReader(GameFiles& files) {
  return [&files](std::string_view path, std::string& error) {
    auto bytes = files.ReadWhole(path, kLargestImageFile);
    if (!bytes) error = files.LastError().empty() ? "file not found: " + std::string(path) : files.LastError();
    return bytes;
  };
}

}  // namespace platform
