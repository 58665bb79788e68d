#pragma once
// The kit's one loader of pictures that may move: a file becomes an image
// when it starts like an image file (PNG, JPEG, TIFF, BMP) and a movie on an
// image otherwise (only Ogg Theora plays; other containers are refused with
// the movie player's reason). The file's name plays no part.
#include <string>
#include <string_view>

#include "platform/files/game_files.h"
#include "platform/movie/movie_player.h"
#include "platform/render/renderer.h"

namespace platform {

// What loading a game file gave: a handle or -1, and whether the file was
// read at all. Unread, it is missing or the file layer refused it (its
// reason is `error`, and files.LastRefusal() tells which).
struct MediaFileLoad {
  int handle = -1;
  bool read = false;
  std::string error;
};

// An image or movie handle for the game file at `path`, its kind told by its first bytes
// before it is read: an image file (any file, with `imagesOnly`) is read
// whole within kLargestImageFile; any other is opened as a movie and read
// as it plays, however long it is. A movie stored compressed in an archive
// is decoded into memory within kLargestHeldMovie bytes, and past that as it
// is read (see GameFiles::OpenStream). Each load of a movie is a movie of its
// own.
inline constexpr uint64_t kLargestHeldMovie = uint64_t{256} << 20;
MediaFileLoad LoadImageOrMovieFile(Renderer& renderer, MoviePlayer& movies, GameFiles& files, std::string_view path,
                                   bool imagesOnly);

}  // namespace platform
