// Ogg Vorbis, read by the project's own Ogg reader and decoded by libvorbis
// packet by packet. The file is read forward, a page once: the pass over it
// (VorbisSoundScan) learns its links, their lengths and where decoding can
// start again from the pages the decoder reads, and reads on by itself only
// for a seek past them. The length comes from the first link's start and a
// bounded look at the file's end, or, for a chained file, from the pass
// read through at the open; a packed file decoded as it is read and
// opened to be played (SoundLength::AsPlayed) ends where its packets run
// out.
#include <vorbis/codec.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

#include "platform/ogg/ogg_packet_assembler.h"
#include "platform/ogg/ogg_packet_cursor.h"
#include "platform/ogg/ogg_page_reader.h"
#include "platform/sound/frame_count.h"
#include "platform/sound/memory_bounded_decoder.h"
#include "platform/sound/ogg_sound_reading.h"
#include "platform/sound/vorbis_decode_room.h"
#include "platform/sound/vorbis_pcm_drain.h"
#include "platform/sound/vorbis_sound_scan.h"
#include "platform/system/step_stops.h"

namespace platform {
namespace {

// An audio packet longer than this is damage (real ones hold a few KiB).
constexpr int64_t kLargestAudioPacket = 1024 * 1024;

// An audio packet as libvorbis takes it: placed in its stream, with the
// granule position and end of stream its page gives it.
ogg_packet AsAudioPacket(OggPacket& packet) {
  ogg_packet p = AsOggPacket(packet.bytes, packet.sequence);
  p.b_o_s = 0;
  p.granulepos = packet.granule;
  p.e_o_s = packet.endOfStream ? 1 : 0;
  return p;
}

class VorbisDecoder final : public MemoryBoundedDecoder {
 public:
  explicit VorbisDecoder(SoundFile file) : reading_(std::move(file)) {}
  ~VorbisDecoder() override { EndLinkDecoder(); }

  bool Open(SoundLength length, std::string& error) {
    if (!reading_.ReadUntil([&] { return scan_.FirstLinkKnown(); }, error)) return false;
    if (scan_.Links().empty() || scan_.Links()[0].headers[2].empty()) {
      error = "damaged Ogg Vorbis file";
      return false;
    }
    if (scan_.Links()[0].channels <= 0 || scan_.Links()[0].rate <= 0) {
      error = "damaged Ogg Vorbis header";
      return false;
    }
    if (!reading_.FindLength(length, frames_, info_.lengthKnown, error)) return false;
    // The first link's rate and channels stand for the sound's, as they always have.
    info_.rate = scan_.Links()[0].rate;
    info_.channels = scan_.Links()[0].channels;
    info_.frames = frames_;
    info_.tags = scan_.Tags();
    // A sound whose audio packets all lie on the page its headers end on
    // cannot be played from its start, as the file layer never could. The
    // seek reads on to the first audio packet where the pass has not met
    // it yet (its first granule position may come on a page before it).
    if (frames_ > 0 && !Seek(0)) {
      error = failure_.empty() ? "damaged Ogg Vorbis file: its start cannot be read" : failure_;
      return false;
    }
    return true;
  }

 private:
  // Seeks as the file layer does, so that a seek gives the frames it always
  // has: at or before a link's first granule position, from the link's first
  // packet counted from its start; past it, from the packet of the last page
  // whose granule position is before the frame, counted from that position.
  // The packets the frame's do not lap with only keep the library's count;
  // then the frames before it go by. The sound's start is the first packet
  // of the link a play from the open starts in (see FirstLinkPlayed).
  bool SeekWithinMemory(int64_t frame) override {
    if (frame < 0 || frame > frames_) return false;
    size_t link = 0;
    const RestartIndex::Entry* entry = nullptr;
    if (frame == 0) {
      if (!reading_.FirstLinkPlayed([](const VorbisSoundLink& l) { return l.hasFirstAudio; }, link, failure_))
        return false;
      entry = &scan_.Links()[link].firstAudio;
    } else {
      if (!reading_.ReadUntil([&] { return scan_.IndexedFrames() > frame && scan_.LastLinkStartKnown(); }, failure_))
        return false;
      if (!reading_.LinkAt(frame, link)) return false;
      const VorbisSoundLink& l = scan_.Links()[link];
      // The last page whose granule position is before the frame; none
      // before the first page with audio, where the first granule position
      // is on a page without (the headers again).
      if (frame - l.start > l.firstPageFrames) entry = l.restarts.AtOrBefore(frame - 1);
      if (entry == nullptr && l.hasFirstAudio) entry = &l.firstAudio;
    }
    ended_ = true;
    if (entry == nullptr || !StartLinkDecoder(link, false)) return false;
    OggPacket packet;
    int64_t at = entry->frame;
    if (!reading_.StartAt(link, *entry, kLargestAudioPacket, packet) || !PassBefore(frame, packet, at)) return false;
    ended_ = false;
    position_ = at;
    skip_ = std::max<int64_t>(0, frame - at);
    Feed(packet);
    return true;
  }

  // Passes by the packets from `packet` on (the first one's frames starting
  // at `at`) until the one whose frames lap with `frame`'s, which is left in
  // `packet`; those passed by only keep the library's count of positions.
  // False when the packets end first.
  bool PassBefore(int64_t frame, OggPacket& packet, int64_t& at) {
    // The file layer reckons the lap by the first link's long block.
    const int64_t longBlock = scan_.Links()[0].longBlock;
    long previous = 0;
    for (;;) {
      if (headersToPass_ > 0) {
        // The headers of a link the packets went on into.
        --headersToPass_;
        previous = 0;
      } else if (packet.complete) {
        ogg_packet p = AsAudioPacket(packet);
        const long block = vorbis_packet_blocksize(&vorbisInfo_, &p);
        if (block >= 0) {
          if (previous > 0) at = SaturatingAdd(at, (previous + block) >> 2);
          if (SaturatingAdd(at, (block + longBlock) >> 2) >= frame) return true;
          if (vorbis_synthesis_trackonly(&block_, &p) == 0) vorbis_synthesis_blockin(&dsp_, &block_);
          if (packet.granule != -1) at = scan_.Links()[link_].FrameOf(packet.granule);
          previous = block;
        }
      }
      if (!reading_.NextPacket(packet, [this](size_t next) { return StartLinkDecoder(next, true); })) return false;
    }
  }

  int ReadWithinMemory(float* stereo, int frames) override {
    return DrainVorbisPcm(
        dsp_, vorbisInfo_, stereo, frames, position_, skip_,
        [this] { return dspReady_ ? std::numeric_limits<int64_t>::max() : int64_t{0}; }, [this] { return FeedNext(); });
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
    const VorbisSoundLink& l = scan_.Links()[link];
    VorbisSetupCost cost;
    if (!CheckVorbisSetupAndRoom(l.headers[2], l.channels, failure_, &cost)) return false;
    work_ = SaturatingAdd(work_, VorbisSetUpWork(cost));
    vorbis_info_init(&vorbisInfo_);
    vorbis_comment_init(&comment_);
    infoReady_ = true;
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

  bool FeedNext() {
    if (ended_) return false;
    OggPacket packet;
    if (!reading_.NextPacket(packet, [this](size_t link) { return StartLinkDecoder(link, true); })) {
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
    ogg_packet p = AsAudioPacket(packet);
    // A packet the decoder refuses gives no sound.
    if (vorbis_synthesis(&block_, &p) != 0) return;
    vorbis_synthesis_blockin(&dsp_, &block_);
    if (packet.granule != -1 && !packet.endOfStream) CountFromGranule(packet.granule);
  }

  // The position a packet's granule position tells, as the file layer
  // reckons it while it reads: that of the first frame not yet given. On
  // the way to a seek's frame, the frames up to it by that count go by. The
  // file layer counts the first link's positions from 0, not from the
  // position its first frame has.
  void CountFromGranule(int64_t granule) {
    const VorbisSoundLink& l = scan_.Links()[link_];
    const int64_t framesIn = link_ > 0 ? l.FramesTo(granule) : std::max<int64_t>(0, granule);
    const int64_t at = SaturatingAdd(l.start, framesIn) - vorbis_synthesis_pcmout(&dsp_, nullptr);
    if (skip_ > 0) skip_ = std::max<int64_t>(0, SaturatingAdd(position_, skip_) - at);
    position_ = at;
  }

  OggSoundReading<VorbisSoundScan> reading_;
  VorbisSoundScan& scan_ = reading_.scan();
  int64_t frames_ = 0;
  std::string failure_;  // why the pass could not read on for a seek
  size_t link_ = 0;  // the link the library is set up for
  vorbis_info vorbisInfo_{};
  vorbis_comment comment_{};
  vorbis_dsp_state dsp_{};
  vorbis_block block_{};
  bool infoReady_ = false;
  bool dspReady_ = false;
  int headersToPass_ = 0;
  int64_t position_ = 0;  // the sound's frame the decoder gives next
  int64_t skip_ = 0;      // frames still to drop on the way to a seek's frame
};

}  // namespace

std::unique_ptr<Decoder> OpenVorbisDecoder(const SoundFile& file, std::string& error, SoundLength length) {
  auto decoder = std::make_unique<VorbisDecoder>(file);
  if (!decoder->Open(length, error)) return nullptr;
  return decoder;
}

}  // namespace platform
