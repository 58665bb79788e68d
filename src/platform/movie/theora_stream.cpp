#include "platform/movie/theora_stream.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <optional>

#include "platform/image/image_decoder.h"
#include "platform/movie/movie_decode_bounds.h"
#include "platform/ogg/ogg_packet_assembler.h"
#include "platform/ogg/ogg_packet_cursor.h"
#include "platform/ogg/ogg_page_reader.h"
#include "platform/system/step_stops.h"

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

// The headers together (identification, comments, setup) hold little; a
// longer one is damage.
constexpr int64_t kLargestHeaderPacket = 4 * 1024 * 1024;
// A frame lasts at most an hour, so that a movie's length stays countable.
constexpr int64_t kLongestFrameMicros = int64_t{3600} * 1000000;
// The streams of a file whose end is watched for; a file with more reads on
// to its end.
constexpr size_t kMostWatchedStreams = 64;

bool StartsStream(const ogg_page& page, const char* magic, size_t length) {
  return ogg_page_bos(&page) && page.body_len >= static_cast<long>(length) &&
         std::memcmp(page.body, magic, length) == 0;
}

// A data packet that starts a key frame (as th_packet_iskeyframe tells it).
bool IsKeyFrame(const OggPacket& packet) { return packet.length > 0 && (packet.firstByte & 0xC0) == 0; }

uint8_t Clamp255(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

int64_t RoundUpToMacroblocks(int64_t pixels) { return (pixels + 15) / 16 * 16; }

std::string SizeText(int64_t width, int64_t height) { return std::to_string(width) + " x " + std::to_string(height); }

// The picture and the coded frame the decoder will work on: both within
// the largest image, the frame no larger than the picture and its offsets
// need, rounded up to whole macroblocks, and what their decode holds within
// its bound.
bool FrameSizesAllowed(const th_info& info, int64_t room, int64_t& decodeBytes, std::string& error) {
  if (!ImageSizeAllowed(info.pic_width, info.pic_height, error)) return false;
  const int64_t right = int64_t{info.pic_x} + info.pic_width, bottom = int64_t{info.pic_y} + info.pic_height;
  if (right > info.frame_width || bottom > info.frame_height) {
    error = "damaged movie: the picture lies outside the frame";
    return false;
  }
  if (info.frame_width > RoundUpToMacroblocks(right) || info.frame_height > RoundUpToMacroblocks(bottom)) {
    error = "damaged movie: the coded frame (" + SizeText(info.frame_width, info.frame_height) +
            ") is larger than its picture (" + SizeText(info.pic_width, info.pic_height) + " at " +
            std::to_string(info.pic_x) + ", " + std::to_string(info.pic_y) + ") needs";
    return false;
  }
  std::string frameError;
  if (!ImageSizeAllowed(info.frame_width, info.frame_height, frameError)) {
    error = "the movie's coded frame is too large (" + SizeText(info.frame_width, info.frame_height) + ")";
    return false;
  }
  const ChromaSampling chroma = info.pixel_fmt == TH_PF_444   ? ChromaSampling::Full
                                : info.pixel_fmt == TH_PF_422 ? ChromaSampling::HalfAcross
                                                              : ChromaSampling::Half;
  const MovieFrameSizes sizes{info.frame_width, info.frame_height, info.pic_width, info.pic_height, chroma};
  decodeBytes = MovieDecodeBytes(sizes);
  return MovieDecodeAllowed(sizes, error, room);
}

}  // namespace

// The one reading of the file at opening: the Theora headers, the frames
// counted and the key frames indexed, the sound track's headers and restart
// points learnt. It asks for the stop before each page: a long file takes long.
class TheoraStream::Scan {
 public:
  Scan(TheoraStream& stream, bool wantSound) : stream_(stream), wantSound_(wantSound) {}

  // The first Vorbis track, when one was asked for and is usable.
  std::shared_ptr<const VorbisTrack> SoundTrack() {
    std::string ignored;  // a track that cannot be decoded leaves the movie silent
    return sound_ ? sound_->Finish(ignored) : nullptr;
  }

  bool Run(std::string& error) {
    OggPageReader reader(*stream_.source_, 0);
    ogg_page page;
    int64_t at = 0;
    bool anyPage = false;
    while (reader.Next(page, at)) {
      if (StopBeforeStep(StoppableWork::MovieDecode)) {
        error = "the movie's reading was stopped: the program is ending";
        return false;
      }
      anyPage = true;
      if (!Take(page, at, error)) return false;
      if (AllStreamsEnded()) break;  // what follows (padding, a chained file) is not read
    }
    if (!anyPage) {
      error = reader.SkippedAny() ? "damaged movie: no Ogg pages could be read" : "damaged movie: the file is empty";
      return false;
    }
    if (!video_ || !stream_.decoder_->setup) {
      error = video_ ? "damaged movie: the Theora headers are incomplete" : "the movie has no Theora video";
      return false;
    }
    if (frames_ == 0) {
      error = "the movie has no frames";
      return false;
    }
    stream_.frameCount_ = static_cast<int>(std::min<int64_t>(frames_, INT_MAX));
    return true;
  }

 private:
  bool Take(const ogg_page& page, int64_t at, std::string& error) {
    const int serial = ogg_page_serialno(&page);
    if (ogg_page_bos(&page)) Began(page, serial);
    if (sound_) sound_->AddPage(page, at);
    if (ogg_page_eos(&page)) std::erase(open_, serial);
    if (!video_ || serial != video_->Serial()) return true;
    video_->AddPage(page, at);
    OggPacket packet;
    while (video_->Take(packet)) {
      if (!TakeVideoPacket(packet, error)) return false;
    }
    return true;
  }

  void Began(const ogg_page& page, int serial) {
    if (open_.size() < kMostWatchedStreams) {
      open_.push_back(serial);
    } else {
      watchingEnds_ = false;
    }
    if (!video_ && StartsStream(page, "\x80theora", 7)) {
      video_.emplace(serial, kLargestHeaderPacket);
      stream_.serial_ = serial;
    } else if (wantSound_ && !sound_ && StartsStream(page, "\x01vorbis", 7)) {
      sound_ = std::make_unique<VorbisTrackScan>(serial);
    }
  }

  bool AllStreamsEnded() const { return watchingEnds_ && open_.empty() && video_ && stream_.decoder_->setup; }

  bool TakeVideoPacket(OggPacket& packet, std::string& error) {
    Decoder& d = *stream_.decoder_;
    if (!d.setup) {
      if (!packet.complete) {
        error = "damaged movie: a Theora header is too long";
        return false;
      }
      ogg_packet p = AsOggPacket(packet.bytes, headers_);
      const int result = th_decode_headerin(&d.info, &d.comment, &d.setup, &p);
      if (result < 0) {
        error = "damaged movie: bad Theora header";
        return false;
      }
      if (!d.setup) {
        ++headers_;
        return true;
      }
      // The headers are complete: the sizes are known before any frame is.
      if (!FrameSizesAllowed(d.info, stream_.decodeRoom_, stream_.decodeBytes_, error)) return false;
      const int64_t framePixels = int64_t{d.info.frame_width} * d.info.frame_height;
      stream_.largestPacket_ = framePixels * 4 + 65536;
      video_->KeepUpTo(0);  // from here on the frames are counted, not kept
      if (result == 0) return TakeFrame(packet);
      ++headers_;
      return true;
    }
    return TakeFrame(packet);
  }

  bool TakeFrame(const OggPacket& packet) {
    if (frames_ == 0 || IsKeyFrame(packet)) stream_.keys_.Add({frames_, packet.beginPage, packet.ordinal});
    ++frames_;
    return true;
  }

  TheoraStream& stream_;
  bool wantSound_;
  std::unique_ptr<VorbisTrackScan> sound_;  // the first Vorbis stream's
  std::optional<OggPacketAssembler> video_;
  int64_t headers_ = 0;
  int64_t frames_ = 0;
  std::vector<int> open_;  // streams begun and not ended
  bool watchingEnds_ = true;
};

std::unique_ptr<TheoraStream> TheoraStream::Open(std::span<const uint8_t> bytes, std::string& error) {
  return Open(MovieSourceOfBytes(std::vector<uint8_t>(bytes.begin(), bytes.end())), error);
}

std::unique_ptr<TheoraStream> TheoraStream::Open(std::shared_ptr<MovieSource> source, std::string& error,
                                                 std::shared_ptr<const VorbisTrack>* soundTrack, int64_t decodeRoom) {
  std::unique_ptr<TheoraStream> stream(new TheoraStream());
  stream->source_ = std::move(source);
  stream->decodeRoom_ = decodeRoom;
  Scan scan(*stream, soundTrack != nullptr);
  if (!scan.Run(error)) return nullptr;
  if (soundTrack) *soundTrack = scan.SoundTrack();
  const th_info& info = stream->decoder_->info;
  stream->width_ = static_cast<int>(info.pic_width);
  stream->height_ = static_cast<int>(info.pic_height);
  const int64_t num = info.fps_numerator, den = info.fps_denominator;
  stream->frameMicros_ = num > 0 && den > 0 ? std::clamp<int64_t>(den * 1000000 / num, 1, kLongestFrameMicros)
                                            : 1000000 / 30;
  return stream;
}

bool TheoraStream::RestartAt(const RestartIndex::Entry& key) {
  // Restarting the decoder clears what it held of earlier frames.
  if (decoder_->context) th_decode_free(decoder_->context);
  decoder_->context = th_decode_alloc(&decoder_->info, decoder_->setup);
  // The headers were taken at opening: the decoder fails to start only for
  // want of memory.
  if (!decoder_->context) {
    outOfMemory_ = true;
    return false;
  }
  if (!packets_) packets_ = std::make_unique<OggPacketCursor>(*source_, serial_, largestPacket_);
  if (!packets_->StartAt(key)) return false;
  decodedUpTo_ = static_cast<int>(key.frame) - 1;
  return true;
}

bool TheoraStream::FeedToward(int index, int64_t& budget) {
  const RestartIndex::Entry* key = keys_.AtOrBefore(index);
  if (!key) return false;
  // Back, or on past a key frame: from the key frame at or before the wanted one.
  if (decodedUpTo_ < 0 || index < decodedUpTo_ || key->frame > decodedUpTo_ + 1) {
    if (!RestartAt(*key)) return false;
  }
  for (bool first = true; decodedUpTo_ < index; first = false) {
    if (!first && (budget <= 0 || StopBeforeStep(StoppableWork::MovieDecode))) break;
    OggPacket packet;
    if (!packets_->Next(packet)) return false;  // the file ends before the frames counted at opening
    if (!packet.complete) return false;
    ogg_packet p = AsOggPacket(packet.bytes, int64_t{decodedUpTo_} + 4);
    ogg_int64_t granule = 0;
    const int result = th_decode_packetin(decoder_->context, &p, &granule);
    // TH_DUPFRAME: an empty packet repeats the previous picture.
    if (result != 0 && result != TH_DUPFRAME) return false;
    ++decodedUpTo_;
    ++framesDecoded_;
    --budget;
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

int TheoraStream::DecodeToward(int index, int64_t& budget, FrameBuffer& out) {
  index = std::clamp(index, 0, FrameCount() - 1);
  outOfMemory_ = false;
  try {
    if (!FeedToward(index, budget)) {
      decodedUpTo_ = -1;  // start cleanly next time
      return -1;
    }
    if (decodedUpTo_ == index) ConvertCurrentPicture(out);
  } catch (const std::bad_alloc&) {
    // The packet read or the converted picture: a refusal of this decode.
    outOfMemory_ = true;
    decodedUpTo_ = -1;
    return -1;
  }
  return decodedUpTo_;
}

bool TheoraStream::DecodeFrame(int index, FrameBuffer& out) {
  int64_t budget = INT64_MAX;
  return DecodeToward(index, budget, out) == std::clamp(index, 0, FrameCount() - 1);
}

}  // namespace platform
