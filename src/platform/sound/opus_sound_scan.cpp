#include "platform/sound/opus_sound_scan.h"

#include <opus.h>

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

constexpr int kOpusRate = 48000;

// Whether the page begins a stream of Opus: its first packet is an identification header.
bool BeginsOpus(const ogg_page& page) { return page.body_len >= 8 && std::memcmp(page.body, "OpusHead", 8) == 0; }

}  // namespace

int OpusPacketFrames(const std::vector<uint8_t>& packet) {
  if (packet.empty()) return 0;
  const int frames = opus_packet_get_nb_samples(packet.data(), static_cast<opus_int32>(packet.size()), kOpusRate);
  return std::max(frames, 0);
}

int64_t OpusSoundScan::IndexedFrames() const {
  if (links_.empty()) return 0;
  const OpusSoundLink& link = links_.back();
  if (finished_) return link.start + link.Length();
  return link.start + std::max<int64_t>(0, decoded_ - link.head.preSkip);
}

void OpusSoundScan::EndLink() {
  packets_.reset();
  if (!links_.empty()) links_.back().ended = true;
}

void OpusSoundScan::StartLink(int64_t offset) {
  int64_t start = 0;
  if (!links_.empty()) {
    if (!HeadersWhole()) return;
    // A link with no Opus stream is no link of the sound: the next takes its place.
    if (!serialChosen_) links_.pop_back();
    if (!links_.empty()) start = links_.back().start + links_.back().Length();
  }
  EndLink();
  OpusSoundLink link;
  link.firstPage = offset;
  link.start = start;
  links_.push_back(std::move(link));
  serialChosen_ = false;
  headersRead_ = 0;
  headersPage_ = -1;
  decoded_ = 0;
  firstGranuleSeen_ = false;
}

void OpusSoundScan::AddPage(const ogg_page& page, int64_t offset) {
  if (offset < frontier_ || finished_ || !fault_.empty()) return;
  frontier_ = offset + page.header_len + page.body_len;
  // A chained file's next link begins with the first pages of its streams.
  const bool first = ogg_page_bos(&page) != 0;
  if (first && !inFirstPages_) StartLink(offset);
  inFirstPages_ = first;
  if (links_.empty() || !fault_.empty()) return;  // pages before any stream began
  OpusSoundLink& link = links_.back();
  const int serial = ogg_page_serialno(&page);
  if (first && !serialChosen_ && BeginsOpus(page)) {
    serialChosen_ = true;
    link.serial = serial;
    packets_ = std::make_unique<OggPacketAssembler>(serial, kMostHeaderBytes);
  }
  if (!serialChosen_ || serial != link.serial || link.ended) return;
  packets_->AddPage(page, offset);
  OggPacket packet;
  while (fault_.empty() && packets_->Take(packet)) {
    if (headersRead_ < 2) {
      TakeHeader(packet);
      if (headersRead_ == 2) headersPage_ = offset;
    } else {
      TakeAudio(packet);
    }
  }
  if (!fault_.empty()) return;
  TakeGranule(page, offset);
  if (ogg_page_eos(&page)) link.ended = true;
}

void OpusSoundScan::TakeHeader(const OggPacket& packet) {
  if (headersRead_ == 0) {
    if (!packet.complete || !ReadOpusHead(packet.bytes, links_.back().head, fault_)) {
      if (fault_.empty()) fault_ = "damaged Ogg Opus header";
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
}

void OpusSoundScan::TakeGranule(const ogg_page& page, int64_t offset) {
  const int64_t granule = ogg_page_granulepos(&page);
  if (granule < 0) return;
  OpusSoundLink& link = links_.back();
  link.endGranule = granule;
  if (firstGranuleSeen_ || headersRead_ < 2 || offset == headersPage_) return;
  firstGranuleSeen_ = true;
  // The packets before it end where it says: the rest were trimmed at the
  // start. A first page that says less than its packets hold is trimmed at
  // its end instead when it is the last one, and damaged when it is not.
  if (granule >= decoded_) {
    link.pcmStart = granule - decoded_;
  } else if (!ogg_page_eos(&page)) {
    fault_ = "damaged Ogg Opus file: its first granule position is before its start";
  }
}

bool OpusSoundScan::HeadersWhole() {
  // A stream cut within its headers is damage, wherever it lies in the file.
  if (serialChosen_ && headersRead_ < 2 && fault_.empty()) fault_ = "damaged Ogg Opus file";
  return fault_.empty();
}

void OpusSoundScan::Finish() {
  if (finished_ || !HeadersWhole()) return;
  if (!links_.empty() && !serialChosen_) links_.pop_back();
  EndLink();
  finished_ = true;
}

}  // namespace platform
