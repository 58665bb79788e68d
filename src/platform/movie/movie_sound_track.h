#pragma once
// A movie's sound track, played as one stream of the sound mixer while its
// picture plays.
//
// The picture's clock is the master. The player tells the track where the
// picture is after every change and on every Update; the track moves the
// sound there when it starts (play, resume, a new loop of a picture longer
// than its sound), when the picture jumps (a seek), and when the sound has
// drifted more than kResyncMicros of movie time from the picture. The bound
// lies above what the audio device's buffering makes the measured distance
// wobble by (a block or two of 1024 frames), so a track in step is never
// moved. The play rate resamples the sound, speed and pitch together as a
// tape would, so it keeps pace with the picture by itself.
//
// The volume (0..10000) goes through the mixer's own volume curve, 10000
// being the full scale, like 255 of a sound's volume.
//
// Game thread: Open, Follow, the queries and the destructor. Audio thread:
// the stream's MixInto, which takes the frames the mixer's read-ahead readers
// have decoded from the movie ahead of it (it never reads the file). The two
// share the track's settings under one lock held only to copy them, and the
// voice's status words (where the sound is, which start the audio thread
// has taken, which play ran out).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/movie/movie_source.h"
#include "platform/movie/vorbis_track.h"
#include "platform/sound/sound_mixer.h"
#include "platform/sound/voice_status.h"

namespace platform {

class MovieSoundTrack {
 public:
  static constexpr int64_t kResyncMicros = 100000;

  // The Vorbis `track` of the movie read from `source` (decoded from there
  // as it plays), cut to the picture's `durationMicros` and attached to
  // `mixer`, silent until Follow starts it. nullptr and a reason in `error`
  // when it cannot be decoded. The mixer must outlive the track.
  static std::unique_ptr<MovieSoundTrack> Open(std::shared_ptr<MovieSource> source,
                                               std::shared_ptr<const VorbisTrack> track, int64_t durationMicros,
                                               SoundMixer& mixer, std::string& error);
  ~MovieSoundTrack();  // detaches from the mixer: the sound stops
  MovieSoundTrack(const MovieSoundTrack&) = delete;
  MovieSoundTrack& operator=(const MovieSoundTrack&) = delete;

  struct Picture {
    int64_t positionMicros = 0;
    bool playing = false;
    bool looping = false;
    double rate = 1.0;
    int volume = 10000;
    bool jumped = false;  // the position was set, not reached by playing
  };
  // Brings the sound in line with the picture.
  void Follow(const Picture& picture);

  // Where the audio thread last heard the sound, in microseconds of the track.
  int64_t HeardMicros() const;

 private:
  // What the game thread asks of the audio thread.
  struct Request {
    uint32_t start = 0;  // serial of the last start, which moves the sound to startFrame and plays it
    int64_t startFrame = 0;
    bool playing = false;
    bool looping = false;
    int frequency = 0;  // frames of the track per second of output
    float gain = 1.0f;
    bool operator==(const Request&) const = default;
  };
  class Stream;

  MovieSoundTrack(SoundMixer& mixer, int rate, int64_t frames);
  bool NeedsStart(const Picture& picture, int64_t expectedFrame) const;
  bool RanOut() const;
  int64_t HeardFrame() const;
  int FrequencyFor(double rate) const;

  SoundMixer& mixer_;
  int rate_;                    // frames per second of the track
  int64_t frames_;              // length, cut to the picture's
  bool coversPicture_ = false;  // the track lasts as long as the picture: it loops by itself
  std::shared_ptr<VoiceStatus> status_;
  std::shared_ptr<Stream> stream_;
  Request asked_;             // what the audio thread was last asked for
  int64_t lastExpected_ = 0;  // where the picture was at the last Follow, in frames of the track
};

}  // namespace platform
