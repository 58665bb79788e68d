#pragma once
// The video of an Ogg Theora movie, decoded one frame at a time into
// premultiplied ARGB (always opaque), read from its source as the decoder
// needs it. Opening reads the file once, a page at a time, to learn its
// frames and where its key frames begin; nothing of it is kept but that
// index. Decoding moves forward through the file; going back (or far ahead)
// starts again from the key frame before the wanted frame, reading the file
// again from there. What one call decodes can be bounded, so that a seek
// far from any key frame is caught up over several calls.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/movie/movie_decode_bounds.h"
#include "platform/ogg/restart_index.h"
#include "platform/movie/movie_source.h"
#include "platform/movie/vorbis_track.h"
#include "platform/window/frame.h"

namespace platform {

class OggPacketCursor;

class TheoraStream {
 public:
  // The first Theora video of `source`; nullptr and a reason in `error`
  // when it holds none we can play. A coded frame larger than the picture
  // needs, or larger than the largest image, or whose decode would hold
  // more than kMostMovieDecodeBytes, is refused before anything is decoded. With `soundTrack`, the first Vorbis stream is put there as the
  // opening learns it (nullptr when there is none or it cannot be decoded).
  // A decode that would hold more than `decodeRoom` is refused as well.
  static std::unique_ptr<TheoraStream> Open(std::shared_ptr<MovieSource> source, std::string& error,
                                            std::shared_ptr<const VorbisTrack>* soundTrack = nullptr,
                                            int64_t decodeRoom = kMostMovieDecodeBytes);
  // The same from bytes in memory.
  static std::unique_ptr<TheoraStream> Open(std::span<const uint8_t> bytes, std::string& error);
  ~TheoraStream();
  TheoraStream(const TheoraStream&) = delete;
  TheoraStream& operator=(const TheoraStream&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  int FrameCount() const { return frameCount_; }
  int64_t FrameTimeMicros() const { return frameMicros_; }

  // Decodes frame `index` (clamped to the movie) into `out`, which is made
  // Width() x Height(). False when the data turns out to be damaged, or
  // when a termination signal stopped the decoding on its way.
  bool DecodeFrame(int index, FrameBuffer& out);
  // Decodes toward frame `index` (clamped), giving the decoder at most
  // `budget` frames (counted down as they are given), and at least one when
  // the wanted frame is not decoded yet. Before each frame after the first it
  // asks whether a termination signal has come, and stops there if so.
  // Returns the furthest frame reached (the wanted one once the budget
  // sufficed), -1 when the data turns out to be damaged. `out` is given the
  // picture only when the wanted frame is reached, and is left as it was
  // otherwise. A later call toward the same frame goes on from there.
  int DecodeToward(int index, int64_t& budget, FrameBuffer& out);
  // Frames given to the decoder since the stream was opened.
  int64_t FramesDecoded() const { return framesDecoded_; }
  // Whether the last decode that failed did so for want of memory (the
  // decoder's tables or the converted picture could not be had), not for
  // damaged data.
  bool OutOfMemory() const { return outOfMemory_; }
  // What the decode holds for the movie's frame size (MovieDecodeBytes).
  int64_t DecodeBytes() const { return decodeBytes_; }

 private:
  struct Decoder;
  class Scan;

  TheoraStream();
  // Starts decoding again at `key`: the next packet given is its frame.
  bool RestartAt(const RestartIndex::Entry& key);
  // Feeds frames toward `index` within `budget`; false on damaged data.
  bool FeedToward(int index, int64_t& budget);
  void ConvertCurrentPicture(FrameBuffer& out);

  std::unique_ptr<Decoder> decoder_;
  std::shared_ptr<MovieSource> source_;
  int serial_ = 0;
  RestartIndex keys_;
  int64_t largestPacket_ = 0;
  std::unique_ptr<OggPacketCursor> packets_;  // from the last restart on
  int width_ = 0, height_ = 0;
  int frameCount_ = 0;
  int64_t decodeRoom_ = 0;   // what the decode may hold, set at opening
  int64_t decodeBytes_ = 0;  // what it holds
  int64_t frameMicros_ = 0;
  int decodedUpTo_ = -1;  // the last frame fed to the decoder
  int64_t framesDecoded_ = 0;
  bool outOfMemory_ = false;
};

}  // namespace platform
