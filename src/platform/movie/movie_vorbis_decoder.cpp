#include "platform/movie/movie_vorbis_decoder.h"

#include <vorbis/codec.h>

#include <algorithm>

#include "platform/ogg/ogg_packet_cursor.h"
#include "platform/sound/vorbis_decode_room.h"
#include "platform/sound/vorbis_pcm_drain.h"
#include "platform/system/step_stops.h"

namespace platform {
namespace {

class MovieVorbisDecoder final : public Decoder {
 public:
  MovieVorbisDecoder(std::shared_ptr<MovieSource> source, std::shared_ptr<const VorbisTrack> track)
      : source_(std::move(source)),
        track_(std::move(track)),
        packets_(*source_, track_->serial, VorbisTrack::kLargestAudioPacket) {
    vorbis_info_init(&vorbisInfo_);
    vorbis_comment_init(&comment_);
  }
  ~MovieVorbisDecoder() override {
    if (blockReady_) vorbis_block_clear(&block_);
    if (dspReady_) vorbis_dsp_clear(&dsp_);
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&vorbisInfo_);
  }

  bool Open(std::string& error) {
    // The track's scan checked its setup header; a track made otherwise is
    // checked here, and the memory the library takes for it is asked first.
    if (!CheckVorbisSetupAndRoom(track_->headers[2], VorbisChannels(track_->headers[0]), error)) return false;
    // Setting up the decoder builds its tables in one call of the library's:
    // the stop is asked before it and after it.
    if (Stopped(error)) return false;
    for (int i = 0; i < 3; ++i) {
      std::vector<uint8_t> header = track_->headers[i];
      ogg_packet p = AsOggPacket(header, i);
      if (vorbis_synthesis_headerin(&vorbisInfo_, &comment_, &p) != 0) {
        error = "damaged Ogg Vorbis header";
        return false;
      }
    }
    if (vorbis_synthesis_init(&dsp_, &vorbisInfo_) != 0) {
      error = "damaged Ogg Vorbis header";
      return false;
    }
    dspReady_ = true;
    vorbis_block_init(&dsp_, &block_);
    blockReady_ = true;
    if (Stopped(error)) return false;
    info_.rate = track_->rate;
    info_.channels = track_->channels;
    info_.frames = track_->frames;
    if (!Seek(0)) {
      error = "damaged movie sound track: its first packet cannot be read";
      return false;
    }
    return true;
  }

  int Read(float* stereo, int frames) override {
    return DrainVorbisPcm(
        dsp_, vorbisInfo_, stereo, frames, position_, skip_, [this] { return track_->frames - position_; },
        [this] { return FeedNextPacket(); });
  }

  bool Seek(int64_t frame) override {
    frame = std::clamp<int64_t>(frame, 0, track_->frames);
    const RestartIndex::Entry* start = track_->restarts.AtOrBefore(frame);
    if (!start || !packets_.StartAt(*start)) return false;
    vorbis_synthesis_restart(&dsp_);
    // The packet at the restart point gives nothing; the next one's
    // sound starts at the entry's frame.
    if (!FeedNextPacket()) return false;
    position_ = start->frame;
    skip_ = frame - start->frame;
    return true;
  }

 private:
  // True, with the reason, when the program is ending.
  static bool Stopped(std::string& error) {
    if (!StopBeforeStep(StoppableWork::MovieDecode)) return false;
    error = "the movie's sound track was not set up: the program is ending";
    return true;
  }

  // False at the end of the track's packets, or at a packet too long to be sound.
  bool FeedNextPacket() {
    OggPacket packet;
    if (!packets_.Next(packet) || !packet.complete) return false;
    ogg_packet p = AsOggPacket(packet.bytes, ++packetNumber_);
    // A packet the decoder refuses gives no sound, as the track's scan counted it.
    if (vorbis_synthesis(&block_, &p) == 0) vorbis_synthesis_blockin(&dsp_, &block_);
    return true;
  }

  std::shared_ptr<MovieSource> source_;
  std::shared_ptr<const VorbisTrack> track_;
  OggPacketCursor packets_;
  vorbis_info vorbisInfo_;
  vorbis_comment comment_;
  vorbis_dsp_state dsp_{};
  vorbis_block block_{};
  bool dspReady_ = false;
  bool blockReady_ = false;
  int64_t packetNumber_ = 3;
  int64_t position_ = 0;  // the track's frame the decoder gives next
  int64_t skip_ = 0;      // frames still to drop on the way to a seek's frame
};

}  // namespace

std::unique_ptr<Decoder> OpenMovieVorbisDecoder(std::shared_ptr<MovieSource> source,
                                                std::shared_ptr<const VorbisTrack> track, std::string& error) {
  if (!source || !track) {
    error = "no sound track";
    return nullptr;
  }
  auto decoder = std::make_unique<MovieVorbisDecoder>(std::move(source), std::move(track));
  if (!decoder->Open(error)) return nullptr;
  return decoder;
}

}  // namespace platform
