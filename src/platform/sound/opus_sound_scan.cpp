#include "platform/sound/opus_sound_scan.h"

#include <opus.h>
#include <opus_multistream.h>

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

constexpr int kOpusRate = 48000;

}  // namespace

int OpusPacketFrames(const std::vector<uint8_t>& packet) {
  if (packet.empty()) return 0;
  const int frames = opus_packet_get_nb_samples(packet.data(), static_cast<opus_int32>(packet.size()), kOpusRate);
  return std::max(frames, 0);
}

// Whether the page begins a stream of Opus: its first packet is an identification header.
bool OpusSoundScan::BeginsStream(const ogg_page& page) {
  return page.body_len >= 8 && std::memcmp(page.body, "OpusHead", 8) == 0;
}

void OpusSoundScan::TakeHeader(const OggPacket& packet) {
  if (headersRead_ == 0) {
    if (!packet.complete || !ReadOpusHead(packet.bytes, links_.back().head, fault_)) {
      if (fault_.empty()) fault_ = "damaged Ogg Opus header";
      return;
    }
    // A link's decoder is set up as it is played, at a cost its size tells,
    // where its streams are not laid out as the link's before it (whose
    // decoder is then reset, at a fraction of the cost, or goes on).
    OpusSoundLink& link = links_.back();
    const OpusSoundLink* before = links_.size() > 1 ? &links_[links_.size() - 2] : nullptr;
    if (before == nullptr || !SameOpusStreams(before->head, link.head))
      decoderBytes_ += opus_multistream_decoder_get_size(link.head.streams, link.head.coupled);
    if (before != nullptr && before->serial == link.serial && SameOpusStreams(before->head, link.head)) {
      link.goesOn = true;
      link.head = before->head;
    }
    if (decoderBytes_ > kMostDecoderBytes) {
      fault_ = "Ogg Opus file refused: its links' decoders take more than 64 MiB to set up";
      return;
    }
  } else {
    // Only the first link's loop tags are kept; a comment header too long to keep gives none.
    LoopTags tags;
    if (packet.complete && !ReadOpusTags(packet.bytes, tags)) {
      fault_ = "damaged Ogg Opus header";
      return;
    }
    if (links_.size() == 1) tags_ = tags;
    packets_->KeepUpTo(kLargestAudioPacket);
  }
  ++headersRead_;
}

void OpusSoundScan::TakeAudio(const OggPacket& packet) {
  OpusSoundLink& link = links_.back();
  // Decoding can start again at the first packet begun on a page, which is
  // where the last granule position before it stands.
  if (packet.ordinal == 0 || link.restarts.size() == 0) link.restarts.Add({decoded_, packet.beginPage, packet.ordinal});
  if (packet.complete) decoded_ += OpusPacketFrames(packet.bytes);
  if (packet.endOfStream) link.endOfStream = true;
}

void OpusSoundScan::TakeFirstGranule(int64_t granule, const ogg_page& page) {
  // The packets before it end where it says: the rest were trimmed at the
  // start. A first page that says less than its packets hold is trimmed at
  // its end instead when it is the last one, and damaged when it is not.
  if (granule >= decoded_) {
    links_.back().pcmStart = granule - decoded_;
  } else if (!ogg_page_eos(&page)) {
    fault_ = "damaged Ogg Opus file: its first granule position is before its start";
  }
}

void OpusSoundScan::TakePageGranule(int64_t granule) {
  OpusSoundLink& link = links_.back();
  // The page that ends the stream starts where the page before it ends.
  if (link.endOfStream && previousGranule_ >= 0)
    link.endCut = SaturatingAdd(decodedAtPreviousGranule_, std::max<int64_t>(0, granule - previousGranule_));
  previousGranule_ = granule;
  decodedAtPreviousGranule_ = decoded_;
}

}  // namespace platform
