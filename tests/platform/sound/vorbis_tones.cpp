#include "vorbis_tones.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace platform::testing {
namespace {

void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> VorbisToneStream(const ToneLink& link, int channels, int rate, uint32_t serial) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0) {
    vorbis_info_clear(&info);
    throw std::invalid_argument("the Vorbis encoder refuses the layout");
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, static_cast<int>(serial));
  std::vector<uint8_t> out;
  ogg_packet identification, comments, setup;
  vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &setup);
  ogg_stream_packetin(&stream, &identification);
  ogg_stream_packetin(&stream, &comments);
  ogg_stream_packetin(&stream, &setup);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

  constexpr int kBlock = 1024;
  for (int done = 0; done <= link.frames;) {
    const int frames = std::min(kBlock, link.frames - done);
    if (frames > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, frames);
      for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(done + i) / rate;
        const auto value = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * link.hz * t));
        for (int c = 0; c < channels; ++c) buffer[c][i] = value;
      }
    }
    vorbis_analysis_wrote(&dsp, frames);  // 0 frames: the end of the stream
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) AppendPage(out, page);
      }
    }
    if (frames == 0) break;
    done += frames;
  }
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

std::vector<uint8_t> ChainedVorbisTones(const std::vector<ToneLink>& links, int channels, int rate) {
  std::vector<uint8_t> chained;
  uint32_t serial = 1;
  for (const ToneLink& link : links) {
    const std::vector<uint8_t> stream = VorbisToneStream(link, channels, rate, serial++);
    chained.insert(chained.end(), stream.begin(), stream.end());
  }
  return chained;
}

}  // namespace platform::testing
