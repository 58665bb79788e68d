#pragma once
// Reads a PNG file into a frame.
#include <filesystem>
#include <string>

#include "platform/window/frame.h"

namespace platform {

// Reads any PNG (palette, grey, RGB, with or without alpha, 1 to 16 bits)
// into premultiplied ARGB. False, with a reason in `error`, for a missing,
// damaged or oversized file; `image` is left untouched then.
bool LoadPng(const std::filesystem::path& file, FrameBuffer& image, std::string& error);

}  // namespace platform
