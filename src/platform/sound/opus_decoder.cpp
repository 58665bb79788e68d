// Ogg Opus, read by the project's own Ogg reader and decoded by libopus's
// multistream decoder packet by packet. The file is read forward, a page
// once: the pass over it (OpusSoundScan) learns its links, their lengths and
// where decoding can start again from the pages the decoder reads, and reads
// on by itself only for a seek past them. The length comes from the first
// link's start and a bounded look at the file's end (with hops over the
// pages' headers before it, for a copy of a file joined on to itself), or,
// for a chained file, from the pass read through at the open; a packed file
// decoded as it is read and opened to be played (SoundLength::AsPlayed) ends
// where its packets run out.
//
// Opus always decodes at 48 kHz, and its loop tags count frames at that
// rate. A seek starts decoding at the packet that holds the frame 80 ms
// before its own (reading from the first packet begun after the last page
// that ends before then, and passing the packets that end before it without
// decoding them), and drops what comes before the frame: the decoder needs
// that much to converge. Near a link's start it decodes from the link's first packet.
#include <opus_multistream.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/ogg/ogg_packet_assembler.h"
#include "platform/sound/frame_count.h"
#include "platform/sound/memory_bounded_decoder.h"
#include "platform/sound/ogg_sound_reading.h"
#include "platform/sound/opus_packet_work.h"
#include "platform/sound/opus_sound_scan.h"
#include "platform/sound/opus_stereo.h"
#include "platform/system/step_stops.h"

namespace platform {
namespace {

constexpr int kOpusRate = 48000;
constexpr int kPreRoll = kOpusRate * 80 / 1000;
constexpr int kLongestPacket = kOpusRate * 120 / 1000;

class OpusDecoder final : public MemoryBoundedDecoder {
 public:
  explicit OpusDecoder(SoundFile file) : reading_(std::move(file)) {
    ended_ = true;  // until a seek starts the decoding
  }
  ~OpusDecoder() override { EndLinkDecoder(); }

  bool Open(SoundLength length, std::string& error) {
    if (!reading_.ReadUntil([&] { return scan_.FirstLinkKnown(); }, error)) return false;
    if (scan_.Links().empty()) {
      error = "damaged Ogg Opus file";
      return false;
    }
    if (!reading_.FindLength(length, frames_, info_.lengthKnown, error)) return false;
    // Links of absurd lengths (each within OpusSoundLink::kMostFrames) are
    // counted no further than a length that stands for one.
    if (info_.lengthKnown) frames_ = std::min(frames_, kLengthNotYetKnown - 1);
    // The first link's channels stand for the sound's, as they always have.
    info_.rate = kOpusRate;
    info_.channels = scan_.Links()[0].head.channels;
    info_.frames = frames_;
    info_.tags = scan_.Tags();
    if (frames_ > 0 && !Seek(0)) {
      error = failure_.empty() ? "damaged Ogg Opus file: its start cannot be read" : failure_;
      return false;
    }
    return true;
  }

 private:
  bool SeekWithinMemory(int64_t frame) override {
    // The sound's end is no frame to seek to: there is nothing after it.
    if (frame < 0 || frame >= frames_) return false;
    // A seek that fails leaves nothing to play.
    ended_ = true;
    ready_.clear();
    readyAt_ = 0;
    size_t link = 0;
    if (frame == 0) {
      // The sound's start: the first packet of the link a play from the open starts in.
      if (!reading_.FirstLinkPlayed([](const OpusSoundLink& l) { return l.restarts.size() > 0; }, link, failure_))
        return false;
    } else {
      if (!reading_.ReadUntil([&] { return scan_.IndexedFrames() > frame; }, failure_)) return false;
      if (scan_.Finished() && frame >= scan_.IndexedFrames()) return false;
      if (!reading_.LinkAt(frame, link)) return false;
    }
    const OpusSoundLink& l = scan_.Links()[link];
    const int64_t target = l.head.preSkip + (frame - l.start);
    // Near the link's start decoding starts at its first packet; else at the
    // first packet after the last page that ends before the pre-roll.
    const RestartIndex::Entry* entry =
        frame - l.start <= kPreRoll ? l.restarts.AtOrBefore(0) : l.restarts.AtOrBefore(target - kPreRoll - 1);
    if (entry == nullptr) return false;
    OggPacket packet;
    if (!StartLinkDecoder(link, false) ||
        !reading_.StartAt(link, *entry, OpusSoundScan::kLargestAudioPacket, packet))
      return false;
    ended_ = false;
    decoded_ = entry->frame;
    keepFrom_ = target;
    passBefore_ = target <= l.head.preSkip ? 0 : std::max<int64_t>(0, target - kPreRoll);
    Feed(packet);
    return true;
  }

  int ReadWithinMemory(float* stereo, int frames) override {
    int written = 0;
    while (written < frames) {
      if (readyAt_ == ready_.size() / 2) {
        if (!FeedNext()) break;
        continue;
      }
      const int taken = static_cast<int>(std::min<size_t>(frames - written, ready_.size() / 2 - readyAt_));
      std::copy_n(ready_.begin() + 2 * readyAt_, 2 * taken, stereo + 2 * written);
      readyAt_ += taken;
      written += taken;
    }
    return written;
  }

  // Sets the library's decoder up for link `link`, or starts the one set up
  // afresh where its streams are laid out as that link's (the same link, or
  // the next one of a chained file encoded alike): a reset costs a fraction
  // of a new decoder. `playedInto` when the link's header packets are read
  // next and go by; a link played into whose stream is the one before begun
  // again goes on with the decoder as it stands.
  bool StartLinkDecoder(size_t link, bool playedInto) {
    headersToPass_ = playedInto ? 2 : 0;
    ready_.clear();
    readyAt_ = 0;
    const OpusHead& head = scan_.Links()[link].head;
    if (playedInto && decoder_ != nullptr && scan_.Links()[link].goesOn) {
      link_ = link;
      return true;
    }
    work_ = SaturatingAdd(work_, int64_t{head.streams} * kOpusStreamSetUpWork);
    if (decoder_ != nullptr && (link == link_ || SameOpusStreams(scan_.Links()[link_].head, head))) {
      opus_multistream_decoder_ctl(decoder_, OPUS_RESET_STATE);
      opus_multistream_decoder_ctl(decoder_, OPUS_SET_GAIN(head.outputGain));
      link_ = link;
      return true;
    }
    EndLinkDecoder();
    link_ = link;
    int status = 0;
    decoder_ = opus_multistream_decoder_create(kOpusRate, head.channels, head.streams, head.coupled, head.mapping,
                                               &status);
    if (decoder_ == nullptr || status != OPUS_OK) return false;
    opus_multistream_decoder_ctl(decoder_, OPUS_SET_GAIN(head.outputGain));
    decodedPcm_.resize(static_cast<size_t>(kLongestPacket) * head.channels);
    return true;
  }

  // Plays into link `link` from the end of the one before.
  bool StartNextLink(size_t link) {
    if (!StartLinkDecoder(link, true)) return false;
    decoded_ = 0;
    keepFrom_ = scan_.Links()[link].head.preSkip;
    passBefore_ = 0;
    return true;
  }

  void EndLinkDecoder() {
    if (decoder_ != nullptr) opus_multistream_decoder_destroy(decoder_);
    decoder_ = nullptr;
  }

  bool FeedNext() {
    if (ended_) return false;
    OggPacket packet;
    if (!reading_.NextPacket(packet, [this](size_t link) { return StartNextLink(link); })) {
      ended_ = true;
      return false;
    }
    Feed(packet);
    return true;
  }

  // Decodes the packet and keeps its frames from keepFrom_ on, up to the end
  // its link's last page gives.
  void Feed(const OggPacket& packet) {
    ready_.clear();
    readyAt_ = 0;
    if (headersToPass_ > 0) {
      --headersToPass_;
      return;
    }
    if (!packet.complete) return;  // too long to be sound: it gives none
    const int duration = OpusPacketFrames(packet.bytes);
    if (duration == 0) return;  // not a packet of Opus: it gives none
    const OpusSoundLink& link = scan_.Links()[link_];
    if (decoded_ + duration <= passBefore_) {
      decoded_ += duration;
      return;
    }
    const int got = opus_multistream_decode_float(decoder_, packet.bytes.data(),
                                                  static_cast<opus_int32>(packet.bytes.size()), decodedPcm_.data(),
                                                  kLongestPacket, 0);
    const int64_t begin = decoded_;
    decoded_ += duration;
    work_ = SaturatingAdd(work_, OpusPacketWork(packet.bytes, link.head.streams));
    if (got <= 0) return;  // a packet the decoder refuses gives no sound
    int64_t end = begin + std::min(got, duration);
    // On the page that ends the stream (the pass takes each page before its
    // packets are decoded) the granule position cuts what is past it.
    if (link.endOfStream) end = std::min(end, link.DecodedEnd());
    const int64_t from = std::max(begin, keepFrom_);
    if (end <= from) return;
    const int channels = link.head.channels;
    ready_.resize(static_cast<size_t>(2 * (end - from)));
    OpusFramesToStereo(decodedPcm_.data() + (from - begin) * channels, channels, static_cast<int>(end - from),
                       ready_.data());
  }

  OggSoundReading<OpusSoundScan> reading_;
  OpusSoundScan& scan_ = reading_.scan();
  int64_t frames_ = 0;
  std::string failure_;  // why the pass could not read on for a seek
  size_t link_ = 0;  // the link the decoder is set up for
  OpusMSDecoder* decoder_ = nullptr;
  std::vector<float> decodedPcm_;  // the last packet's frames, all channels
  std::vector<float> ready_;       // its frames kept, as stereo
  size_t readyAt_ = 0;             // frames of ready_ given
  int headersToPass_ = 0;
  int64_t decoded_ = 0;   // the link's frames decoded before the next packet, pre-skip included
  int64_t keepFrom_ = 0;  // the link's first frame to keep: its pre-skip's end, or a seek's frame
  int64_t passBefore_ = 0;  // packets that end at or before this frame are passed, not decoded
};

}  // namespace

std::unique_ptr<Decoder> OpenOpusDecoder(const SoundFile& file, std::string& error, SoundLength length) {
  auto decoder = std::make_unique<OpusDecoder>(file);
  if (!decoder->Open(length, error)) return nullptr;
  return decoder;
}

}  // namespace platform
