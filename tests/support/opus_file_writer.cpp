/*
 * Builds Ogg Opus files in memory from an OpusPlan. EncodeOpusPackets makes the tones or noise and
 * encodes them; MakeOpusFile then writes the two headers and the packets into Ogg pages, taking
 * the channel mapping from the encoding, since the encoder may choose its own. A plan the encoder
 * refuses travels up as an empty result, not as an exception. The plans made at the end are ready
 * inputs for the same path, and a chained file is several whole files joined.
 */
#include "opus_file_writer.h"

#include <ogg/ogg.h>
#include <opus_multistream.h>

#include <algorithm>
#include <cmath>
#include <random>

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
  // The cast to 16 bits keeps a negative gain in two's complement: -256 becomes 0xFF00 and is
  // written as 00 FF.
  PutLittle(head, static_cast<uint16_t>(plan.outputGain), 2);
  head.push_back(static_cast<uint8_t>(plan.family));
  // Family 0 has an implied mapping, so its header ends at the family byte.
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

namespace {

// libopus's request that holds its encoder to a mode (its own tests make it).
constexpr int kForceModeRequest = 11002;

OpusMSEncoder* EncoderOf(const OpusPlan& plan, int channels, std::vector<uint8_t>& mapping) {
  int status = 0;
  OpusMSEncoder* encoder = nullptr;
  // The surround encoder chooses the streams, the coupling and the mapping itself, and overwrites
  // `mapping` with its choice.
  if (plan.family == 1 && plan.channels > 2) {
    int streams = 0, coupled = 0;
    mapping.resize(static_cast<size_t>(channels));
    encoder = opus_multistream_surround_encoder_create(48000, channels, 1, &streams, &coupled, mapping.data(),
                                                       OPUS_APPLICATION_AUDIO, &status);
    // The header is written with the plan's counts, so an encoder that chose others would not
    // match it; this counts as a refusal.
    if (encoder != nullptr && (streams != plan.streams || coupled != plan.coupled)) status = OPUS_BAD_ARG;
  } else {
    encoder = opus_multistream_encoder_create(48000, channels, plan.streams, plan.coupled, mapping.data(),
                                              OPUS_APPLICATION_AUDIO, &status);
  }
  if (encoder != nullptr && status != OPUS_OK) {
    opus_multistream_encoder_destroy(encoder);
    return nullptr;
  }
  if (encoder == nullptr) return nullptr;
  opus_multistream_encoder_ctl(encoder, OPUS_SET_BITRATE(plan.bitrate));
  // Frames are counted at 48 kHz, so 120 are 2.5 ms and 2,880 are 60 ms. A count not named here,
  // 960 among them, is set to 20 ms.
  const int duration = plan.packetFrames == 120    ? OPUS_FRAMESIZE_2_5_MS
                       : plan.packetFrames == 240  ? OPUS_FRAMESIZE_5_MS
                       : plan.packetFrames == 480  ? OPUS_FRAMESIZE_10_MS
                       : plan.packetFrames == 1920 ? OPUS_FRAMESIZE_40_MS
                       : plan.packetFrames == 2880 ? OPUS_FRAMESIZE_60_MS
                                                   : OPUS_FRAMESIZE_20_MS;
  opus_multistream_encoder_ctl(encoder, OPUS_SET_EXPERT_FRAME_DURATION(duration));
  if (plan.mode != 0) {
    opus_multistream_encoder_ctl(encoder, kForceModeRequest, plan.mode);
    // Constant bitrate and a fixed bandwidth go with a held mode: wideband for SILK alone,
    // fullband for the other modes.
    opus_multistream_encoder_ctl(encoder, OPUS_SET_VBR(0));
    opus_multistream_encoder_ctl(encoder, OPUS_SET_BANDWIDTH(plan.mode == kSilkOnly ? OPUS_BANDWIDTH_WIDEBAND
                                                                                    : OPUS_BANDWIDTH_FULLBAND));
  }
  return encoder;
}

}  // namespace

OpusPackets EncodeOpusPackets(const OpusPlan& plan) {
  const int channels = std::max(plan.channels, plan.encodedChannels);
  std::vector<uint8_t> mapping = plan.mapping;
  // Each extra channel is mapped to the stream channel of its own number: 8 header channels with
  // 10 encoded add the entries 8 and 9.
  for (int c = plan.channels; c < channels; ++c) mapping.push_back(static_cast<uint8_t>(c));
  OpusMSEncoder* encoder = EncoderOf(plan, channels, mapping);
  if (encoder == nullptr) return {};
  OpusPackets made;
  // The header names only the plan's own channels, so the entries of the extra ones are left out.
  made.mapping.assign(mapping.begin(), mapping.begin() + plan.channels);
  const int frames = plan.packetFrames;
  std::vector<float> pcm(static_cast<size_t>(frames) * channels);
  // Room for each stream's largest frames where the plan asks for the most
  // bytes; else the room the files were always made in.
  const bool largest = plan.noise || plan.mode != 0;
  // Five streams get 1280 * 5 + 16 = 6,416 bytes for a 20 ms packet, and 19,216 for a longer one.
  const size_t room = static_cast<size_t>(1280) * plan.streams * (frames > 960 ? 3 : 1) + 16;
  std::vector<uint8_t> packet(largest ? room : 4000);
  std::mt19937 noise(4242);
  std::normal_distribution<float> sample(0.0f, 0.2f);
  for (int i = 0; i < plan.packets; ++i) {
    // Repeats copy packets already made without running the encoder: with 3 distinct packets,
    // packet 4 is packet 1 again.
    if (plan.distinctPackets > 0 && i >= plan.distinctPackets) {
      made.packets.push_back(made.packets[static_cast<size_t>(i % plan.distinctPackets)]);
      continue;
    }
    for (int f = 0; f < frames; ++f) {
      // Time counts from the start of the file, not of the packet, so the tones run on unbroken
      // from packet to packet. The product is taken in 64 bits for long files.
      const double t = (int64_t{i} * frames + f) / 48000.0;
      for (int c = 0; c < channels; ++c) {
        float& s = pcm[static_cast<size_t>(f) * channels + c];
        s = static_cast<float>(0.3 * std::sin(2 * M_PI * (220 + 110 * c) * t));
        // The tone stays under the noise at half its strength.
        if (plan.noise) s = 0.5f * s + sample(noise);
      }
    }
    const int bytes =
        opus_multistream_encode_float(encoder, pcm.data(), frames, packet.data(), static_cast<opus_int32>(packet.size()));
    // One failed packet drops those before it too, so callers see either the whole set or none.
    // The break still leads to the encoder's destruction.
    if (bytes <= 0) {
      made.packets.clear();
      break;
    }
    made.packets.emplace_back(packet.begin(), packet.begin() + bytes);
  }
  opus_multistream_encoder_destroy(encoder);
  return made;
}

std::vector<uint8_t> MakeOpusFile(const OpusPlan& plan) {
  const OpusPackets made = EncodeOpusPackets(plan);
  if (made.packets.empty()) return {};
  OpusPlan written = plan;
  written.mapping = made.mapping;
  ogg_stream_state stream;
  ogg_stream_init(&stream, plan.serial);
  std::vector<uint8_t> out;
  ogg_page page;
  // Queues one packet and, on `flush`, moves what the stream holds into `out`. The loop is needed
  // because the queued packets may fill more than one page.
  auto put = [&](const std::vector<uint8_t>& bytes, int64_t granule, bool first, bool last, int64_t number,
                 bool flush) {
    ogg_packet p{};
    // ogg_packet takes a pointer to non-const bytes, but ogg_stream_packetin only copies from it.
    p.packet = const_cast<unsigned char*>(bytes.data());
    p.bytes = static_cast<long>(bytes.size());
    p.b_o_s = first;
    p.e_o_s = last;
    p.granulepos = granule;
    p.packetno = number;
    ogg_stream_packetin(&stream, &p);
    if (flush)
      while (ogg_stream_flush(&stream, &page) != 0) Append(out, page);
  };
  // Each header is flushed to a page of its own, so the audio starts on a fresh page, as Ogg Opus
  // demands.
  put(HeadOf(written), 0, true, false, 0, true);
  put(TagsOf(plan.comments), 0, false, false, 1, true);
  for (int i = 0; i < plan.packets; ++i) {
    const bool last = i + 1 == plan.packets;
    // The position is the end of the packet: 50 packets of 960 frames with an endTrim of 100 end
    // at 48,000 - 100 = 47,900.
    const int64_t granule = plan.granuleShift + int64_t{i + 1} * plan.packetFrames - (last ? plan.endTrim : 0);
    // Packet numbers go on from the two headers, 0 and 1. packetsPerPage must not be 0, as it
    // divides here.
    put(made.packets[static_cast<size_t>(i)], granule, false, last, i + 2,
        last || (i + 1) % plan.packetsPerPage == 0);
  }
  ogg_stream_clear(&stream);
  return out;
}

OpusPlan SurroundEightChannels(int bitrate) {
  OpusPlan plan;
  plan.channels = 8;
  plan.family = 1;
  plan.streams = 5;
  plan.coupled = 3;
  // Only a placeholder of the right length: EncoderOf replaces it with the encoder's mapping.
  plan.mapping.assign(8, 0);
  plan.bitrate = bitrate;
  plan.noise = true;
  return plan;
}

OpusPlan EightChannelsOf(int streams) {
  OpusPlan plan;
  plan.channels = 8;
  plan.family = 255;
  plan.streams = streams;
  plan.mapping = {0, 1, 2, 3, 4, 5, 6, 7};
  // Above 8 this adds channels for the further streams: 10 streams encode 10 channels, of which
  // the header maps 8.
  plan.encodedChannels = streams;
  plan.bitrate = 6000 * streams;
  return plan;
}

std::vector<uint8_t> MakeChainedOpusFile(const std::vector<OpusPlan>& links, int serial) {
  std::vector<uint8_t> bytes;
  // Each link is a copy, so setting its serial leaves the caller's plan alone. A refused link adds
  // no bytes.
  for (OpusPlan link : links) {
    link.serial = serial++;
    const std::vector<uint8_t> made = MakeOpusFile(link);
    bytes.insert(bytes.end(), made.begin(), made.end());
  }
  return bytes;
}

}  // namespace testing_support
