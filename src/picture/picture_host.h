#pragma once
// What the pictures and the graphics cache need of the world around them:
// the game's files, the kit's images and movies, and the current map's
// number and display origin. They reach all of it through this one host.
// The default host works on the installed kit (and fails every load while
// there is none) and knows no map; the game installs a host wired to the
// current map, tests install hosts that count or fake.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class PictureHost {
 public:
  virtual ~PictureHost() = default;

  // --- Files (game paths: folders and archives alike).
  // The whole of an image file, or nullopt when it cannot be opened or holds
  // more than any image file we decode.
  virtual std::optional<std::vector<uint8_t>> ReadFile(const std::string& path);
  // Why the file last asked for was refused though it is there (too large
  // for its kind, or it cannot be opened or read), naming it; empty when it
  // was read or is missing. The box says this in place of "cannot find".
  virtual std::string LastFileRefusal();

  // Whether a termination signal has asked the program to end: a load it
  // stopped is no failure, and nothing is reported of it.
  virtual bool ProgramEnding();

  // --- Images. Makers give a new handle or -1.
  virtual int32_t MakeImage(std::span<const uint8_t> bytes);
  // Why the last MakeImage gave -1, in the kit's words
  // (platform::kImageOutOfMemory for a decode that could not get its memory).
  virtual std::string LastImageError();
  // The kit's own loader: an image or a movie, chosen by the file's first
  // bytes (an image only, with `imagesOnly`). An image is read whole, a
  // movie plays from its file. On -1, `read` tells whether the file was
  // read at all (see LastFileRefusal when it was not) and `reason` says why.
  struct MediaLoad {
    int32_t handle = -1;
    bool read = false;
    std::string reason;
  };
  virtual MediaLoad LoadMediaFile(const std::string& path, bool imagesOnly);
  // Re-decodes the bytes into an existing image; its views follow.
  virtual bool RemakeImage(int32_t image, std::span<const uint8_t> bytes);
  virtual bool ImageSize(int32_t image, int32_t& width, int32_t& height);
  virtual int32_t DeriveImage(int32_t source, int32_t x, int32_t y, int32_t width, int32_t height);
  virtual void Release(int32_t handle);
  // Releases every image of the kit, views and movies included (the screen
  // is no image and stays).
  virtual void ReleaseAllImages();
  // A new image made from a kept soft image.
  virtual int32_t ImageFromSoftImage(int32_t softImage);
  // Live images of the kit, views included.
  virtual int64_t LiveImageCount();
  // Mask images (greyscale) for the mask screen: a game path, -1 on failure.
  virtual int32_t LoadMaskFile(const std::string& path);
  virtual void ReleaseMask(int32_t mask);

  // --- Movies on images. PlayMovie is false when the image is no movie.
  virtual bool PlayMovie(int32_t image);
  virtual void PauseMovie(int32_t image);
  virtual void SeekMovie(int32_t image, int64_t positionMillis);
  virtual void SetMovieRate(int32_t image, double rate);
  virtual void SetMovieVolume(int32_t image, int32_t volume);  // 0..10000
  virtual int64_t MoviePosition(int32_t image);
  virtual bool MovieIsPlaying(int32_t image);
  // The movie's length in frames (-1 when unknown) and one frame's time.
  virtual int64_t MovieFrameCount(int32_t image);
  virtual int64_t MovieFrameTimeMicros(int32_t image);
  // Brings every movie's image to its current frame.
  virtual void UpdateMovies();

  // --- The current map.
  virtual int32_t MapNumber() { return -1; }
  virtual int32_t DisplayOriginX() { return 0; }  // quarter pixels
  virtual int32_t DisplayOriginY() { return 0; }
  // The map's size in tiles and whether it loops across and down.
  virtual int32_t MapWidthTiles() { return 20; }
  virtual int32_t MapHeightTiles() { return 15; }
  virtual bool MapLoopsX() { return false; }
  virtual bool MapLoopsY() { return false; }
  // Whether the debug window is open (delayed commands then carry their
  // watch texts).
  virtual bool DebugWindowOpen();
  // Whether picture `number` is in the picture watch of the debug window.
  virtual bool PictureWatched(int32_t number) {
    (void)number;
    return false;
  }
};

PictureHost& ThePictureHost();
// What a box says of a file the host did not give: `missingText`, or the
// host's LastFileRefusal when the file is there but was refused.
std::string UnreadFileText(PictureHost& host, std::string missingText);
// The kit's reason for an image it did not make, in the player's language
// where the reason is one the program words itself (an image too large, a
// decode without the memory it needs), else as the kit gave it.
std::string ImageReasonText(const std::string& reason);
// Installs `host`; nullptr goes back to the default host.
void InstallPictureHost(std::unique_ptr<PictureHost> host);
