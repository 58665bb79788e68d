#pragma once
// The video of an Ogg Theora movie held in memory: its frames decoded one at
// a time into premultiplied ARGB (always opaque). Decoding moves forward;
// going back starts again from the key frame before the wanted frame.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/window/frame.h"

namespace platform {

struct OggStreams;

class TheoraStream {
 public:
  // nullptr and a reason in `error` when the bytes hold no Theora video we
  // can play.
  static std::unique_ptr<TheoraStream> Open(std::span<const uint8_t> bytes, std::string& error);
  // The same from a file already split into streams; the video's packets
  // are moved out of `streams`.
  static std::unique_ptr<TheoraStream> Open(OggStreams& streams, std::string& error);
  ~TheoraStream();
  TheoraStream(const TheoraStream&) = delete;
  TheoraStream& operator=(const TheoraStream&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  int FrameCount() const { return static_cast<int>(packets_.size()); }
  int64_t FrameTimeMicros() const { return frameMicros_; }

  // Decodes frame `index` (clamped to the movie) into `out`, which is made
  // Width() x Height(). False when the data turns out to be damaged.
  bool DecodeFrame(int index, FrameBuffer& out);

 private:
  struct Packet {
    std::vector<uint8_t> data;
    bool keyFrame = false;
  };
  struct Decoder;

  TheoraStream();
  bool FeedUpTo(int index);
  void ConvertCurrentPicture(FrameBuffer& out);

  std::unique_ptr<Decoder> decoder_;
  std::vector<Packet> packets_;
  int width_ = 0, height_ = 0;
  int64_t frameMicros_ = 0;
  int decodedUpTo_ = -1;  // the last frame fed to the decoder
};

}  // namespace platform
