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
// always has: a link's first page with a granule position tells how far its
// sound was trimmed at the start, and its last page's granule position where
// it ends; the links' lengths add up to the sound's.
//
// What is kept is bounded by what the file holds: a link's header packets
// (all links' together within kMostHeaderBytes, a setup header within
// kMostSetupBytes and within the bounds of CheckVorbisSetup before the
// library reads it) and a restart point per page within RestartIndex's bound.
#include <vorbis/codec.h>

#include <cstdint>
#include <vector>

#include "platform/ogg/ogg_packet_assembler.h"
#include "platform/ogg/restart_index.h"
#include "platform/sound/ogg_link_scan.h"
#include "platform/sound/sound_data.h"

namespace platform {

struct VorbisSoundLink {
  int serial = 0;
  int64_t firstPage = 0;  // offset of its first page
  std::vector<uint8_t> headers[3];
  int channels = 0;
  int rate = 0;
  int64_t start = 0;        // the sound's frame where the link begins
  int64_t pcmOffset = 0;    // the granule position its first sample would have had
  int64_t endGranule = -1;  // of its last page read, -1 before any
  bool ended = false;       // its last page has been read: its length is final
  RestartIndex restarts;    // in the sound's frames

  int64_t Length() const { return FramesTo(endGranule); }
  // Its length were its last granule position `granule`.
  int64_t FramesTo(int64_t granule) const { return granule > pcmOffset ? granule - pcmOffset : 0; }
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
  static constexpr int kHeaderPackets = 3;

  static bool BeginsStream(const ogg_page& page);
  void ClearLink();
  void ClearCodec();
  void TakeHeader(OggPacket& packet);
  void TakeAudio(const OggPacket& packet);
  void TakeFirstGranule(int64_t granule, const ogg_page& page);
  int64_t DroppedAtStart() const { return trim_; }

  vorbis_info info_{};
  vorbis_comment comment_{};
  bool infoReady_ = false;
  long previousBlock_ = 0;
  int64_t lastSamples_ = 0;  // frames of the last audio packet
  int64_t trim_ = 0;         // frames the library drops at the link's start
  int64_t lastRestartPage_ = -1;
  int64_t heldHeaderBytes_ = 0;  // of all links' headers kept
};

}  // namespace platform
