#pragma once
// The picture host of the picture fuzz targets: images are numbers, every
// file reads as a few bytes that make a 64 x 64 image, movies never play,
// and no error box is shown (the scene number stays 1).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "picture/picture_host.h"
#include "runtime/error_report_host.h"

class SilentReportHost final : public ErrorReportHost {
 public:
  int32_t SceneNumber() override { return 1; }
};

class FakeImageHost : public PictureHost {
 public:
  std::optional<std::vector<uint8_t>> ReadFile(const std::string&) override { return std::vector<uint8_t>{1}; }
  int32_t MakeImage(std::span<const uint8_t>) override { return ++next_; }
  MediaLoad LoadMediaFile(const std::string&, bool) override { return {++next_, true, {}}; }
  bool RemakeImage(int32_t, std::span<const uint8_t>) override { return true; }
  bool ImageSize(int32_t, int32_t& width, int32_t& height) override {
    width = height = 64;
    return true;
  }
  int32_t DeriveImage(int32_t, int32_t, int32_t, int32_t, int32_t) override { return ++next_; }
  void Release(int32_t) override {}
  int32_t ImageFromSoftImage(int32_t) override { return ++next_; }
  int64_t LiveImageCount() override { return 0; }
  bool PlayMovie(int32_t) override { return false; }
  void PauseMovie(int32_t) override {}
  void SeekMovie(int32_t, int64_t) override {}
  void SetMovieRate(int32_t, double) override {}
  void SetMovieVolume(int32_t, int32_t) override {}
  int64_t MoviePosition(int32_t) override { return -1; }
  bool MovieIsPlaying(int32_t) override { return false; }
  void UpdateMovies() override {}

 private:
  int32_t next_ = 1;
};
