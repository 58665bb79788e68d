/*
 * Passes what the pictures ask for on to the installed kit and answers with a failure value (-1,
 * 0, false or empty) while there is none. A single host serves the whole program: callers reach it
 * through ThePictureHost, and InstallPictureHost swaps it. Images, views and movies are plain
 * integer handles that the caller has to release, while masks have a release of their own. Two
 * helpers turn the host's failure reasons into text for the player.
 */
#include "picture/picture_host.h"

#include "catalogue/catalog_format.h"
#include "data/file_refusal.h"
#include "platform/image/image_decoder.h"
#include "platform/kit.h"
#include "platform/movie/media_loader.h"
#include "platform/render/file_reader.h"
#include "platform/system/termination_signals.h"
#include "runtime/error_log.h"

namespace {

std::unique_ptr<PictureHost>& InstalledHost() {
  // Made on first use, so a caller that runs during static initialisation finds a host too.
  static std::unique_ptr<PictureHost> host = std::make_unique<PictureHost>();
  return host;
}

bool HasFiles() { return platform::HasKit() && platform::TheKit().HasGameFiles(); }

}  // namespace

// The reference is good only until another host is installed, which destroys this one.
PictureHost& ThePictureHost() { return *InstalledHost(); }

// The refusal concerns the file last asked for, so call this right after the failed load and
// before any other file is requested.
std::string UnreadFileText(PictureHost& host, std::string missingText) {
  std::string refusal = host.LastFileRefusal();
  return refusal.empty() ? std::move(missingText) : std::move(refusal);
}

// Tries the out-of-memory reason, then a too-large one whose sizes can be read from the text;
// anything else is returned untouched. The numbers become strings because the catalogue text takes
// %s.
std::string ImageReasonText(const std::string& reason) {
  if (reason == platform::kImageOutOfMemory) return GetCatalogText("画像の展開に必要なメモリを確保できませんでした");
  const std::optional<platform::TooLargeImage> tooLarge = platform::TooLargeImageIn(reason);
  if (!tooLarge) return reason;
  return FormatCatalogText(
      "画像が大きすぎます（%s x %s ピクセル。画像は一辺 %s ピクセル、全体で %s ピクセルまでです）",
      {std::to_string(tooLarge->width), std::to_string(tooLarge->height), std::to_string(platform::kMaxImageSide),
       std::to_string(platform::kMaxImagePixels)});
}

void InstallPictureHost(std::unique_ptr<PictureHost> host) {
  // The slot is never left empty: a null host is replaced by a new default one, so ThePictureHost
  // can always dereference it.
  InstalledHost() = host ? std::move(host) : std::make_unique<PictureHost>();
}

std::optional<std::vector<uint8_t>> PictureHost::ReadFile(const std::string& path) {
  if (!HasFiles() || path.empty()) return std::nullopt;
  return platform::TheKit().files().ReadWhole(path, platform::kLargestImageFile);
}

std::string PictureHost::LastFileRefusal() { return FileRefusalText(); }

bool PictureHost::ProgramEnding() { return platform::TerminationRequested(); }

int32_t PictureHost::MakeImage(std::span<const uint8_t> bytes) {
  if (!platform::HasKit()) return -1;
  return platform::TheKit().renderer().LoadImage(bytes);
}

std::string PictureHost::LastImageError() {
  return platform::HasKit() ? platform::TheKit().renderer().LastError() : std::string();
}

PictureHost::MediaLoad PictureHost::LoadMediaFile(const std::string& path, bool imagesOnly) {
  MediaLoad result;
  if (!HasFiles() || path.empty()) {
    // The handle stays -1 and read stays false, so MakeGraphic reports this as a file that was not
    // found, not as one that failed to decode.
    result.reason = "no game files";
    return result;
  }
  platform::Kit& kit = platform::TheKit();
  platform::MediaFileLoad load =
      platform::LoadImageOrMovieFile(kit.renderer(), kit.movies(), kit.files(), path, imagesOnly);
  result.handle = load.handle;
  result.read = load.read;
  result.reason = std::move(load.error);
  return result;
}

bool PictureHost::RemakeImage(int32_t image, std::span<const uint8_t> bytes) {
  return platform::HasKit() && platform::TheKit().renderer().RemakeImage(image, bytes);
}

bool PictureHost::ImageSize(int32_t image, int32_t& width, int32_t& height) {
  // Both sizes are written whatever happens; without a kit the caller gets 0 x 0 and false.
  int w = 0, h = 0;
  const bool known = platform::HasKit() && platform::TheKit().renderer().ImageSize(image, w, h);
  width = w;
  height = h;
  return known;
}

// The view has a handle of its own, released apart from its source, as ReleaseRow does with its
// cells.
int32_t PictureHost::DeriveImage(int32_t source, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!platform::HasKit()) return -1;
  return platform::TheKit().renderer().DeriveImage(source, x, y, width, height);
}

void PictureHost::Release(int32_t handle) {
  // -1 stands for a load that failed and 0 for the graph of an erased picture, so callers may pass
  // either without checking.
  if (handle != -1 && handle != 0 && platform::HasKit()) platform::TheKit().ReleaseHandle(handle);
}

void PictureHost::ReleaseAllImages() {
  if (platform::HasKit()) platform::TheKit().renderer().ReleaseAllImages();
}

// Each call makes another image that the caller must own; ReloadPictureFiles hands it to Adopt.
int32_t PictureHost::ImageFromSoftImage(int32_t softImage) {
  return platform::HasKit() ? platform::TheKit().renderer().ImageFromSoftImage(softImage) : -1;
}

bool PictureHost::DebugWindowOpen() { return g_debugWindowOpen >= 1; }

int64_t PictureHost::LiveImageCount() {
  return platform::HasKit() ? static_cast<int64_t>(platform::TheKit().renderer().ImageCount()) : 0;
}

int32_t PictureHost::LoadMaskFile(const std::string& path) {
  if (!platform::HasKit()) return -1;
  platform::Kit& kit = platform::TheKit();
  // The reader is a temporary that lives only until this call returns.
  return kit.renderer().LoadMaskFile(platform::GameFileReader(kit.files()), path);
}

void PictureHost::ReleaseMask(int32_t mask) {
  if (platform::HasKit()) platform::TheKit().renderer().ReleaseMask(mask);
}

// False means no kit or no movie, and LoadGraphic uses the answer to tell movies from still
// images.
bool PictureHost::PlayMovie(int32_t image) { return platform::HasKit() && platform::TheKit().movies().Play(image, false); }

void PictureHost::PauseMovie(int32_t image) {
  if (platform::HasKit()) platform::TheKit().movies().Pause(image);
}

void PictureHost::SeekMovie(int32_t image, int64_t positionMillis) {
  if (platform::HasKit()) platform::TheKit().movies().Seek(image, positionMillis);
}

void PictureHost::SetMovieRate(int32_t image, double rate) {
  if (platform::HasKit()) platform::TheKit().movies().SetRate(image, rate);
}

// Takes the scale MovieKitVolume gives: a movie volume of 50 under a master volume of 100 becomes
// 10000 - 125000 / 100 = 8750.
void PictureHost::SetMovieVolume(int32_t image, int32_t volume) {
  if (platform::HasKit()) platform::TheKit().movies().SetVolume(image, volume);
}

int64_t PictureHost::MoviePosition(int32_t image) {
  // -1 because 0 is a real position, the movie's start.
  return platform::HasKit() ? platform::TheKit().movies().PositionMillis(image) : -1;
}

int64_t PictureHost::MovieFrameCount(int32_t image) {
  return platform::HasKit() ? platform::TheKit().movies().FrameCount(image) : -1;
}

int64_t PictureHost::MovieFrameTimeMicros(int32_t image) {
  // The fallback here is 0, unlike the -1 of the position and frame count, so check it before
  // dividing by it.
  return platform::HasKit() ? platform::TheKit().movies().FrameTimeMicros(image) : 0;
}

bool PictureHost::MovieIsPlaying(int32_t image) { return platform::HasKit() && platform::TheKit().movies().IsPlaying(image); }

void PictureHost::UpdateMovies() {
  if (platform::HasKit()) platform::TheKit().movies().Update();
}
