#pragma once
// The forward pass over an Ogg sound file's pages that both Ogg codecs share:
// it takes each page once, starts a link at the first pages of a chained
// file's next streams, chooses the stream of the codec among them, feeds that
// stream's packets to the codec's header and audio steps, and notes each
// page's granule position (the link's end, and the first one after the
// headers, which tells how the link was trimmed at its start).
//
// A stream joined on to itself (a file appended to itself, its pages again
// under the same serial) is read as each codec's library reads it:
// Vorbis's goes on as the same link where it begins as the link's did, its
// headers again among its audio packets (the decoder goes on through them,
// lapping the last block with the next; one that begins otherwise is a new
// link), and Opus's is a link of its own, which the codec's pass tells
// apart (see opus_sound_scan.h).
//
// A codec's pass derives from it as OggLinkScan<Pass, Link> and gives what
// differs between codecs:
//   kCodecName                  names the codec in a fault ("damaged Ogg <name> file")
//   kRepeatedSerial             what a stream whose serial was met before does
//   BegunAgain(page, link)      (where that goes on in the link) whether a first
//                               page under the link's serial begins its stream as before
//   kHeaderPackets              the header packets that begin its stream
//   BeginsStream(page)          whether a first page begins a stream of the codec
//   ClearLink()                 resets its state for a new link
//   ClearCodec()                frees what it holds of the link being ended
//   TakeHeader(packet)          reads a header packet (may set fault_)
//   TakeAudio(packet)           counts an audio packet's frames into decoded_
//                               and adds the link's restart points
//   TakeFirstGranule(granule, page)  learns the link's start from its first
//                               granule position after the headers
//   TakePageGranule(granule)    (optional) learns the granule position of each
//                               page from the first one after the headers on
//   DroppedAtStart()            frames of decoded_ that are not the link's sound
// Link has serial, firstPage, start, endGranule, ended, restarts and Length(),
// and where the codec's stream may go on in its link, begunAgain.
#include <ogg/ogg.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ogg/ogg_packet_assembler.h"
#include "platform/sound/frame_count.h"
#include "platform/sound/sound_data.h"

namespace platform {

// What a stream beginning under a serial an earlier link's stream had does.
enum class RepeatedSerial {
  ContinuesTheLink,  // the link's own stream begun again goes on in the link
  BeginsALink,       // it begins a link, as a stream of a serial of its own does
};

template <typename Pass, typename Link>
class OggLinkScan {
 public:
  // The most bytes of a stream's header packets held while they are read.
  static constexpr int64_t kMostHeaderBytes = int64_t{64} << 20;

  // Takes the page of the file at `offset`; pages before Frontier() were
  // taken already and are passed by.
  void AddPage(const ogg_page& page, int64_t offset) {
    if (offset < frontier_ || finished_ || !fault_.empty()) return;
    frontier_ = offset + page.header_len + page.body_len;
    // A chained file's next link begins with the first pages of its streams.
    const bool first = ogg_page_bos(&page) != 0;
    const int serial = ogg_page_serialno(&page);
    if (first && !inFirstPages_ && !GoesOnInLink(page)) StartLink(offset);
    inFirstPages_ = first;
    if (links_.empty() || !fault_.empty()) return;  // pages before any stream began, or a link cut in its headers
    Link& link = links_.back();
    if (first && !serialChosen_ && Pass::BeginsStream(page)) {
      serialChosen_ = true;
      link.serial = serial;
      packets_ = std::make_unique<OggPacketAssembler>(serial, kMostHeaderBytes);
    }
    if (!serialChosen_ || serial != link.serial || link.ended) return;
    takingPage_ = offset;
    packets_->AddPage(page, offset);
    OggPacket packet;
    while (fault_.empty() && packets_->Take(packet)) {
      if (headersRead_ < Pass::kHeaderPackets) {
        Self().TakeHeader(packet);
        if (headersRead_ == Pass::kHeaderPackets) headersPage_ = offset;
      } else {
        Self().TakeAudio(packet);
      }
    }
    if (!fault_.empty()) return;
    TakeGranule(page, offset);
    if (ogg_page_eos(&page)) link.ended = true;
  }

  // The file has no more pages: the last link's length is final.
  void Finish() {
    if (finished_ || !HeadersWhole()) return;
    if (!links_.empty() && !serialChosen_) links_.pop_back();
    EndLink();
    finished_ = true;
  }

  int64_t Frontier() const { return frontier_; }
  bool Finished() const { return finished_; }
  // Why the file is refused (a header damaged or past a bound); empty while it is not.
  const std::string& Fault() const { return fault_; }
  const std::vector<Link>& Links() const { return links_; }
  // The first link's headers are read and its first granule position is
  // known: its start and the loop tags are final.
  bool FirstLinkKnown() const {
    return links_.size() > 1 || finished_ || (headersRead_ == Pass::kHeaderPackets && firstGranuleSeen_);
  }
  // Link `link`'s header packets are all read (a link ended before they
  // were is refused as damage).
  bool HeadersRead(size_t link) const {
    if (link + 1 != links_.size()) return link + 1 < links_.size();
    return finished_ || headersRead_ == Pass::kHeaderPackets;
  }
  // The last link's first granule position after its headers has been read,
  // or the link has ended without one.
  bool LastLinkStartKnown() const {
    return finished_ || links_.empty() || links_.back().ended || firstGranuleSeen_;
  }
  // The sound's frame the restart points reach: once the last link's last
  // page is read, its end (its packets may hold frames past the end its
  // granule position gives, which are the next link's).
  int64_t IndexedFrames() const {
    if (links_.empty()) return 0;
    const Link& link = links_.back();
    if (finished_ || link.ended) return SaturatingAdd(link.start, link.Length());
    return SaturatingAdd(link.start, std::max<int64_t>(0, decoded_ - Self().DroppedAtStart()));
  }
  // The first link's loop tags.
  const LoopTags& Tags() const { return tags_; }
  // Whether the codec's stream begun again under its serial is a link of its
  // own, so that a file of one serial may hold several links.
  static constexpr bool StreamBegunAgainIsALink() { return Pass::kRepeatedSerial == RepeatedSerial::BeginsALink; }

 protected:
  OggLinkScan() = default;
  ~OggLinkScan() = default;
  OggLinkScan(const OggLinkScan&) = delete;
  OggLinkScan& operator=(const OggLinkScan&) = delete;

  // Ends the link being read: the codec lets go of it and its length is final.
  void EndLink() {
    Self().ClearCodec();
    packets_.reset();
    if (!links_.empty()) links_.back().ended = true;
  }

  // A codec that has no use for each page's granule position leaves it.
  void TakePageGranule(int64_t /*granule*/) {}

  std::vector<Link> links_;
  std::unique_ptr<OggPacketAssembler> packets_;
  int headersRead_ = 0;    // the codec's TakeHeader counts the headers it takes
  int64_t decoded_ = 0;    // frames of the link's audio packets read, counted by the codec's TakeAudio
  std::string fault_;
  LoopTags tags_;
  int64_t headersPage_ = -1;       // the page the link's headers ended on
  int64_t takingPage_ = -1;        // the page whose packets are being taken
  bool firstGranuleSeen_ = false;  // TakeFirstGranule was called for the link

 private:
  Pass& Self() { return static_cast<Pass&>(*this); }
  const Pass& Self() const { return static_cast<const Pass&>(*this); }

  void StartLink(int64_t offset) {
    int64_t start = 0;
    if (!links_.empty()) {
      if (!HeadersWhole()) return;
      // A link with no stream of the codec is no link of the sound: the next takes its place.
      if (!serialChosen_) links_.pop_back();
      if (!links_.empty()) start = SaturatingAdd(links_.back().start, links_.back().Length());
    }
    EndLink();
    Link link;
    link.firstPage = offset;
    link.start = start;
    links_.push_back(std::move(link));
    serialChosen_ = false;
    headersRead_ = 0;
    headersPage_ = -1;
    decoded_ = 0;
    firstGranuleSeen_ = false;
    Self().ClearLink();
  }

  // Whether a first page, met after the link's first pages, is the link's
  // own stream begun again (its serial, and the codec's BegunAgain) and
  // goes on in the link.
  bool GoesOnInLink(const ogg_page& page) {
    if constexpr (Pass::kRepeatedSerial != RepeatedSerial::ContinuesTheLink) {
      return false;
    } else {
      if (links_.empty() || !serialChosen_ || !fault_.empty() || ogg_page_serialno(&page) != links_.back().serial ||
          headersRead_ < Pass::kHeaderPackets || !Pass::BegunAgain(page, links_.back()))
        return false;
      links_.back().ended = false;
      links_.back().begunAgain = true;
      return true;
    }
  }

  void TakeGranule(const ogg_page& page, int64_t offset) {
    const int64_t granule = ogg_page_granulepos(&page);
    if (granule < 0) return;
    links_.back().endGranule = granule;
    // The first page after the headers with a granule position: what its
    // packets gave against where it says they end.
    if (headersRead_ < Pass::kHeaderPackets || offset == headersPage_) return;
    if (!firstGranuleSeen_) {
      firstGranuleSeen_ = true;
      Self().TakeFirstGranule(granule, page);
    }
    Self().TakePageGranule(granule);
  }

  // False, with the fault, when the link being read ends before its headers do.
  bool HeadersWhole() {
    // A stream cut within its headers is damage, wherever it lies in the file.
    if (serialChosen_ && headersRead_ < Pass::kHeaderPackets && fault_.empty())
      fault_ = std::string("damaged Ogg ") + Pass::kCodecName + " file";
    return fault_.empty();
  }

  bool serialChosen_ = false;
  bool inFirstPages_ = false;  // the link's first pages (its streams' first pages) are being read
  int64_t frontier_ = 0;
  bool finished_ = false;
};

}  // namespace platform
