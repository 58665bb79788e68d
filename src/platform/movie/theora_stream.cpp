#include "platform/movie/theora_stream.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <algorithm>
#include <cstring>

#include "platform/image/image_decoder.h"
#include "platform/movie/ogg_streams.h"

namespace platform {

// The libtheora decoder and what it needs from the headers.
struct TheoraStream::Decoder {
  th_info info;
  th_comment comment;
  th_setup_info* setup = nullptr;
  th_dec_ctx* context = nullptr;

  Decoder() {
    th_info_init(&info);
    th_comment_init(&comment);
  }
  ~Decoder() {
    if (context) th_decode_free(context);
    if (setup) th_setup_free(setup);
    th_comment_clear(&comment);
    th_info_clear(&info);
  }
};

TheoraStream::TheoraStream() : decoder_(std::make_unique<Decoder>()) {}
TheoraStream::~TheoraStream() = default;

namespace {

bool IsTheoraHeader(const ogg_packet& p) {
  return p.bytes >= 7 && (p.packet[0] & 0x80) && std::memcmp(p.packet + 1, "theora", 6) == 0;
}

ogg_packet AsPacket(std::vector<uint8_t>& data, int64_t number, bool first) {
  ogg_packet p{};
  p.packet = data.data();
  p.bytes = static_cast<long>(data.size());
  p.b_o_s = first ? 1 : 0;
  p.packetno = number;
  p.granulepos = -1;
  return p;
}

uint8_t Clamp255(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

}  // namespace

std::unique_ptr<TheoraStream> TheoraStream::Open(std::span<const uint8_t> bytes, std::string& error) {
  OggStreams all;
  if (!SplitOggStreams(bytes, all, error)) return nullptr;
  return Open(all, error);
}

std::unique_ptr<TheoraStream> TheoraStream::Open(OggStreams& all, std::string& error) {
  std::unique_ptr<TheoraStream> stream(new TheoraStream());
  Decoder& d = *stream->decoder_;
  for (int serial : all.order) {
    auto& packets = all.packets[serial];
    if (packets.empty()) continue;
    ogg_packet first = AsPacket(packets[0], 0, true);
    if (!IsTheoraHeader(first)) continue;  // a sound track or another stream
    size_t i = 0;
    for (; i < packets.size(); ++i) {
      ogg_packet p = AsPacket(packets[i], static_cast<int64_t>(i), i == 0);
      const int result = th_decode_headerin(&d.info, &d.comment, &d.setup, &p);
      if (result == 0) break;  // the first video packet
      if (result < 0) {
        error = "damaged movie: bad Theora header";
        return nullptr;
      }
    }
    if (!d.setup) {
      error = "damaged movie: the Theora headers are incomplete";
      return nullptr;
    }
    for (; i < packets.size(); ++i) {
      Packet packet;
      packet.data = std::move(packets[i]);
      ogg_packet p = AsPacket(packet.data, static_cast<int64_t>(i), false);
      packet.keyFrame = th_packet_iskeyframe(&p) == 1;
      stream->packets_.push_back(std::move(packet));
    }
    break;
  }
  if (!d.setup) {
    error = "the movie has no Theora video";
    return nullptr;
  }
  if (!ImageSizeAllowed(d.info.pic_width, d.info.pic_height, error)) return nullptr;
  if (d.info.pic_x + d.info.pic_width > d.info.frame_width || d.info.pic_y + d.info.pic_height > d.info.frame_height) {
    error = "damaged movie: the picture lies outside the frame";
    return nullptr;
  }
  if (stream->packets_.empty()) {
    error = "the movie has no frames";
    return nullptr;
  }
  stream->width_ = static_cast<int>(d.info.pic_width);
  stream->height_ = static_cast<int>(d.info.pic_height);
  const int64_t num = d.info.fps_numerator, den = d.info.fps_denominator;
  stream->frameMicros_ = num > 0 && den > 0 ? std::max<int64_t>(1, den * 1000000 / num) : 1000000 / 30;
  d.context = th_decode_alloc(&d.info, d.setup);
  if (!d.context) {
    error = "damaged movie: the decoder refused the stream";
    return nullptr;
  }
  return stream;
}

bool TheoraStream::FeedUpTo(int index) {
  if (index < decodedUpTo_ || decodedUpTo_ < 0) {
    // Back to the key frame at or before the wanted one. Restarting the
    // decoder clears what it held of earlier frames.
    int key = index;
    while (key > 0 && !packets_[key].keyFrame) --key;
    th_decode_free(decoder_->context);
    decoder_->context = th_decode_alloc(&decoder_->info, decoder_->setup);
    if (!decoder_->context) return false;
    decodedUpTo_ = key - 1;
  }
  while (decodedUpTo_ < index) {
    ++decodedUpTo_;
    Packet& packet = packets_[decodedUpTo_];
    ogg_packet p = AsPacket(packet.data, decodedUpTo_ + 3, false);
    ogg_int64_t granule = 0;
    const int result = th_decode_packetin(decoder_->context, &p, &granule);
    // TH_DUPFRAME: an empty packet repeats the previous picture.
    if (result != 0 && result != TH_DUPFRAME) return false;
  }
  return true;
}

void TheoraStream::ConvertCurrentPicture(FrameBuffer& out) {
  th_ycbcr_buffer planes;
  th_decode_ycbcr_out(decoder_->context, planes);
  const th_info& info = decoder_->info;
  const int xShift = info.pixel_fmt == TH_PF_444 ? 0 : 1;
  const int yShift = info.pixel_fmt == TH_PF_420 ? 1 : 0;
  if (out.width != width_ || out.height != height_) out = FrameBuffer(width_, height_);
  // BT.601 with video range (16..235), in integers.
  for (int y = 0; y < height_; ++y) {
    const int fy = y + static_cast<int>(info.pic_y);
    const uint8_t* lumaRow = planes[0].data + static_cast<ptrdiff_t>(fy) * planes[0].stride;
    const uint8_t* cbRow = planes[1].data + static_cast<ptrdiff_t>(fy >> yShift) * planes[1].stride;
    const uint8_t* crRow = planes[2].data + static_cast<ptrdiff_t>(fy >> yShift) * planes[2].stride;
    uint32_t* row = out.pixels.data() + static_cast<size_t>(y) * width_;
    for (int x = 0; x < width_; ++x) {
      const int fx = x + static_cast<int>(info.pic_x);
      const int c = 298 * (lumaRow[fx] - 16) + 128;
      const int d = cbRow[fx >> xShift] - 128, e = crRow[fx >> xShift] - 128;
      row[x] = 0xFF000000u | static_cast<uint32_t>(Clamp255((c + 409 * e) >> 8)) << 16 |
               static_cast<uint32_t>(Clamp255((c - 100 * d - 208 * e) >> 8)) << 8 |
               static_cast<uint32_t>(Clamp255((c + 516 * d) >> 8));
    }
  }
}

bool TheoraStream::DecodeFrame(int index, FrameBuffer& out) {
  index = std::clamp(index, 0, FrameCount() - 1);
  if (!FeedUpTo(index)) {
    decodedUpTo_ = -1;  // start cleanly next time
    return false;
  }
  ConvertCurrentPicture(out);
  return true;
}

}  // namespace platform
