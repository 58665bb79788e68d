#pragma once
// The reading of an Ogg sound file shared by its codecs' decoders: the one
// forward pass over its pages (a Scan, such as VorbisSoundScan or
// OpusSoundScan, which learns the links and their restart points), read on
// by itself only as far as something needs, and the pages the decoder plays,
// given to the pass as they come past what it has taken.
//
// A Scan gives AddPage, Finish, Frontier, Finished, Fault, Links and
// FirstLinkKnown; each of its links gives serial, firstPage, start, Length()
// and FramesTo(granule), its length were its last granule position
// `granule`.
#include <ogg/ogg.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ogg/ogg_packet_assembler.h"
#include "platform/ogg/ogg_page_reader.h"
#include "platform/ogg/restart_index.h"
#include "platform/sound/decoder.h"
#include "platform/sound/frame_count.h"
#include "platform/sound/ogg_file_bytes.h"
#include "platform/sound/ogg_stream_hops.h"
#include "platform/sound/ogg_tail.h"
#include "platform/system/step_stops.h"

namespace platform {

template <class Scan>
class OggSoundReading {
 public:
  explicit OggSoundReading(SoundFile file) : file_(std::move(file)), bytes_(*file_) {}

  Scan& scan() { return scan_; }
  const Scan& scan() const { return scan_; }
  // The link whose packets NextPacket gives.
  size_t Link() const { return link_; }

  // Reads on past the pages the pass has taken until `enough` or the end of
  // the file; false, with the reason, at a stop, a failed read or a refusal.
  bool ReadUntil(const std::function<bool()>& enough, std::string& error) {
    if (!ahead_ || ahead_->Position() != scan_.Frontier())
      ahead_ = std::make_unique<OggPageReader>(bytes_, scan_.Frontier(), StoppableWork::SoundDecode);
    ogg_page page;
    int64_t at = 0;
    while (!scan_.Finished() && scan_.Fault().empty() && !enough()) {
      if (ahead_->Next(page, at)) {
        scan_.AddPage(page, at);
        continue;
      }
      if (ahead_->Ended() == OggPageReader::Ending::Stopped) {
        error = std::string(kSoundOpenStopped);
        return false;
      }
      if (ahead_->Ended() == OggPageReader::Ending::ReadFailed) {
        error = ReadFailureReason(*file_);
        return false;
      }
      scan_.Finish();
    }
    if (!scan_.Fault().empty()) {
      error = scan_.Fault();
      return false;
    }
    return true;
  }

  // The sound's length, once the first link is known: of a file of one
  // link, from where its first page starts its sound to the last granule
  // position at its end; else the pass reads the file through and adds its
  // links' lengths (where the codec's stream begun again under its serial
  // is a link of its own, the pages are hopped through for one first).
  // False, with the reason, when it cannot be read. Asked AsPlayed, a
  // packed file decoded as it is read, whose end is not decoded yet, is left
  // at kLengthNotYetKnown with `known` false: its end is where the play
  // finds its packets run out.
  bool FindLength(SoundLength when, int64_t& frames, bool& known, std::string& error) {
    known = true;
    if (!scan_.Finished() && when == SoundLength::AsPlayed && file_->DecodesToReadAhead()) {
      frames = kLengthNotYetKnown;
      known = false;
      return true;
    }
    if (!scan_.Finished()) {
      const auto& first = scan_.Links()[0];
      const OggTail tail = LookAtOggTail(*file_, first.serial, first.firstPage);
      const bool oneStream =
          tail.found == OggTail::Found::Pages && tail.lastSerial == first.serial && !tail.anotherStreamBegins;
      // A codec's stream begun again under its serial that is a link of its
      // own may begin before the bytes the look reads.
      OggHops hops = OggHops::NoStreamBegins;
      if (oneStream && Scan::StreamBegunAgainIsALink())
        hops = HopToAStreamBegun(*file_, first.firstPage, file_->Size() - kOggTailBytes);
      if (tail.found == OggTail::Found::Stopped || hops == OggHops::Stopped) {
        error = std::string(kSoundOpenStopped);
        return false;
      }
      if (tail.found == OggTail::Found::ReadFailed || hops == OggHops::ReadFailed) {
        error = ReadFailureReason(*file_);
        return false;
      }
      if (oneStream && hops == OggHops::NoStreamBegins) {
        frames = first.FramesTo(tail.lastGranule);
        return true;
      }
      if (!ReadUntil([] { return false; }, error)) return false;
    }
    const auto& last = scan_.Links().back();
    frames = SaturatingAdd(last.start, last.Length());
    return true;
  }

  // The link a play from the open starts in: the first that `hasStart`
  // (a packet to start decoding at), passing by the links that end with
  // none and no frames, which hold nothing of the sound. Each link is
  // judged by what it finally holds (a link's stream may begin again
  // further on, its positions with it), so a packed file decoded as it is
  // read starts in the link the same file read whole starts in, reading on
  // past a link only while it has no start. False, with the reason where
  // one is known, when the reading fails, no link holds sound, or the link
  // the sound starts in has frames but no start.
  template <class HasStart>
  bool FirstLinkPlayed(const HasStart& hasStart, size_t& link, std::string& error) {
    for (link = 0;; ++link) {
      const auto over = [&] {
        const auto& links = scan_.Links();
        return scan_.Finished() || links.size() > link + 1 || (links.size() == link + 1 && hasStart(links[link]));
      };
      if (!ReadUntil(over, error)) return false;
      const auto& links = scan_.Links();
      if (link >= links.size()) {
        error = "the sound file holds no sound";
        return false;
      }
      if (hasStart(links[link])) return true;
      if (links[link].Length() > 0) return false;
    }
  }

  // The last link that starts at or before the sound's `frame`; false when there is none.
  bool LinkAt(int64_t frame, size_t& link) const {
    const auto& links = scan_.Links();
    link = links.size();
    while (link > 0 && links[link - 1].start > frame) --link;
    if (link == 0) return false;
    --link;
    return true;
  }

  // Plays link `link` from the packet `entry` names, each packet kept whole
  // up to `largest` bytes: the packets begun on its page before it go by,
  // and `out` is that packet. False when it is not where the entry says.
  bool StartAt(size_t link, const RestartIndex::Entry& entry, int64_t largest, OggPacket& out) {
    link_ = link;
    largest_ = largest;
    play_ = std::make_unique<OggPageReader>(bytes_, entry.beginPage, StoppableWork::SoundDecode);
    packets_ = std::make_unique<OggPacketAssembler>(scan_.Links()[link].serial, largest);
    do {
      if (!NextPacket(out) || out.beginPage != entry.beginPage || out.ordinal > entry.ordinal) return false;
    } while (out.ordinal < entry.ordinal);
    return true;
  }

  // The next packet of the link being played; across the start of the next
  // link, that link's, after `nextLink` is told (which may refuse it). The
  // pages read past the pass's are given to it.
  bool NextPacket(OggPacket& out, const std::function<bool(size_t)>& nextLink = {}) {
    if (!packets_) return false;
    while (!packets_->Take(out)) {
      ogg_page page;
      int64_t at = 0;
      if (!play_->Next(page, at)) {
        if (play_->Ended() == OggPageReader::Ending::EndOfSource && play_->Position() >= scan_.Frontier())
          scan_.Finish();
        return false;
      }
      if (at >= scan_.Frontier()) scan_.AddPage(page, at);
      if (!scan_.Fault().empty()) return false;  // a later link the file is refused at
      const auto& links = scan_.Links();
      if (ogg_page_bos(&page) && link_ + 1 < links.size() && links[link_ + 1].serial == ogg_page_serialno(&page) &&
          at >= links[link_ + 1].firstPage) {
        // A link the pass meets as it is played: its headers are read on
        // ahead, for the codec to be set up from them.
        std::string unread;
        if (!ReadUntil([&] { return scan_.HeadersRead(link_ + 1); }, unread)) return false;
        if (!nextLink || !nextLink(link_ + 1)) return false;
        ++link_;
        packets_ = std::make_unique<OggPacketAssembler>(links[link_].serial, largest_);
      }
      packets_->AddPage(page, at);
    }
    return true;
  }

  const FileStream& File() const { return *file_; }

 private:
  SoundFile file_;
  OggFileBytes bytes_;
  Scan scan_;
  std::unique_ptr<OggPageReader> ahead_;  // the pass's own reading, for a seek past its pages
  std::unique_ptr<OggPageReader> play_;
  std::unique_ptr<OggPacketAssembler> packets_;
  size_t link_ = 0;
  int64_t largest_ = 0;
};

}  // namespace platform
