#pragma once
// What the one forward pass over an Ogg Vorbis sound file learns of it, page
// by page: its links (the streams of a chained file, one after another), each
// with its headers, where its sound starts and ends in the sound's frames,
// and where decoding can start again in it (a restart point on each page).
// The pass takes a page once; the decoder gives it the pages it reads when
// they are past what the pass has taken, and the pass reads on by itself
// only for a seek past them.
//
// Positions follow the library's file layer, so that every file plays as it
// always has: a link's first page with a granule position after its headers
// tells where its sound starts (the audio packets on the page its headers end
// on count towards it, but a link is played from its start, or sought into,
// from the first packet begun after that page: those packets are not heard),
// and its last page's granule position where it ends; the links' lengths add
// up to the sound's. A frame of a link is counted from its start (frame 0 is
// granule position pcmOffset) past its first granule position; a seek at or
// before that position starts at the link's first packet and counts from
// there, as the file layer does.
//
// What is kept is bounded by what the file holds: a link's header packets
// (all links' together within kMostHeaderBytes, a setup header within
// kMostSetupBytes and within the bounds of CheckVorbisSetup before the
// library reads it) and a restart point per page within RestartIndex's bound.
#include <vorbis/codec.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/ogg/ogg_packet_assembler.h"
#include "platform/ogg/restart_index.h"
#include "platform/sound/frame_count.h"
#include "platform/sound/ogg_link_scan.h"
#include "platform/sound/sound_data.h"

namespace platform {

struct VorbisSoundLink {
  int serial = 0;
  int64_t firstPage = 0;  // offset of its first page
  std::vector<uint8_t> headers[3];
  int channels = 0;
  int rate = 0;
  long longBlock = 0;  // its long block's size
  int64_t start = 0;        // the sound's frame where the link begins
  int64_t pcmOffset = 0;    // the granule position its first frame has
  int64_t endGranule = -1;  // of its last page read, -1 before any
  bool ended = false;       // its last page has been read: its length is final
  // The first packet begun after the page its headers end on: where playing
  // the link from its start begins (frame `start`), and a seek at or before
  // `firstPageFrames` frames into it.
  RestartIndex::Entry firstAudio{};
  // Where its audio all lies on the page its headers end on (that of the
  // stream begun again too), there is none: such a link cannot be played
  // from its start.
  bool hasFirstAudio = false;
  bool begunAgain = false;     // its stream has begun again in it (joined on to itself)
  // Its first granule position after the headers, in its frames.
  int64_t firstPageFrames = std::numeric_limits<int64_t>::max();
  // From its first granule position after the headers on, the packet each
  // page's granule position is on, where a seek past that position starts:
  // the frame decoding stands at once it is fed is the position's. Where the
  // stream begins again (joined on to itself) its positions begin again
  // too: those before the last one kept are no place to seek by.
  RestartIndex restarts;
  int64_t lastRestartFrame = -1;

  int64_t Length() const { return FramesTo(endGranule); }
  // Its length were its last granule position `granule`.
  int64_t FramesTo(int64_t granule) const { return granule > pcmOffset ? granule - pcmOffset : 0; }
  // The sound's frame of granule position `granule` of this link (as a seek
  // counts it), clamped to the link's start.
  int64_t FrameOf(int64_t granule) const { return SaturatingAdd(start, FramesTo(granule)); }
};

// The Vorbis side of the pass (see ogg_link_scan.h): a stream begins with
// three headers read by the library, which then tells an audio packet's
// block size and so its frames.
class VorbisSoundScan : public OggLinkScan<VorbisSoundScan, VorbisSoundLink> {
 public:
  static constexpr int64_t kMostSetupBytes = int64_t{2} << 20;

  VorbisSoundScan();
  ~VorbisSoundScan();

 private:
  friend class OggLinkScan<VorbisSoundScan, VorbisSoundLink>;
  static constexpr const char* kCodecName = "Vorbis";
  static constexpr RepeatedSerial kRepeatedSerial = RepeatedSerial::ContinuesTheLink;
  static constexpr int kHeaderPackets = 3;

  static bool BeginsStream(const ogg_page& page);
  static bool BegunAgain(const ogg_page& page, const VorbisSoundLink& link);
  void ClearLink();
  void ClearCodec();
  void TakeHeader(OggPacket& packet);
  void TakeAudio(const OggPacket& packet);
  void TakeFirstGranule(int64_t granule, const ogg_page& /*page*/);
  void TakePageGranule(int64_t granule);
  int64_t DroppedAtStart() const { return -frameShift_; }

  vorbis_info info_{};
  vorbis_comment comment_{};
  bool infoReady_ = false;
  long previousBlock_ = 0;
  RestartIndex::Entry lastPacket_{};  // the last audio packet taken, -1 its page before any
  bool packetOnPage_ = false;         // one was completed on the page being read
  // Frames counted from the link's first audio packet plus this are its
  // frames (negative where its first granule position says the start was
  // trimmed); known once the first granule position after the headers is.
  int64_t frameShift_ = 0;
  int64_t heldHeaderBytes_ = 0;  // of all links' headers kept
};

}  // namespace platform
