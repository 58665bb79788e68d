#pragma once
// How the renderer reads an image file by path: a function that gives the
// file's bytes, or nullopt and a reason. The game file system supplies one;
// tests supply their own.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image/image_decoder.h"

namespace platform {

// The largest image we decode, stored uncompressed at 4 bytes a pixel, with
// room for its headers: no image file of a game holds more.
inline constexpr uint64_t kLargestImageFile = static_cast<uint64_t>(kMaxImagePixels) * 4 + (uint64_t{1} << 20);

class GameFiles;

using FileReader = std::function<std::optional<std::vector<uint8_t>>(std::string_view path, std::string& error)>;

// Reads through the game file system (folders and archives alike); a file
// larger than any image we decode is refused unread.
FileReader GameFileReader(GameFiles& files);

}  // namespace platform
