#pragma once
// A movie read from a file on disk, counting the bytes asked of it and the
// largest single read. The counts are atomic: a movie's sound track is read
// on the mixer's read-ahead threads while the test looks.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/files/file_stream.h"
#include "platform/movie/movie_source.h"

namespace render_testing {

class CountingMovieSource final : public platform::MovieSource {
 public:
  explicit CountingMovieSource(const std::filesystem::path& file) {
    std::string error;
    stream_ = platform::FileStream::OpenOnDisk(file, error);
  }
  int64_t Size() const override { return stream_->Size(); }
  int64_t ReadAt(int64_t offset, void* buffer, int64_t bytes) override {
    int64_t largest = largestRead.load();
    while (bytes > largest && !largestRead.compare_exchange_weak(largest, bytes)) {
    }
    const int64_t got = stream_->ReadAt(offset, buffer, bytes);
    if (got > 0) read += got;
    return got;
  }

  std::atomic<int64_t> read{0};
  std::atomic<int64_t> largestRead{0};

 private:
  std::unique_ptr<platform::FileStream> stream_;
};

}  // namespace render_testing
