#pragma once
// The start of an MP3 file: MPEG audio frame headers, and the info frame an
// encoder writes before the sound (a "Xing" or "Info" header in the first
// frame, after any ID3v2 tag), which may count the frames and the bytes of
// the stream. The decoder trims the encoder's delay and padding by that
// count, so a file that holds fewer frames than it counts is played
// untrimmed once its true length is known.
#include <cstddef>
#include <cstdint>

#include "platform/files/file_stream.h"

namespace platform {

// An MPEG audio frame header: 11 sync bits, a valid version, layer, bit rate
// and sample rate.
bool IsMpegFrameHeader(const uint8_t* bytes, size_t size);

// Where the MPEG stream ends by its info frame's count of bytes: the offset
// of that frame plus the count. -1 when the first thing after the ID3v2 tag
// (if any) is not a Layer III frame holding an info header that counts its
// bytes, or when those bytes cannot be read.
int64_t Mp3InfoFrameStreamEnd(const FileStream& file);

}  // namespace platform
