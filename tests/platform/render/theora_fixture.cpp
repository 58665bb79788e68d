/*
 * Encodes a small movie's picture and its optional sound as two separate Ogg streams, then merges
 * their pages into one byte sequence. Each encoder hands its packets to a collector, which cuts
 * them into pages tagged with a rank and a time. The final sort needs only those tags, so neither
 * encoder knows of the other. Within a stream, headers must go in first and be flushed before any
 * data, and the collector must be finished or its last packets stay behind. Two further functions
 * work on a finished movie: one rewrites size fields in its first page, the other picks out the
 * sound's pages.
 */
#include "theora_fixture.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstring>

namespace render_testing {
namespace {

// One page of one stream, with what decides its place in the file.
struct Page {
  int order = 0;      // 0 first pages, 1 other headers, 2 data in time order
  double time = 0.0;  // seconds at the page's end
  std::vector<uint8_t> bytes;
};

// Collects a stream's pages as the encoder hands out packets.
class PageCollector {
 public:
  explicit PageCollector(int serial) { ogg_stream_init(&stream_, serial); }
  ~PageCollector() { ogg_stream_clear(&stream_); }
  // The stream state owns buffers that the destructor frees, so a copy would free them twice.
  PageCollector(const PageCollector&) = delete;
  PageCollector& operator=(const PageCollector&) = delete;

  // A header packet; the first goes alone on the first page.
  void Header(ogg_packet& packet) {
    // libogg copies the packet's bytes here, so the caller may reuse or free them as soon as this
    // returns.
    ogg_stream_packetin(&stream_, &packet);
    if (packet.b_o_s) Take(true, 0, 0.0);
  }
  // Flushes whatever headers remain, so that the first data packet starts a page of its own.
  void EndHeaders() { Take(true, 1, 0.0); }
  // A data packet ending at `time` seconds.
  void Data(ogg_packet& packet, double time) {
    ogg_stream_packetin(&stream_, &packet);
    // No flush: libogg lets a page go only once enough has gathered, and a page that does come out
    // gets the time of the packet just added.
    Take(false, 2, time);
  }
  void Finish(double time) { Take(true, 2, time); }
  std::vector<Page>& pages() { return pages_; }

 private:
  void Take(bool flush, int order, double time) {
    ogg_page page;
    // The page points into the stream's own buffers, which later calls reuse, so header and body
    // are copied out before the next turn.
    while (flush ? ogg_stream_flush(&stream_, &page) : ogg_stream_pageout(&stream_, &page)) {
      Page out{order, time, {}};
      out.bytes.insert(out.bytes.end(), page.header, page.header + page.header_len);
      out.bytes.insert(out.bytes.end(), page.body, page.body + page.body_len);
      pages_.push_back(std::move(out));
    }
  }

  ogg_stream_state stream_;
  std::vector<Page> pages_;
};

// BT.601 video range, the inverse of what the player uses.
void ToYCbCr(uint32_t rgb, uint8_t& y, uint8_t& cb, uint8_t& cr) {
  // Adding 128 before the shift rounds to nearest. White gives y = (56100 + 128 >> 8) + 16 = 235
  // with cb and cr at 128; pure red gives 82, 90, 240.
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  y = static_cast<uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
  cb = static_cast<uint8_t>(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
  cr = static_cast<uint8_t>(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
}

std::vector<Page> TheoraPages(const MovieLayout& layout) {
  th_info info;
  th_info_init(&info);
  // Theora codes whole 16-pixel macroblocks: a height of 120 becomes 128, while a width of 160
  // stays.
  info.frame_width = (layout.width + 15) & ~15;
  info.frame_height = (layout.height + 15) & ~15;
  info.pic_width = layout.width;
  info.pic_height = layout.height;
  info.pic_x = 0;
  info.pic_y = 0;
  info.colorspace = TH_CS_UNSPECIFIED;
  info.pixel_fmt = TH_PF_420;
  info.fps_numerator = layout.framesPerSecond;
  info.fps_denominator = 1;
  info.quality = 63;
  // The shift limits the distance between key frames to 1 << shift, so 2 allows at most 4 frames.
  info.keyframe_granule_shift = layout.oneKeyFrame ? 31 : 2;
  th_enc_ctx* encoder = th_encode_alloc(&info);
  th_info_clear(&info);
  if (layout.oneKeyFrame) {
    ogg_uint32_t never = UINT32_MAX;
    th_encode_ctl(encoder, TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, &never, sizeof never);
  }

  PageCollector pages(1234);
  ogg_packet packet;
  th_comment comment;
  th_comment_init(&comment);
  while (th_encode_flushheader(encoder, &comment, &packet) > 0) pages.Header(packet);
  pages.EndHeaders();
  th_comment_clear(&comment);

  const int fw = (layout.width + 15) & ~15, fh = (layout.height + 15) & ~15;
  // In 4:2:0 each chroma plane is half as wide and half as high, hence a quarter of the luma's
  // size.
  std::vector<uint8_t> luma(fw * fh), cb(fw * fh / 4), cr(fw * fh / 4);
  double time = 0.0;
  for (size_t i = 0; i < layout.frameColours.size(); ++i) {
    uint8_t y, u, v;
    ToYCbCr(layout.frameColours[i], y, u, v);
    std::memset(luma.data(), y, luma.size());
    if (layout.oneKeyFrame) {
      for (int row = 0; row < fh; ++row) {
        // Depends on position alone, so it is the same in every frame; it is drawn again each time
        // because the memset above wiped it. Sums wrap at 256. Only the right three quarters stay
        // flat.
        for (int x = 0; x < fw / 4; ++x) luma[row * fw + x] = static_cast<uint8_t>(x * 37 + row * 91 + (x * row) % 13 * 17);
      }
    }
    std::memset(cb.data(), u, cb.size());
    std::memset(cr.data(), v, cr.size());
    th_ycbcr_buffer planes = {{fw, fh, fw, luma.data()}, {fw / 2, fh / 2, fw / 2, cb.data()},
                              {fw / 2, fh / 2, fw / 2, cr.data()}};
    th_encode_ycbcr_in(encoder, planes);
    const bool last = i + 1 == layout.frameColours.size();
    while (th_encode_packetout(encoder, last ? 1 : 0, &packet) > 0) {
      // A frame's time is its end: at 10 frames a second the first has 0.1.
      time = static_cast<double>(i + 1) / layout.framesPerSecond;
      pages.Data(packet, time);
    }
  }
  pages.Finish(time);
  th_encode_free(encoder);
  return std::move(pages.pages());
}

// Noise in place of a packet's bytes; the packet points at `storage`.
void MakeGarbage(ogg_packet& packet, std::vector<uint8_t>& storage, uint8_t seed) {
  // Keeps the packet's length and changes only its content. Seed 5 gives 5, 42, 79 and so on,
  // wrapping at 256. `storage` must stay untouched until the packet has been handed to the
  // collector.
  storage.resize(static_cast<size_t>(packet.bytes));
  for (size_t i = 0; i < storage.size(); ++i) storage[i] = static_cast<uint8_t>(seed + i * 37);
  packet.packet = storage.data();
}

std::vector<Page> VorbisPages(const MovieLayout& layout) {
  vorbis_info info;
  vorbis_info_init(&info);
  vorbis_encode_init_vbr(&info, 1, layout.soundRate, 0.8f);
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);

  PageCollector pages(kSoundTrackSerial);
  ogg_packet identification, comments, setup;
  vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &setup);
  std::vector<uint8_t> garbage;
  if (layout.soundDamage == SoundDamage::GarbageSetup) MakeGarbage(setup, garbage, 5);
  // Coming after the noise, a given setup header wins when both are asked for. The copy must live
  // until the header is queued.
  std::vector<uint8_t> replacedSetup = layout.soundSetup;
  if (!replacedSetup.empty()) {
    setup.packet = replacedSetup.data();
    setup.bytes = static_cast<long>(replacedSetup.size());
  }
  pages.Header(identification);
  pages.Header(comments);
  pages.Header(setup);
  pages.EndHeaders();

  // Takes every block the encoder has ready and must run after each write of samples, including
  // the empty one at the end.
  auto drain = [&] {
    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        if (layout.soundDamage == SoundDamage::GarbageAudio) {
          MakeGarbage(packet, garbage, static_cast<uint8_t>(packet.packetno));
          // A Vorbis packet with the lowest bit of its first byte set counts as a header, not
          // audio.
          garbage[0] &= 0xFE;  // still marked as an audio packet
        }
        // The granule position counts samples up to the packet's end, so 22050 at 44100 Hz is 0.5
        // seconds; negative ones count as 0.
        pages.Data(packet, static_cast<double>(std::max<int64_t>(0, packet.granulepos)) / layout.soundRate);
      }
    }
  };
  const int chunk = 1024;
  for (size_t at = 0; at < layout.sound.size(); at += chunk) {
    const int count = static_cast<int>(std::min<size_t>(chunk, layout.sound.size() - at));
    float** buffer = vorbis_analysis_buffer(&dsp, count);
    std::copy_n(layout.sound.data() + at, count, buffer[0]);
    vorbis_analysis_wrote(&dsp, count);
    drain();
  }
  // Writing zero samples tells the encoder the sound has ended, which releases the blocks it still
  // holds.
  vorbis_analysis_wrote(&dsp, 0);
  drain();
  pages.Finish(static_cast<double>(layout.sound.size()) / layout.soundRate);

  // libvorbis wants the info cleared last, since the block and the encoder state refer to it.
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return std::move(pages.pages());
}

}  // namespace

std::vector<uint8_t> EncodeTheoraMovie(const MovieLayout& layout) {
  std::vector<Page> pages = TheoraPages(layout);
  if (!layout.sound.empty()) {
    std::vector<Page> sound = VorbisPages(layout);
    pages.insert(pages.end(), std::make_move_iterator(sound.begin()), std::make_move_iterator(sound.end()));
  }
  // First pages, then the other headers, then data by time; the picture's
  // pages go first where they tie.
  std::stable_sort(pages.begin(), pages.end(), [](const Page& a, const Page& b) {
    // Header pages of equal rank compare as equal, so the stable sort keeps them in the order they
    // were inserted.
    return a.order != b.order ? a.order < b.order : a.order == 2 && a.time < b.time;
  });
  std::vector<uint8_t> out;
  for (const Page& page : pages) out.insert(out.end(), page.bytes.begin(), page.bytes.end());
  return out;
}

std::vector<uint8_t> WithTheoraSizes(std::vector<uint8_t> movie, const TheoraSizes& sizes) {
  // Byte 26 of an Ogg page counts its segments, and their lengths follow from byte 27. One segment
  // puts the packet at byte 28; the lengths add up to the body's size.
  const int segments = movie.at(26);
  const size_t headerLength = 27 + static_cast<size_t>(segments);
  size_t bodyLength = 0;
  for (int i = 0; i < segments; ++i) bodyLength += movie.at(27 + i);
  uint8_t* packet = movie.data() + headerLength;
  auto put = [&](size_t at, int bytes, int value) {
    // Highest byte first, as Theora stores numbers: 300 in 3 bytes is 0, 1, 44.
    for (int i = 0; i < bytes; ++i) packet[at + i] = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
  };
  put(10, 2, sizes.macroblocksAcross);
  put(12, 2, sizes.macroblocksDown);
  put(14, 3, sizes.pictureWidth);
  put(17, 3, sizes.pictureHeight);
  put(20, 1, sizes.pictureX);
  put(21, 1, sizes.pictureYFromBottom);
  // The pixel format: 2 bits after the quality (6) and the key frame shift (5) at byte 40.
  packet[41] = static_cast<uint8_t>((packet[41] & ~0x18) | (sizes.pixelFormat & 3) << 3);
  ogg_page page{};
  page.header = movie.data();
  page.header_len = static_cast<long>(headerLength);
  page.body = packet;
  page.body_len = static_cast<long>(bodyLength);
  // Writes the new checksum into `movie` itself, as the page points there; with the old one, Ogg
  // readers would drop the page.
  ogg_page_checksum_set(&page);
  return movie;
}

std::vector<uint8_t> SoundTrackPages(const std::vector<uint8_t>& movie) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* buffer = ogg_sync_buffer(&sync, static_cast<long>(movie.size()));
  std::memcpy(buffer, movie.data(), movie.size());
  ogg_sync_wrote(&sync, static_cast<long>(movie.size()));
  std::vector<uint8_t> pages;
  ogg_page page;
  // The whole movie is already in the buffer, so any result but 1 ends the search: either the data
  // has run out or bytes that form no page were met.
  while (ogg_sync_pageout(&sync, &page) == 1) {
    if (ogg_page_serialno(&page) != kSoundTrackSerial) continue;
    pages.insert(pages.end(), page.header, page.header + page.header_len);
    pages.insert(pages.end(), page.body, page.body + page.body_len);
  }
  ogg_sync_clear(&sync);
  return pages;
}

}  // namespace render_testing
