#pragma once
// The start of an MP3 file: MPEG audio frame headers, and the info frame an
// encoder writes before the sound (a "Xing" or "Info" header in the first
// frame, after any ID3v2 tag), which may count the stream's frames and, in
// the encoder's extension of it, the samples of delay it put before the
// sound and of padding it put after it in the last frame.
#include <cstddef>
#include <cstdint>

#include "platform/sound/stream_cursor.h"

namespace platform {

// An MPEG audio frame header: 11 sync bits, a valid version, layer, bit rate
// and sample rate.
bool IsMpegFrameHeader(const uint8_t* bytes, size_t size);

struct Mp3InfoFrame {
  int64_t frames = -1;       // the MPEG frames it counts after itself, -1 when it counts none
  int samplesPerFrame = 0;   // of the stream's frames: 1152 (MPEG-1) or 576
  int delay = 0;             // samples the encoder put before the sound
  int padding = 0;           // samples the encoder put after it, in the last counted frame
};

// Reads the info frame at the start of the file. False when the first thing
// after the ID3v2 tag (if any) is not a Layer III frame holding an info
// header, or when it cannot be read. Delay and padding are 0 where the
// header has no encoder's extension. The cursor is left at the file's start
// (its reads are the window the decoder reads first).
bool ReadMp3InfoFrame(StreamCursor& cursor, Mp3InfoFrame& info);

}  // namespace platform
