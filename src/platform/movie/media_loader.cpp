#include "platform/movie/media_loader.h"

#include "platform/image/image_decoder.h"

namespace platform {

int LoadImageOrMovie(Renderer& renderer, MoviePlayer& movies, std::span<const uint8_t> bytes, std::string& error) {
  if (SniffImageFormat(bytes) != ImageFormat::Unknown) {
    const int image = renderer.LoadImage(bytes);
    if (image == -1) error = renderer.LastError();
    return image;
  }
  const int movie = movies.Open(bytes);
  if (movie == -1) error = movies.LastError();
  return movie;
}

int LoadImageOrMovieFile(Renderer& renderer, MoviePlayer& movies, const FileReader& read, std::string_view path,
                         std::string& error) {
  std::optional<std::vector<uint8_t>> bytes = read(path, error);
  if (!bytes) return -1;
  return LoadImageOrMovie(renderer, movies, *bytes, error);
}

}  // namespace platform
