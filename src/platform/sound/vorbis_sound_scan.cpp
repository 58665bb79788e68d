#include "platform/sound/vorbis_sound_scan.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>

#include "platform/ogg/ogg_packet_cursor.h"
#include "platform/sound/loop_tags.h"
#include "platform/sound/vorbis_setup_bounds.h"

namespace platform {
namespace {

// Whether the page begins a stream of Vorbis: its first packet is an
// identification header.
bool BeginsVorbis(const ogg_page& page) {
  return page.body_len >= 7 && page.body[0] == 1 && std::memcmp(page.body + 1, "vorbis", 6) == 0;
}

}  // namespace

VorbisSoundScan::VorbisSoundScan() = default;

VorbisSoundScan::~VorbisSoundScan() {
  if (!infoReady_) return;
  vorbis_comment_clear(&comment_);
  vorbis_info_clear(&info_);
}

int64_t VorbisSoundScan::IndexedFrames() const {
  if (links_.empty()) return 0;
  const VorbisSoundLink& link = links_.back();
  if (finished_) return link.start + link.Length();
  return link.start + std::max<int64_t>(0, accumulated_ - trim_);
}

void VorbisSoundScan::EndLink() {
  if (infoReady_) {
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
    infoReady_ = false;
  }
  packets_.reset();
  if (!links_.empty()) links_.back().ended = true;
}

void VorbisSoundScan::StartLink(int64_t offset) {
  int64_t start = 0;
  if (!links_.empty()) {
    if (!HeadersWhole()) return;
    // A link with no Vorbis stream is no link of the sound: the next takes its place.
    if (!serialChosen_) links_.pop_back();
    if (!links_.empty()) start = links_.back().start + links_.back().Length();
  }
  EndLink();
  VorbisSoundLink link;
  link.firstPage = offset;
  link.start = start;
  links_.push_back(std::move(link));
  vorbis_info_init(&info_);
  vorbis_comment_init(&comment_);
  infoReady_ = true;
  serialChosen_ = false;
  headersRead_ = 0;
  headersPage_ = -1;
  previousBlock_ = 0;
  lastSamples_ = 0;
  accumulated_ = 0;
  trim_ = 0;
  firstGranuleSeen_ = false;
  lastRestartPage_ = -1;
}

void VorbisSoundScan::AddPage(const ogg_page& page, int64_t offset) {
  if (offset < frontier_ || finished_ || !fault_.empty()) return;
  frontier_ = offset + page.header_len + page.body_len;
  // A chained file's next link begins with the first pages of its streams.
  const bool first = ogg_page_bos(&page) != 0;
  if (first && !inFirstPages_) StartLink(offset);
  inFirstPages_ = first;
  if (links_.empty()) return;  // pages before any stream began
  VorbisSoundLink& link = links_.back();
  const int serial = ogg_page_serialno(&page);
  if (first && !serialChosen_ && BeginsVorbis(page)) {
    serialChosen_ = true;
    link.serial = serial;
    packets_ = std::make_unique<OggPacketAssembler>(serial, kMostHeaderBytes);
  }
  if (!serialChosen_ || serial != link.serial || link.ended) return;
  packets_->AddPage(page, offset);
  OggPacket packet;
  while (fault_.empty() && packets_->Take(packet)) {
    if (headersRead_ < 3) {
      TakeHeader(packet);
      if (headersRead_ == 3) headersPage_ = offset;
    } else {
      TakeAudio(packet);
    }
  }
  if (!fault_.empty()) return;
  TakeGranule(page, offset);
  if (ogg_page_eos(&page)) link.ended = true;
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
  // From here on only the first byte of a packet is needed: it tells the block size.
  packets_->KeepUpTo(0);
}

void VorbisSoundScan::TakeAudio(const OggPacket& packet) {
  // The packet type and mode, which give the block size, fit in the first
  // byte (at most 64 modes); a packet the decoder refuses gives no sound.
  unsigned char firstByte = packet.firstByte;
  ogg_packet p{};
  p.packet = &firstByte;
  p.bytes = packet.length > 0 ? 1 : 0;
  const long block = vorbis_packet_blocksize(&info_, &p);
  if (block < 0) return;
  lastSamples_ = previousBlock_ > 0 ? (previousBlock_ + block) >> 2 : 0;
  accumulated_ += lastSamples_;
  previousBlock_ = block;
  // One restart point a page is enough: a seek decodes a page's packets at most.
  if (packet.beginPage == lastRestartPage_) return;
  lastRestartPage_ = packet.beginPage;
  VorbisSoundLink& link = links_.back();
  link.restarts.Add({link.start + std::max<int64_t>(0, accumulated_ - trim_), packet.beginPage, packet.ordinal});
}

void VorbisSoundScan::TakeGranule(const ogg_page& page, int64_t offset) {
  const int64_t granule = ogg_page_granulepos(&page);
  if (granule < 0) return;
  VorbisSoundLink& link = links_.back();
  link.endGranule = granule;
  // The first page after the headers with a granule position: what its
  // packets gave against where it says they end.
  if (firstGranuleSeen_ || headersRead_ < 3 || offset == headersPage_) return;
  firstGranuleSeen_ = true;
  link.pcmOffset = std::max<int64_t>(0, granule - accumulated_);
  // The library drops the frames the position says are too many from the
  // last packet's (a stream trimmed at its start), unless the page is also
  // the last one, where it trims the end instead.
  if (granule < accumulated_ && !ogg_page_eos(&page)) trim_ = std::min(accumulated_ - granule, lastSamples_);
}

bool VorbisSoundScan::HeadersWhole() {
  // A stream cut within its headers is damage, wherever it lies in the file.
  if (serialChosen_ && headersRead_ < 3 && fault_.empty()) fault_ = "damaged Ogg Vorbis file";
  return fault_.empty();
}

void VorbisSoundScan::Finish() {
  if (finished_ || !HeadersWhole()) return;
  if (!links_.empty() && !serialChosen_) links_.pop_back();
  EndLink();
  finished_ = true;
}

}  // namespace platform
