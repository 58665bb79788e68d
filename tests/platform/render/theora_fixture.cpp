#include "theora_fixture.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <cstring>

namespace render_testing {
namespace {

void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// BT.601 video range, the inverse of what the player uses.
void ToYCbCr(uint32_t rgb, uint8_t& y, uint8_t& cb, uint8_t& cr) {
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  y = static_cast<uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
  cb = static_cast<uint8_t>(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
  cr = static_cast<uint8_t>(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
}

}  // namespace

std::vector<uint8_t> EncodeTheoraMovie(const MovieLayout& layout) {
  th_info info;
  th_info_init(&info);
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
  info.keyframe_granule_shift = 2;  // a key frame at least every 4 frames
  th_enc_ctx* encoder = th_encode_alloc(&info);
  th_info_clear(&info);

  ogg_stream_state stream;
  ogg_stream_init(&stream, 1234);
  std::vector<uint8_t> out;
  ogg_page page;
  ogg_packet packet;
  th_comment comment;
  th_comment_init(&comment);
  bool first = true;
  while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
    ogg_stream_packetin(&stream, &packet);
    if (first) {  // the first header goes alone on the first page
      while (ogg_stream_flush(&stream, &page)) AppendPage(out, page);
      first = false;
    }
  }
  while (ogg_stream_flush(&stream, &page)) AppendPage(out, page);
  th_comment_clear(&comment);

  const int fw = (layout.width + 15) & ~15, fh = (layout.height + 15) & ~15;
  std::vector<uint8_t> luma(fw * fh), cb(fw * fh / 4), cr(fw * fh / 4);
  for (size_t i = 0; i < layout.frameColours.size(); ++i) {
    uint8_t y, u, v;
    ToYCbCr(layout.frameColours[i], y, u, v);
    std::memset(luma.data(), y, luma.size());
    std::memset(cb.data(), u, cb.size());
    std::memset(cr.data(), v, cr.size());
    th_ycbcr_buffer planes = {{fw, fh, fw, luma.data()}, {fw / 2, fh / 2, fw / 2, cb.data()},
                              {fw / 2, fh / 2, fw / 2, cr.data()}};
    th_encode_ycbcr_in(encoder, planes);
    const bool last = i + 1 == layout.frameColours.size();
    while (th_encode_packetout(encoder, last ? 1 : 0, &packet) > 0) {
      ogg_stream_packetin(&stream, &packet);
      while (ogg_stream_pageout(&stream, &page)) AppendPage(out, page);
    }
  }
  while (ogg_stream_flush(&stream, &page)) AppendPage(out, page);
  ogg_stream_clear(&stream);
  th_encode_free(encoder);
  return out;
}

}  // namespace render_testing
