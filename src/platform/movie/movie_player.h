#pragma once
// Movies as images: each open movie is an image of the renderer whose pixels
// follow playback, drawable like any image, views included. The player
// keeps the playback state (playing or not, looping, rate, position, volume)
// and, on Update(), decodes each movie's current frame into its image.
//
// What each movie decodes between two Updates (a game frame) is bounded by
// kDecodedPixelsPerUpdate, enough for a seek anywhere in a long key-frame
// interval of a large movie. A seek farther from its key frame than that, or
// many seeks in one frame, keeps showing the frame shown before and goes on
// decoding over the next frames until the frame at the movie's position is
// reached: the image only ever shows a frame that was asked for.
//
// A player given the sound mixer also plays each movie's Vorbis sound track
// as a stream of the mixer (MovieSoundTrack): the sound follows play, pause,
// seek, loop and the end, is resampled by the play rate, and takes the
// movie's volume through the mixer's volume curve. The picture's clock is the
// master; the sound is moved to the picture when they drift apart. A movie
// whose sound track is missing or cannot be decoded plays silent. Releasing
// the image handle ends the movie and its sound at the player's next call
// (Update comes once a frame). The mixer must outlive the player.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/movie/movie_decode_bounds.h"
#include "platform/movie/movie_source.h"
#include "platform/render/renderer.h"
#include "platform/time/clock.h"

namespace platform {

class SoundMixer;

class MoviePlayer {
 public:
  // The pixels of decoded frames one movie may cost between two Updates, and
  // at least one frame: 64 frames of 1920 x 1080, a common key-frame
  // interval, so that a seek in such a movie shows its frame at once.
  static constexpr int64_t kDecodedPixelsPerUpdate = int64_t{64} * 1920 * 1080;

  // Without a mixer, movies play silent. `decodedPixelsPerUpdate` replaces
  // the bound above (tests shrink it rather than make huge movies).
  explicit MoviePlayer(Renderer& renderer, Clock& clock, int64_t decodedPixelsPerUpdate = kDecodedPixelsPerUpdate);
  MoviePlayer(Renderer& renderer, Clock& clock, SoundMixer& mixer,
              int64_t decodedPixelsPerUpdate = kDecodedPixelsPerUpdate);
  ~MoviePlayer();
  MoviePlayer(const MoviePlayer&) = delete;
  MoviePlayer& operator=(const MoviePlayer&) = delete;

  // An image handle showing the first frame, stopped; -1 with LastError().
  // Only Ogg Theora is read; other containers give "unsupported movie format".
  // A movie whose decode would take more than the open movies leave of
  // kMostMoviesDecodeBytes is refused, as one too large is.
  int Open(std::span<const uint8_t> bytes);
  // The same read from `source` as it plays (see TheoraStream): the player
  // keeps the source, not its bytes. Every Open is a movie of its own, with
  // its own position, play and pause, whatever file it reads: the pictures
  // decide which of them show one movie.
  int Open(std::shared_ptr<MovieSource> source);

  bool Play(int movie, bool loop);
  bool Pause(int movie);
  bool Seek(int movie, int64_t positionMillis);
  int64_t PositionMillis(int movie);  // -1 for an unknown handle
  bool IsPlaying(int movie);
  // 1 plays at normal speed; 0.5 at half speed. A rate of 0 or below pauses.
  bool SetRate(int movie, double rate);
  bool SetVolume(int movie, int volume);  // 0..10000, clamped
  int Volume(int movie) const;            // -1 for an unknown handle
  int FrameCount(int movie) const;        // -1 for an unknown handle
  int64_t FrameTimeMicros(int movie) const;
  // Whether the movie's sound track plays through the mixer.
  bool HasSound(int movie);
  // Where the sound track was last heard, -1 without one.
  int64_t SoundPositionMillis(int movie);

  // Brings every movie's image to its current frame, decoding toward it as
  // far as the frame's bound allows (the image changes only when the frame
  // is reached). Call once a frame. A termination signal ends it between
  // movies.
  void Update();
  // Live movies; a movie whose image handle was released is dropped here.
  size_t Count();
  // The frame the movie's image shows, -1 for an unknown handle; frames
  // given to its decoder since it was opened.
  int ShownFrame(int movie);
  int64_t FramesDecoded(int movie);
  const std::string& LastError() const { return lastError_; }
  // What the decodes of all open movies may hold together
  // (kMostMoviesDecodeBytes; tests shrink it rather than open huge movies).
  void SetMostDecodeBytesAtOnce(int64_t bytes) { mostDecodeBytesAtOnce_ = bytes; }

 private:
  struct Movie;
  Movie* Find(int movie);
  const Movie* Find(int movie) const;
  void DropReleased();
  int64_t PositionNow(Movie& m);
  // Decodes toward the frame at the movie's position, within what is left
  // of this frame's bound, and shows it once reached.
  void ShowPosition(Movie& m);
  // Tells the movie's sound track where the picture is now.
  void FollowSound(Movie& m, bool jumped);

  Renderer& renderer_;
  Clock& clock_;
  SoundMixer* mixer_ = nullptr;
  int64_t decodedPixelsPerUpdate_;
  // Image handle to its movie.
  std::unordered_map<int, std::unique_ptr<Movie>> movies_;
  uint64_t updates_ = 0;  // Update calls so far: each starts a frame's bound anew
  int64_t mostDecodeBytesAtOnce_ = kMostMoviesDecodeBytes;
  std::string lastError_;
};

}  // namespace platform
