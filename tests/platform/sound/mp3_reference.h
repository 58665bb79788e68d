#pragma once
// MP3 bytes decoded by libmpg123 itself, as the tests' reference: as the
// library plays a scanned stream by default (its own trimming by the info
// frame, files joined one after another played on), or every frame it
// decodes, untrimmed, while the format stays the first frame's.
#include <cstdint>
#include <vector>

namespace platform::testing {

enum class Mp3Trimming { ByTheLibrary, None };

// Stereo frames (mono doubled); empty when the library refuses the bytes.
std::vector<float> Mp3Reference(const std::vector<uint8_t>& bytes, Mp3Trimming trimming);

}  // namespace platform::testing
