#pragma once
// Writes a finished frame as a PNG file.
#include <filesystem>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/frame.h"

namespace platform {

// Writes `image` (premultiplied ARGB) as an 8-bit RGBA PNG with straight
// alpha: colours are divided by their alpha again, so opaque pixels come out
// exactly as they are. `compressionLevel` is zlib's 0 (none) to 9 (smallest).
// The file is written under a temporary name beside `file` and renamed over
// it only when complete, so a failed write never leaves half a picture behind.
// False, with a reason in `error`, when the image is empty or the file cannot
// be written.
bool SavePng(const FrameView& image, const std::filesystem::path& file, int compressionLevel,
             std::string& error);

// The same PNG as bytes in memory; empty, with a reason in `error`, when the
// image is empty or cannot be encoded.
std::vector<uint8_t> EncodePngBytes(const FrameView& image, int compressionLevel, std::string& error);

}  // namespace platform
