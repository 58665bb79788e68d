#include "opus_file_writer.h"

#include <ogg/ogg.h>
#include <opus_multistream.h>

#include <algorithm>
#include <cmath>

namespace testing_support {
namespace {

void PutLittle(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void Append(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> HeadOf(const OpusPlan& plan) {
  std::vector<uint8_t> head = {'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, static_cast<uint8_t>(plan.channels)};
  PutLittle(head, static_cast<uint32_t>(plan.preSkip), 2);
  PutLittle(head, 48000, 4);
  PutLittle(head, static_cast<uint16_t>(plan.outputGain), 2);
  head.push_back(static_cast<uint8_t>(plan.family));
  if (plan.family != 0) {
    head.push_back(static_cast<uint8_t>(plan.streams));
    head.push_back(static_cast<uint8_t>(plan.coupled));
    head.insert(head.end(), plan.mapping.begin(), plan.mapping.end());
  }
  return head;
}

std::vector<uint8_t> TagsOf(const std::vector<std::string>& comments) {
  std::vector<uint8_t> tags = {'O', 'p', 'u', 's', 'T', 'a', 'g', 's'};
  PutLittle(tags, 4, 4);
  tags.insert(tags.end(), {'t', 'e', 's', 't'});
  PutLittle(tags, static_cast<uint32_t>(comments.size()), 4);
  for (const std::string& c : comments) {
    PutLittle(tags, static_cast<uint32_t>(c.size()), 4);
    tags.insert(tags.end(), c.begin(), c.end());
  }
  return tags;
}

// A tone of a different pitch on each channel, encoded packet by packet.
std::vector<uint8_t> MakeOpusFile(const OpusPlan& plan) {
  int status = 0;
  const int channels = std::max(plan.channels, plan.encodedChannels);
  std::vector<uint8_t> mapping = plan.mapping;
  for (int c = plan.channels; c < channels; ++c) mapping.push_back(static_cast<uint8_t>(c));
  OpusMSEncoder* encoder = opus_multistream_encoder_create(48000, channels, plan.streams, plan.coupled,
                                                           mapping.data(), OPUS_APPLICATION_AUDIO, &status);
  if (encoder == nullptr || status != OPUS_OK) return {};
  opus_multistream_encoder_ctl(encoder, OPUS_SET_BITRATE(plan.bitrate));
  ogg_stream_state stream;
  ogg_stream_init(&stream, plan.serial);
  std::vector<uint8_t> out;
  ogg_page page;
  auto put = [&](std::vector<uint8_t> bytes, int64_t granule, bool first, bool last, int64_t number, bool flush) {
    ogg_packet p{};
    p.packet = bytes.data();
    p.bytes = static_cast<long>(bytes.size());
    p.b_o_s = first;
    p.e_o_s = last;
    p.granulepos = granule;
    p.packetno = number;
    ogg_stream_packetin(&stream, &p);
    if (flush)
      while (ogg_stream_flush(&stream, &page) != 0) Append(out, page);
  };
  put(HeadOf(plan), 0, true, false, 0, true);
  put(TagsOf(plan.comments), 0, false, false, 1, true);
  std::vector<float> pcm(static_cast<size_t>(kPacketFrames) * channels);
  std::vector<uint8_t> packet(4000);
  for (int i = 0; i < plan.packets; ++i) {
    for (int f = 0; f < kPacketFrames; ++f) {
      const double t = (i * kPacketFrames + f) / 48000.0;
      for (int c = 0; c < channels; ++c)
        pcm[static_cast<size_t>(f) * channels + c] = static_cast<float>(0.3 * std::sin(2 * M_PI * (220 + 110 * c) * t));
    }
    const int bytes = opus_multistream_encode_float(encoder, pcm.data(), kPacketFrames, packet.data(), 4000);
    if (bytes <= 0) {
      out.clear();
      break;
    }
    const bool last = i + 1 == plan.packets;
    const int64_t granule = plan.granuleShift + int64_t{i + 1} * kPacketFrames - (last ? plan.endTrim : 0);
    put(std::vector<uint8_t>(packet.begin(), packet.begin() + std::max(bytes, 0)), granule, false, last, i + 2,
        last || (i + 1) % plan.packetsPerPage == 0);
  }
  ogg_stream_clear(&stream);
  opus_multistream_encoder_destroy(encoder);
  return out;
}

OpusPlan EightChannelsOf(int streams) {
  OpusPlan plan;
  plan.channels = 8;
  plan.family = 255;
  plan.streams = streams;
  plan.mapping = {0, 1, 2, 3, 4, 5, 6, 7};
  plan.encodedChannels = streams;
  plan.bitrate = 6000 * streams;
  return plan;
}

std::vector<uint8_t> MakeChainedOpusFile(const std::vector<OpusPlan>& links, int serial) {
  std::vector<uint8_t> bytes;
  for (OpusPlan link : links) {
    link.serial = serial++;
    const std::vector<uint8_t> made = MakeOpusFile(link);
    bytes.insert(bytes.end(), made.begin(), made.end());
  }
  return bytes;
}

}  // namespace testing_support
