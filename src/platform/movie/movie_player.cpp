#include "platform/movie/movie_player.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/movie/movie_sound_track.h"
#include "platform/movie/theora_stream.h"
#include "platform/system/step_stops.h"

namespace platform {

struct MoviePlayer::Movie {
  std::unique_ptr<TheoraStream> stream;
  std::unique_ptr<MovieSoundTrack> sound;  // none without a mixer or a Vorbis track
  std::shared_ptr<PixelStore> pixels;  // shared with the image and its views
  bool playing = false;
  bool loop = false;
  double rate = 1.0;
  int volume = 10000;
  int64_t basePositionMicros = 0;  // position when playing last started or changed
  int64_t baseClockMicros = 0;     // the clock then
  int shownFrame = -1;
  int64_t framesLeft = 0;     // of the bound, in the frame below
  uint64_t boundOfUpdate = UINT64_MAX;  // the Update count framesLeft belongs to

  int64_t DurationMicros() const { return stream->FrameTimeMicros() * stream->FrameCount(); }
};

MoviePlayer::MoviePlayer(Renderer& renderer, Clock& clock, int64_t decodedPixelsPerUpdate)
    : renderer_(renderer), clock_(clock), decodedPixelsPerUpdate_(decodedPixelsPerUpdate) {}
MoviePlayer::MoviePlayer(Renderer& renderer, Clock& clock, SoundMixer& mixer, int64_t decodedPixelsPerUpdate)
    : renderer_(renderer), clock_(clock), mixer_(&mixer), decodedPixelsPerUpdate_(decodedPixelsPerUpdate) {}
MoviePlayer::~MoviePlayer() {
  for (auto& [handle, movie] : movies_) renderer_.ReleaseImage(handle);
}

namespace {

// Names the container of movie formats we do not play, for the message.
bool IsOtherMovieContainer(std::span<const uint8_t> b) {
  auto at = [&](size_t offset, const char* text) {
    const size_t n = std::strlen(text);
    return b.size() >= offset + n && std::memcmp(b.data() + offset, text, n) == 0;
  };
  const bool mpegStart = b.size() >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 1 && (b[3] == 0xBA || b[3] == 0xB3);
  return at(4, "ftyp") || (at(0, "RIFF") && at(8, "AVI ")) || mpegStart || at(0, "\x1A\x45\xDF\xA3");
}

}  // namespace

int MoviePlayer::Open(std::span<const uint8_t> bytes) {
  return Open(MovieSourceOfBytes(std::vector<uint8_t>(bytes.begin(), bytes.end())));
}

int MoviePlayer::Open(std::shared_ptr<MovieSource> source) {
  DropReleased();
  uint8_t head[16] = {};
  const int64_t got = source ? source->ReadAt(0, head, sizeof head) : -1;
  const std::span<const uint8_t> start(head, static_cast<size_t>(std::max<int64_t>(got, 0)));
  if (start.size() < 4 || std::memcmp(start.data(), "OggS", 4) != 0) {
    lastError_ = IsOtherMovieContainer(start) ? "unsupported movie format (only Ogg Theora movies are played)"
                                              : "unsupported movie format: not an Ogg Theora movie";
    return -1;
  }
  // What the movies open now hold leaves the room this one may take.
  int64_t held = 0;
  for (const auto& [handle, open] : movies_) held += open->stream->DecodeBytes();
  auto movie = std::make_unique<Movie>();
  std::shared_ptr<const VorbisTrack> soundTrack;
  const std::shared_ptr<MovieSource> soundSource = source;
  movie->stream = TheoraStream::Open(std::move(source), lastError_, mixer_ ? &soundTrack : nullptr,
                                     std::min(kMostMovieDecodeBytes, mostDecodeBytesAtOnce_ - held));
  if (!movie->stream) return -1;
  FrameBuffer first;
  if (!movie->stream->DecodeFrame(0, first)) {
    lastError_ = movie->stream->OutOfMemory()
                     ? "not enough memory to decode the movie (" + std::to_string(movie->stream->Width()) + " x " +
                           std::to_string(movie->stream->Height()) + "): its first frame cannot be decoded"
                     : "damaged movie: the first frame cannot be decoded";
    return -1;
  }
  const int handle = renderer_.AddImagePixels(first.View(), false);
  if (handle < 0) {
    lastError_ = renderer_.LastError();
    return -1;
  }
  movie->pixels = renderer_.images().Find(handle)->store();
  movie->shownFrame = 0;
  if (mixer_ && soundTrack) {
    // A sound track that cannot be decoded leaves the picture playing silent.
    std::string soundError;
    movie->sound =
        MovieSoundTrack::Open(soundSource, std::move(soundTrack), movie->DurationMicros(), *mixer_, soundError);
  }
  movies_.emplace(handle, std::move(movie));
  return handle;
}

void MoviePlayer::DropReleased() {
  // The movie lives as long as its image handle names its pixels.
  for (auto it = movies_.begin(); it != movies_.end();) {
    const Image* image = renderer_.images().Find(it->first);
    if (!image || image->store() != it->second->pixels) {
      it = movies_.erase(it);
    } else {
      ++it;
    }
  }
}

MoviePlayer::Movie* MoviePlayer::Find(int movie) {
  DropReleased();
  auto it = movies_.find(movie);
  if (it == movies_.end()) {
    lastError_ = "no movie has handle " + std::to_string(movie);
    return nullptr;
  }
  return it->second.get();
}

const MoviePlayer::Movie* MoviePlayer::Find(int movie) const {
  auto it = movies_.find(movie);
  if (it == movies_.end() || !renderer_.images().Find(movie)) return nullptr;
  return it->second.get();
}

int64_t MoviePlayer::PositionNow(Movie& m) {
  const int64_t now = clock_.NowMicros();
  int64_t position = m.basePositionMicros;
  if (m.playing) position += static_cast<int64_t>(static_cast<double>(now - m.baseClockMicros) * m.rate);
  const int64_t duration = m.DurationMicros();
  if (position >= duration) {
    if (m.loop && duration > 0) {
      position %= duration;
    } else {
      // Played to the end: it stops on its last frame.
      position = duration;
      m.playing = false;
    }
    m.basePositionMicros = position;
    m.baseClockMicros = now;
  }
  return position;
}

void MoviePlayer::ShowPosition(Movie& m) {
  const int64_t position = PositionNow(m);
  const int frame = static_cast<int>(
      std::min<int64_t>(position / m.stream->FrameTimeMicros(), m.stream->FrameCount() - 1));
  if (frame == m.shownFrame) return;
  if (m.boundOfUpdate != updates_) {
    const int64_t framePixels = std::max<int64_t>(int64_t{m.stream->Width()} * m.stream->Height(), 1);
    m.framesLeft = std::max<int64_t>(decodedPixelsPerUpdate_ / framePixels, 1);
    m.boundOfUpdate = updates_;
  }
  if (m.framesLeft <= 0) return;  // caught up in the next frames
  FrameBuffer decoded;
  const int reached = m.stream->DecodeToward(frame, m.framesLeft, decoded);
  if (reached < 0) {
    m.playing = false;  // damaged data: stop on the last good picture
    return;
  }
  // A frame on the way is not shown: the image keeps the frame it showed
  // until the one at the position is reached.
  if (reached != frame) return;
  // Into the shared pixels, so the image and every view show the frame.
  if (decoded.width == m.pixels->frame.width && decoded.height == m.pixels->frame.height) {
    m.pixels->frame.pixels.swap(decoded.pixels);
  }
  m.shownFrame = reached;
}

bool MoviePlayer::Play(int movie, bool loop) {
  Movie* m = Find(movie);
  if (!m) return false;
  const int64_t position = PositionNow(*m);
  // Playing again after the end starts from the beginning.
  const bool restart = position >= m->DurationMicros();
  m->basePositionMicros = restart ? 0 : position;
  m->baseClockMicros = clock_.NowMicros();
  m->loop = loop;
  m->playing = true;
  ShowPosition(*m);
  FollowSound(*m, restart);
  return true;
}

bool MoviePlayer::Pause(int movie) {
  Movie* m = Find(movie);
  if (!m) return false;
  m->basePositionMicros = PositionNow(*m);
  m->baseClockMicros = clock_.NowMicros();
  m->playing = false;
  FollowSound(*m, false);
  return true;
}

bool MoviePlayer::Seek(int movie, int64_t positionMillis) {
  Movie* m = Find(movie);
  if (!m) return false;
  m->basePositionMicros = std::clamp<int64_t>(positionMillis * 1000, 0, m->DurationMicros());
  m->baseClockMicros = clock_.NowMicros();
  ShowPosition(*m);
  FollowSound(*m, true);
  return true;
}

int64_t MoviePlayer::PositionMillis(int movie) {
  Movie* m = Find(movie);
  return m ? PositionNow(*m) / 1000 : -1;
}

bool MoviePlayer::IsPlaying(int movie) {
  Movie* m = Find(movie);
  if (!m) return false;
  PositionNow(*m);  // notices the end
  return m->playing;
}

bool MoviePlayer::SetRate(int movie, double rate) {
  Movie* m = Find(movie);
  if (!m) return false;
  m->basePositionMicros = PositionNow(*m);
  m->baseClockMicros = clock_.NowMicros();
  if (!(rate > 0)) {
    m->playing = false;
  } else {
    m->rate = rate;
  }
  FollowSound(*m, false);
  return true;
}

bool MoviePlayer::SetVolume(int movie, int volume) {
  Movie* m = Find(movie);
  if (!m) return false;
  m->volume = std::clamp(volume, 0, 10000);
  FollowSound(*m, false);
  return true;
}

int MoviePlayer::Volume(int movie) const {
  const Movie* m = Find(movie);
  return m ? m->volume : -1;
}

int MoviePlayer::FrameCount(int movie) const {
  const Movie* m = Find(movie);
  return m ? m->stream->FrameCount() : -1;
}

int64_t MoviePlayer::FrameTimeMicros(int movie) const {
  const Movie* m = Find(movie);
  return m ? m->stream->FrameTimeMicros() : -1;
}

void MoviePlayer::Update() {
  DropReleased();
  ++updates_;
  for (auto& [handle, movie] : movies_) {
    // Many movies each decoding their frame take long: a termination
    // signal is heard between them.
    if (StopBeforeStep(StoppableWork::MovieDecode)) return;
    ShowPosition(*movie);  // stopped too: a seek may still be catching up
    FollowSound(*movie, false);
  }
}

void MoviePlayer::FollowSound(Movie& m, bool jumped) {
  if (!m.sound) return;
  MovieSoundTrack::Picture picture;
  picture.positionMicros = PositionNow(m);  // first: it notices the end
  picture.playing = m.playing;
  picture.looping = m.loop;
  picture.rate = m.rate;
  picture.volume = m.volume;
  picture.jumped = jumped;
  m.sound->Follow(picture);
}

bool MoviePlayer::HasSound(int movie) {
  Movie* m = Find(movie);
  return m && m->sound;
}

int64_t MoviePlayer::SoundPositionMillis(int movie) {
  Movie* m = Find(movie);
  return m && m->sound ? m->sound->HeardMicros() / 1000 : -1;
}

int MoviePlayer::ShownFrame(int movie) {
  Movie* m = Find(movie);
  return m ? m->shownFrame : -1;
}

int64_t MoviePlayer::FramesDecoded(int movie) {
  Movie* m = Find(movie);
  return m ? m->stream->FramesDecoded() : -1;
}

size_t MoviePlayer::Count() {
  DropReleased();
  return movies_.size();
}

}  // namespace platform
