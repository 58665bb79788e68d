#pragma once
// The kit's one loader of pictures that may move: the bytes of a file become
// an image when they start like an image file (PNG, JPEG, TIFF, BMP) and a
// movie on an image otherwise (only Ogg Theora plays; other containers are
// refused with the movie player's reason). The file's name plays no part.
#include <span>
#include <string>
#include <string_view>

#include "platform/movie/movie_player.h"
#include "platform/render/file_reader.h"
#include "platform/render/renderer.h"

namespace platform {

// An image or movie handle, or -1 with the reason in `error`.
int LoadImageOrMovie(Renderer& renderer, MoviePlayer& movies, std::span<const uint8_t> bytes, std::string& error);
// The same for a file read through `read` (a game path).
int LoadImageOrMovieFile(Renderer& renderer, MoviePlayer& movies, const FileReader& read, std::string_view path,
                         std::string& error);

}  // namespace platform
