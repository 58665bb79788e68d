#pragma once
// What the one forward pass over an Ogg Opus sound file learns of it, page
// by page: its links (the streams of a chained file, one after another),
// each with its identification header, where its sound starts and ends, and
// where decoding can start again in it (the first packet begun on each
// page). As with Vorbis (see vorbis_sound_scan.h) the decoder gives the pass
// the pages it reads past it, and the pass reads on by itself only for a
// seek past them.
//
// A link's frames are counted from its first audio packet, at 48 kHz: a
// packet's position is the sum of the durations of the packets before it,
// and its granule position is that plus the link's first granule. The first
// page after the headers with a granule position tells that first granule
// (where the stream was trimmed at its start); the pre-skip is dropped from
// the link's sound, and its last page's granule position tells where it
// ends. The frames past that position are cut only on a page that ends the
// stream, which keeps of its packets what its granule position counts past
// the page before it's, as the reference library reads it (where a page's
// position strays from its packets, the read ends where they say, and a
// seek's read ends on the same frame). A link whose last page does not end
// the stream (a file cut short, or a link whose end was lost) plays all its
// packets hold, though its length, and where the next link starts, are
// counted by the positions.
//
// What is kept is bounded by what the file holds: the packet being read
// (a comment header within kMostHeaderBytes, an audio packet within
// kLargestAudioPacket) and a restart point per page within RestartIndex's
// bound. A chained file's links are bounded in what setting up their
// decoders costs, in all (kMostDecoderBytes, the sum of the sizes of the
// decoders set up): a link is set up afresh as the play passes into it
// where its streams are laid out otherwise than the link's before it (else
// that decoder is reset), and a link of many streams costs milliseconds.
// Real files stay far below it (over two thousand changes between stereo
// and mono, or hundreds of 7.1); a file past it is refused.
//
// A stream begun again under the serial of the link before it, its streams
// laid out alike (a file joined on to itself, or files encoded under one
// serial put one after another), goes on from that link as the reference
// library reads it: a link of its own in its frames and positions (its
// granule positions begin again), played with the decoder as the link before
// left it, its headers passed by, under that link's header (the pre-skip it
// says is dropped again at the start, its output gain kept). So the sound is
// every copy, one after another, whatever the file's size (the library's own
// read stops after the first copy where a copy's audio all lies on one page,
// and its length tells one copy). A seek into such a link starts it as a
// link of its own, as the library's seek into that copy alone does (the
// library's seeks in such a file land in either copy). Any other stream
// taking up an earlier link's serial is a link like any other.
#include <ogg/ogg.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/ogg/ogg_packet_assembler.h"
#include "platform/ogg/restart_index.h"
#include "platform/sound/ogg_link_scan.h"
#include "platform/sound/opus_headers.h"
#include "platform/sound/sound_data.h"

namespace platform {

struct OpusSoundLink {
  int serial = 0;
  int64_t firstPage = 0;  // offset of its first page
  OpusHead head;
  int64_t start = 0;        // the sound's frame where the link begins
  int64_t pcmStart = 0;     // the granule position of its first decoded frame
  int64_t endGranule = -1;  // of its last page read, -1 before any
  bool ended = false;       // its last page has been read: its length is final
  bool endOfStream = false;  // its last page says it ends the stream: its granule position trims the end
  int64_t endCut = -1;      // where that page cuts, in frames decoded, -1 where no page before it had a position
  RestartIndex restarts;    // in frames decoded from the link's first audio packet, pre-skip included
  // Its stream is the link's before it begun again: played into, the decoder goes on as that link left it.
  bool goesOn = false;

  // The most frames a link is counted to hold: far past any real sound (over
  // four months), however far apart its granule positions say its start
  // and end are, and so far within int64_t that the lengths of all the
  // links a file may have (see kMostDecoderBytes), and their times in
  // milliseconds, add up without overflow.
  static constexpr int64_t kMostFrames = int64_t{1} << 39;

  // Frames decoded from its first audio packet up to its end (pre-skip included).
  int64_t DecodedEnd() const {
    if (endCut >= 0) return std::min(endCut, kMostFrames + head.preSkip);
    return endGranule > pcmStart ? std::min(endGranule - pcmStart, kMostFrames + head.preSkip) : 0;
  }
  int64_t Length() const { return FramesTo(endGranule); }
  // Its length were its last granule position `granule` (pcmStart is never
  // negative: the difference cannot overflow).
  int64_t FramesTo(int64_t granule) const {
    if (granule <= pcmStart) return 0;
    return std::clamp<int64_t>(granule - pcmStart - head.preSkip, 0, kMostFrames);
  }
};

// The duration of an Opus packet at 48 kHz by its table of contents; 0 for
// a packet that is not one.
int OpusPacketFrames(const std::vector<uint8_t>& packet);

// The Opus side of the pass (see ogg_link_scan.h): a stream begins with an
// identification header and a comment header, and an audio packet's length
// is told by its table of contents.
class OpusSoundScan : public OggLinkScan<OpusSoundScan, OpusSoundLink> {
 public:
  static constexpr int64_t kLargestAudioPacket = int64_t{1} << 20;
  static constexpr int64_t kMostDecoderBytes = int64_t{64} << 20;

 private:
  friend class OggLinkScan<OpusSoundScan, OpusSoundLink>;
  static constexpr const char* kCodecName = "Opus";
  static constexpr RepeatedSerial kRepeatedSerial = RepeatedSerial::BeginsALink;
  static constexpr int kHeaderPackets = 2;

  static bool BeginsStream(const ogg_page& page);
  void ClearLink() { previousGranule_ = -1; }
  void ClearCodec() {}
  void TakeHeader(const OggPacket& packet);
  void TakeAudio(const OggPacket& packet);
  void TakeFirstGranule(int64_t granule, const ogg_page& page);
  void TakePageGranule(int64_t granule);
  int64_t DroppedAtStart() const { return links_.back().head.preSkip; }

  int64_t decoderBytes_ = 0;  // the sizes of the links' decoders so far
  int64_t previousGranule_ = -1;          // the link's last granule position after its headers, -1 before one
  int64_t decodedAtPreviousGranule_ = 0;  // the frames decoded up to it
};

}  // namespace platform
