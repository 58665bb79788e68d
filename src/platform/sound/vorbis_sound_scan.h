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
#include <memory>
#include <string>
#include <vector>

#include "platform/ogg/ogg_packet_assembler.h"
#include "platform/ogg/restart_index.h"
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

class VorbisSoundScan {
 public:
  static constexpr int64_t kMostSetupBytes = int64_t{2} << 20;
  static constexpr int64_t kMostHeaderBytes = int64_t{64} << 20;

  VorbisSoundScan();
  ~VorbisSoundScan();
  VorbisSoundScan(const VorbisSoundScan&) = delete;
  VorbisSoundScan& operator=(const VorbisSoundScan&) = delete;

  // Takes the page of the file at `offset`; pages before Frontier() were
  // taken already and are passed by.
  void AddPage(const ogg_page& page, int64_t offset);
  // The file has no more pages: the last link's length is final.
  void Finish();

  int64_t Frontier() const { return frontier_; }
  bool Finished() const { return finished_; }
  // Why the file is refused (a header damaged or past a bound); empty while it is not.
  const std::string& Fault() const { return fault_; }
  const std::vector<VorbisSoundLink>& Links() const { return links_; }
  // The first link's headers are read and its first granule position is
  // known: its start and the loop tags are final.
  bool FirstLinkKnown() const { return links_.size() > 1 || finished_ || (headersRead_ == 3 && firstGranuleSeen_); }
  // The sound's frame the restart points reach.
  int64_t IndexedFrames() const;
  // The first link's loop tags.
  const LoopTags& Tags() const { return tags_; }

 private:
  void StartLink(int64_t offset);
  void EndLink();
  // False, with the fault, when the link being read ends before its headers do.
  bool HeadersWhole();
  void TakeHeader(OggPacket& packet);
  void TakeAudio(const OggPacket& packet);
  void TakeGranule(const ogg_page& page, int64_t offset);

  std::vector<VorbisSoundLink> links_;
  std::unique_ptr<OggPacketAssembler> packets_;
  vorbis_info info_{};
  vorbis_comment comment_{};
  bool infoReady_ = false;
  bool serialChosen_ = false;
  bool inFirstPages_ = false;  // the link's first pages (its streams' first pages) are being read
  int headersRead_ = 0;
  int64_t headersPage_ = -1;  // the page the headers ended on
  long previousBlock_ = 0;
  int64_t lastSamples_ = 0;   // frames of the last audio packet
  int64_t accumulated_ = 0;   // frames of the link's audio packets read
  int64_t trim_ = 0;          // frames the library drops at the link's start
  bool firstGranuleSeen_ = false;
  int64_t lastRestartPage_ = -1;
  int64_t heldHeaderBytes_ = 0;
  int64_t frontier_ = 0;
  bool finished_ = false;
  std::string fault_;
  LoopTags tags_;
};

}  // namespace platform
