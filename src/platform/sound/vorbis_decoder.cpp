// Ogg Vorbis, read by the project's own Ogg reader and decoded by libvorbis
// packet by packet. The file is read forward, a page once: the pass over it
// (VorbisSoundScan) learns its links, their lengths and where decoding can
// start again from the pages the decoder reads, and reads on by itself only
// for a seek past them. The length comes from the first link's start and a
// bounded look at the file's end, or, for a chained file, from the pass
// read through at the open.
#include <vorbis/codec.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/ogg/ogg_packet_assembler.h"
#include "platform/ogg/ogg_packet_cursor.h"
#include "platform/ogg/ogg_page_reader.h"
#include "platform/sound/decoder.h"
#include "platform/sound/ogg_file_bytes.h"
#include "platform/sound/ogg_tail.h"
#include "platform/sound/vorbis_sound_scan.h"
#include "platform/system/memory_refusal.h"
#include "platform/system/step_stops.h"

namespace platform {
namespace {

// An audio packet longer than this is damage (real ones hold a few KiB).
constexpr int64_t kLargestAudioPacket = 1024 * 1024;

class VorbisDecoder final : public Decoder {
 public:
  explicit VorbisDecoder(SoundFile file) : file_(std::move(file)), bytes_(*file_) {}
  ~VorbisDecoder() override { EndLinkDecoder(); }

  bool Open(std::string& error) {
    if (!ScanUntil([&] { return scan_.FirstLinkKnown(); }, error)) return false;
    if (scan_.Links().empty() || scan_.Links()[0].headers[2].empty()) {
      error = "damaged Ogg Vorbis file";
      return false;
    }
    if (scan_.Links()[0].channels <= 0 || scan_.Links()[0].rate <= 0) {
      error = "damaged Ogg Vorbis header";
      return false;
    }
    if (!FindLength(error)) return false;
    // The first link's rate and channels stand for the sound's, as they always have.
    info_.rate = scan_.Links()[0].rate;
    info_.channels = scan_.Links()[0].channels;
    info_.frames = frames_;
    info_.tags = scan_.Tags();
    if (frames_ > 0 && !Seek(0)) {
      error = failure_.empty() ? "damaged Ogg Vorbis file: its start cannot be read" : failure_;
      return false;
    }
    return true;
  }

  int Read(float* stereo, int frames) override {
    int written = 0;
    if (!RanWithinMemory([&] { written = ReadWithinMemory(stereo, frames); })) ended_ = true;
    return written;
  }

  bool Seek(int64_t frame) override {
    bool done = false;
    if (!RanWithinMemory([&] { done = SeekWithinMemory(frame); })) ended_ = true;
    return done;
  }

 private:
  // The length: of a file of one link, from where its first page starts
  // its sound to the last granule position at its end; else the pass reads
  // the file through and adds its links' lengths.
  bool FindLength(std::string& error) {
    if (!scan_.Finished()) {
      const VorbisSoundLink& first = scan_.Links()[0];
      const OggTail tail = LookAtOggTail(*file_, first.serial);
      if (tail.found == OggTail::Found::Stopped) {
        error = std::string(kSoundOpenStopped);
        return false;
      }
      if (tail.found == OggTail::Found::ReadFailed) {
        error = ReadFailureReason(*file_);
        return false;
      }
      if (tail.found == OggTail::Found::Pages && tail.lastSerial == first.serial && !tail.otherStreamBegins) {
        frames_ = tail.lastGranule > first.pcmOffset ? tail.lastGranule - first.pcmOffset : 0;
        return true;
      }
      if (!ScanUntil([] { return false; }, error)) return false;
    }
    const VorbisSoundLink& last = scan_.Links().back();
    frames_ = last.start + last.Length();
    return true;
  }

  // Reads on past the pages the pass has taken until `enough` or the end of
  // the file; false, with the reason, at a stop, a failed read or a refusal.
  bool ScanUntil(const std::function<bool()>& enough, std::string& error) {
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

  bool SeekWithinMemory(int64_t frame) {
    if (frame < 0 || frame > frames_) return false;
    if (!ScanUntil([&] { return scan_.IndexedFrames() > frame; }, failure_)) return false;
    const std::vector<VorbisSoundLink>& links = scan_.Links();
    // The last link that starts at or before the frame.
    size_t link = links.size();
    while (link > 0 && links[link - 1].start > frame) --link;
    if (link == 0) return false;
    --link;
    const RestartIndex& restarts = links[link].restarts;
    const RestartIndex::Entry* entry = restarts.AtOrBefore(frame);
    // A page further back, so that the library has read a granule position
    // before the packets it decodes (it trims the end of the last page by it).
    if (entry != nullptr && entry->frame > links[link].start) {
      if (const RestartIndex::Entry* before = restarts.AtOrBefore(entry->frame - 1)) entry = before;
    }
    if (entry == nullptr) return false;
    if (!StartLinkDecoder(link, false)) return false;
    play_ = std::make_unique<OggPageReader>(bytes_, entry->beginPage, StoppableWork::SoundDecode);
    packets_ = std::make_unique<OggPacketAssembler>(links[link].serial, kLargestAudioPacket);
    ended_ = false;
    // The packet the entry names: the packets begun on its page before it go by.
    OggPacket packet;
    do {
      if (!NextPacket(packet) || packet.beginPage != entry->beginPage || packet.ordinal > entry->ordinal) {
        ended_ = true;
        return false;
      }
    } while (packet.ordinal < entry->ordinal);
    Feed(packet);
    position_ = entry->frame;
    skip_ = frame - entry->frame;
    return true;
  }

  int ReadWithinMemory(float* stereo, int frames) {
    int written = 0;
    while (written < frames && dspReady_) {
      float** pcm = nullptr;
      const int ready = vorbis_synthesis_pcmout(&dsp_, &pcm);
      if (ready <= 0) {
        if (!FeedNext()) break;
        continue;
      }
      if (skip_ > 0) {
        const int dropped = static_cast<int>(std::min<int64_t>(ready, skip_));
        vorbis_synthesis_read(&dsp_, dropped);
        skip_ -= dropped;
        position_ += dropped;
        continue;
      }
      const int taken = std::min(ready, frames - written);
      const int right = vorbisInfo_.channels > 1 ? 1 : 0;
      for (int i = 0; i < taken; ++i) {
        stereo[2 * (written + i)] = pcm[0][i];
        stereo[2 * (written + i) + 1] = pcm[right][i];
      }
      vorbis_synthesis_read(&dsp_, taken);
      written += taken;
      position_ += taken;
    }
    return written;
  }

  // Sets the library up for link `link` (from its headers), or starts the
  // one set up afresh; `playedInto` when the link's header packets are read
  // next and go by.
  bool StartLinkDecoder(size_t link, bool playedInto) {
    headersToPass_ = playedInto ? 3 : 0;
    if (dspReady_ && link == link_) {
      vorbis_synthesis_restart(&dsp_);
      return true;
    }
    EndLinkDecoder();
    link_ = link;
    vorbis_info_init(&vorbisInfo_);
    vorbis_comment_init(&comment_);
    infoReady_ = true;
    const VorbisSoundLink& l = scan_.Links()[link];
    for (int i = 0; i < 3; ++i) {
      // The comments were let go once read: an empty comment header stands for them.
      std::vector<uint8_t> header = i == 1 ? EmptyComments() : l.headers[i];
      ogg_packet p = AsOggPacket(header, i);
      if (vorbis_synthesis_headerin(&vorbisInfo_, &comment_, &p) != 0) return false;
    }
    if (vorbis_synthesis_init(&dsp_, &vorbisInfo_) != 0) return false;
    vorbis_block_init(&dsp_, &block_);
    dspReady_ = true;
    return true;
  }

  static std::vector<uint8_t> EmptyComments() {
    // Packet type 3, "vorbis", no vendor, no comments, the framing bit.
    return {3, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 0, 0, 0, 0, 1};
  }

  void EndLinkDecoder() {
    if (dspReady_) {
      vorbis_block_clear(&block_);
      vorbis_dsp_clear(&dsp_);
      dspReady_ = false;
    }
    if (infoReady_) {
      vorbis_comment_clear(&comment_);
      vorbis_info_clear(&vorbisInfo_);
      infoReady_ = false;
    }
  }

  // The next packet of the link being played; across the start of the next
  // link, that link's. The pages read past the pass's are given to it.
  bool NextPacket(OggPacket& out) {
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
      const std::vector<VorbisSoundLink>& links = scan_.Links();
      if (ogg_page_bos(&page) && link_ + 1 < links.size() && links[link_ + 1].serial == ogg_page_serialno(&page) &&
          at >= links[link_ + 1].firstPage) {
        if (!StartLinkDecoder(link_ + 1, true)) return false;
        packets_ = std::make_unique<OggPacketAssembler>(links[link_].serial, kLargestAudioPacket);
      }
      packets_->AddPage(page, at);
    }
    return true;
  }

  bool FeedNext() {
    if (ended_) return false;
    OggPacket packet;
    if (!NextPacket(packet)) {
      ended_ = true;
      return false;
    }
    Feed(packet);
    return true;
  }

  void Feed(OggPacket& packet) {
    if (headersToPass_ > 0) {
      --headersToPass_;
      return;
    }
    if (!packet.complete) return;  // too long to be sound: it gives none
    ogg_packet p = AsOggPacket(packet.bytes, packet.sequence);
    p.b_o_s = 0;
    p.granulepos = packet.granule;
    p.e_o_s = packet.endOfStream ? 1 : 0;
    // A packet the decoder refuses gives no sound.
    if (vorbis_synthesis(&block_, &p) == 0) vorbis_synthesis_blockin(&dsp_, &block_);
  }

  SoundFile file_;
  OggFileBytes bytes_;
  VorbisSoundScan scan_;
  std::unique_ptr<OggPageReader> ahead_;  // the pass's own reading, for a seek past its pages
  std::unique_ptr<OggPageReader> play_;
  std::unique_ptr<OggPacketAssembler> packets_;
  int64_t frames_ = 0;
  std::string failure_;  // why the pass could not read on for a seek
  size_t link_ = 0;
  vorbis_info vorbisInfo_{};
  vorbis_comment comment_{};
  vorbis_dsp_state dsp_{};
  vorbis_block block_{};
  bool infoReady_ = false;
  bool dspReady_ = false;
  bool ended_ = false;
  int headersToPass_ = 0;
  int64_t position_ = 0;  // the sound's frame the decoder gives next
  int64_t skip_ = 0;      // frames still to drop on the way to a seek's frame
};

}  // namespace

std::unique_ptr<Decoder> OpenVorbisDecoder(const SoundFile& file, std::string& error) {
  auto decoder = std::make_unique<VorbisDecoder>(file);
  if (!decoder->Open(error)) return nullptr;
  return decoder;
}

}  // namespace platform
