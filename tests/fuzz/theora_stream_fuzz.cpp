// Fuzz target: the Ogg reader, the Theora video and the Vorbis sound track
// of a movie. Whatever the bytes, the video opens or says why; an opened
// video decodes its first frames (and one further on) into pictures of its
// own size; a sound track found decodes from the start and after seeks,
// never giving more frames than asked.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/movie/movie_vorbis_decoder.h"
#include "platform/movie/theora_stream.h"

namespace {

void ReadSoundTrack(const std::shared_ptr<platform::MovieSource>& source,
                    std::shared_ptr<const platform::VorbisTrack> track) {
  std::string error;
  const auto decoder = platform::OpenMovieVorbisDecoder(source, std::move(track), error);
  if (!decoder) {
    if (error.empty()) std::abort();
    return;
  }
  std::vector<float> stereo(2 * 4096);
  const int64_t frames = decoder->Info().frames;
  for (const int64_t at : {int64_t{-1}, frames / 2, frames - 1, int64_t{0}}) {
    if (at >= 0 && !decoder->Seek(at)) continue;
    for (int block = 0; block < 3; ++block) {
      const int got = decoder->Read(stereo.data(), 4096);
      if (got < 0 || got > 4096) std::abort();
      if (got == 0) break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto source = platform::MovieSourceOfBytes(std::vector<uint8_t>(data, data + size));
  std::string error;
  std::shared_ptr<const platform::VorbisTrack> track;
  const auto video = platform::TheoraStream::Open(source, error, &track);
  if (!video) {
    if (error.empty()) std::abort();
    return 0;
  }
  platform::FrameBuffer frame;
  const int frames = video->FrameCount();
  for (const int index : {0, 1, 2, frames - 1, 1}) {
    if (!video->DecodeFrame(std::max(index, 0), frame)) break;
    if (frame.width != video->Width() || frame.height != video->Height()) std::abort();
  }
  if (track) ReadSoundTrack(source, std::move(track));
  return 0;
}
