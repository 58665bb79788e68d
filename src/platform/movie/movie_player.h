#pragma once
// Movies as images: each open movie is an image of the renderer whose pixels
// follow playback, drawable like any image, views included. The player
// keeps the playback state (playing or not, looping, rate, position, volume)
// and, on Update(), decodes each movie's current frame into its image.
// Sound tracks are not played yet: the volume is kept for the mixer.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/file_reader.h"
#include "platform/render/renderer.h"
#include "platform/time/clock.h"

namespace platform {

class TheoraStream;

class MoviePlayer {
 public:
  MoviePlayer(Renderer& renderer, Clock& clock);
  ~MoviePlayer();
  MoviePlayer(const MoviePlayer&) = delete;
  MoviePlayer& operator=(const MoviePlayer&) = delete;

  // An image handle showing the first frame, stopped; -1 with LastError().
  // Only Ogg Theora is read; other containers give "unsupported movie format".
  int Open(std::span<const uint8_t> bytes);
  int OpenFile(const FileReader& read, std::string_view path);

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

  // Brings every movie's image to its current frame. Call once a frame.
  void Update();
  // Live movies; a movie whose image handle was released is dropped here.
  size_t Count();
  const std::string& LastError() const { return lastError_; }

 private:
  struct Movie;
  Movie* Find(int movie);
  const Movie* Find(int movie) const;
  void DropReleased();
  int64_t PositionNow(Movie& m);
  void ShowPosition(Movie& m);

  Renderer& renderer_;
  Clock& clock_;
  std::unordered_map<int, std::unique_ptr<Movie>> movies_;
  std::string lastError_;
};

}  // namespace platform
