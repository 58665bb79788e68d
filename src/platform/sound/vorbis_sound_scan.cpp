#include "platform/sound/vorbis_sound_scan.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>

#include "platform/ogg/ogg_packet_cursor.h"
#include "platform/sound/loop_tags.h"
#include "platform/sound/vorbis_block_size.h"
#include "platform/sound/vorbis_setup_bounds.h"

namespace platform {

VorbisSoundScan::VorbisSoundScan() = default;

VorbisSoundScan::~VorbisSoundScan() { ClearCodec(); }

// Whether the page begins a stream of Vorbis: its first packet is an
// identification header.
bool VorbisSoundScan::BeginsStream(const ogg_page& page) {
  return page.body_len >= 7 && page.body[0] == 1 && std::memcmp(page.body + 1, "vorbis", 6) == 0;
}

// Whether the page begins the link's stream again: it starts with the same
// identification header (the library goes on decoding with the link's
// setup, which one of another rate or channels could not be heard through).
bool VorbisSoundScan::BegunAgain(const ogg_page& page, const VorbisSoundLink& link) {
  const std::vector<uint8_t>& header = link.headers[0];
  return page.header[26] > 0 && page.header[27] == header.size() && page.body_len >= static_cast<long>(header.size()) &&
         std::equal(header.begin(), header.end(), page.body);
}

void VorbisSoundScan::ClearCodec() {
  if (!infoReady_) return;
  vorbis_comment_clear(&comment_);
  vorbis_info_clear(&info_);
  infoReady_ = false;
}

void VorbisSoundScan::ClearLink() {
  vorbis_info_init(&info_);
  vorbis_comment_init(&comment_);
  infoReady_ = true;
  previousBlock_ = 0;
  lastPacket_ = {0, -1, 0};
  frameShift_ = 0;
  packetOnPage_ = false;
}

void VorbisSoundScan::TakeHeader(OggPacket& packet) {
  VorbisSoundLink& link = links_.back();
  if (packet.complete && headersRead_ == 2) {
    if (packet.length > kMostSetupBytes) {
      fault_ = "damaged Ogg Vorbis header: a setup header of more than " + std::to_string(kMostSetupBytes >> 20) +
               " MiB";
      return;
    }
    // The setup header's books are checked before the library sizes its tables by them.
    if (!CheckVorbisSetup(packet.bytes, info_.channels, fault_)) return;
  }
  heldHeaderBytes_ += packet.length;
  if (heldHeaderBytes_ > kMostHeaderBytes) {
    fault_ = "damaged Ogg Vorbis file: the headers of its first " + std::to_string(links_.size()) +
             " chained streams take more than " + std::to_string(kMostHeaderBytes >> 20) + " MiB";
    return;
  }
  ogg_packet p = AsOggPacket(packet.bytes, headersRead_);
  if (!packet.complete || vorbis_synthesis_headerin(&info_, &comment_, &p) != 0) {
    fault_ = "damaged Ogg Vorbis header";
    return;
  }
  if (headersRead_ == 1) {
    // Only the comments' loop tags are kept, of the first link; the rest
    // of the packet (a cover picture can take megabytes) goes.
    if (links_.size() == 1) {
      for (int i = 0; i < comment_.comments; ++i)
        ReadLoopTagComment(std::string_view(comment_.user_comments[i], comment_.comment_lengths[i]), tags_);
    }
    heldHeaderBytes_ -= packet.length;
    packet.bytes = {};
  }
  link.headers[headersRead_++] = std::move(packet.bytes);
  if (headersRead_ < 3) return;
  link.channels = info_.channels;
  link.rate = static_cast<int>(std::clamp<long>(info_.rate, 0, INT_MAX));
  link.longBlock = vorbis_info_blocksize(&info_, 1);
  // From here on only the first byte of a packet is needed: it tells the block size.
  packets_->KeepUpTo(0);
}

void VorbisSoundScan::TakeAudio(const OggPacket& packet) {
  // A packet the decoder refuses gives no sound.
  const long block = VorbisBlockSize(info_, packet);
  if (block < 0) {
    // The stream begun again in the link: the page its setup header ends
    // on is its headers' page, whose audio packets are never played.
    if (links_.back().begunAgain && packet.firstByte == 5) headersPage_ = takingPage_;
    return;
  }
  if (previousBlock_ > 0) decoded_ += (previousBlock_ + block) >> 2;
  previousBlock_ = block;
  // The packets begun on the page the headers end on are counted, never played.
  if (packet.beginPage == headersPage_) return;
  lastPacket_ = {0, packet.beginPage, packet.ordinal};
  packetOnPage_ = true;
  VorbisSoundLink& link = links_.back();
  if (!link.hasFirstAudio) {
    link.firstAudio = {link.start, packet.beginPage, packet.ordinal};
    link.hasFirstAudio = true;
  }
}

void VorbisSoundScan::TakeFirstGranule(int64_t granule, const ogg_page& /*page*/) {
  // What the packets from the first one give against where the granule
  // position says they end: the frames before the first one (a stream cut
  // from a longer one), or those trimmed from its start.
  VorbisSoundLink& link = links_.back();
  link.pcmOffset = std::max<int64_t>(0, granule - decoded_);
  link.firstPageFrames = granule - link.pcmOffset;
  frameShift_ = granule - link.pcmOffset - decoded_;
}

void VorbisSoundScan::TakePageGranule(int64_t granule) {
  // A seek starts at the packet a page's granule position is on, as the
  // file layer's does (where it starts decides what it gives).
  if (!packetOnPage_) return;
  packetOnPage_ = false;
  VorbisSoundLink& link = links_.back();
  const int64_t frame = link.FrameOf(granule);
  if (frame < link.lastRestartFrame) return;
  link.lastRestartFrame = frame;
  link.restarts.Add({frame, lastPacket_.beginPage, lastPacket_.ordinal});
}

}  // namespace platform
