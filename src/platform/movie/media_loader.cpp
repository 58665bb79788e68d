/*
 * Opens the file once as a stream, peeks at its start, then passes that same stream on to the
 * image or the movie path.
 */
#include "platform/movie/media_loader.h"

#include "platform/files/file_stream.h"
#include "platform/image/image_decoder.h"
#include "platform/render/file_reader.h"

namespace platform {
namespace {

// Enough of a file's start to tell every image format we read.
constexpr int64_t kSniffedBytes = 64;

}  // namespace

MediaFileLoad LoadImageOrMovieFile(Renderer& renderer, MoviePlayer& movies, GameFiles& files, std::string_view path,
                                   bool imagesOnly) {
  MediaFileLoad load;
  std::unique_ptr<FileStream> stream = files.OpenStream(path, kLargestHeldMovie);
  if (!stream) {
    load.error = files.LastError();
    return load;
  }
  uint8_t head[kSniffedBytes];
  const int64_t got = stream->ReadAt(0, head, kSniffedBytes);
  // A failed read's negative count becomes an empty span, not a huge size; a short file's span
  // leaves out the unset rest of head.
  const std::span<const uint8_t> start(head, static_cast<size_t>(std::max<int64_t>(got, 0)));
  if (imagesOnly || SniffImageFormat(start) != ImageFormat::Unknown) {
    const auto bytes = files.ReadWholeStream(*stream, path, kLargestImageFile);
    if (!bytes) {
      load.error = files.LastError();
      return load;
    }
    // Set before decoding, so a file that is read but refused returns handle -1 with read true.
    load.read = true;
    load.handle = renderer.LoadImage(*bytes);
    if (load.handle == -1) load.error = renderer.LastError();
    return load;
  }
  load.read = true;
  // The movie source takes the stream over, since playing keeps reading from it.
  load.handle = movies.Open(MovieSourceOfStream(std::move(stream)));
  if (load.handle == -1) load.error = movies.LastError();
  return load;
}

}  // namespace platform
