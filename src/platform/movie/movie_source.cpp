/*
 * Gives movies one kind of source over a FileStream, whether a stream handed in or one made from
 * bytes in memory, by passing each size query and read straight to it.
 */
#include "platform/movie/movie_source.h"

#include "platform/files/file_stream.h"

namespace platform {
namespace {

class StreamSource final : public MovieSource {
 public:
  explicit StreamSource(std::unique_ptr<FileStream> stream) : stream_(std::move(stream)) {}
  int64_t Size() const override { return stream_->Size(); }
  int64_t ReadAt(int64_t offset, void* buffer, int64_t bytes) override {
    return stream_->ReadAt(offset, buffer, bytes);
  }

 private:
  std::unique_ptr<FileStream> stream_;
};

}  // namespace

std::shared_ptr<MovieSource> MovieSourceOfStream(std::unique_ptr<FileStream> stream) {
  // No stream gives no source, so a StreamSource made here can use its stream unchecked.
  if (!stream) return nullptr;
  return std::make_shared<StreamSource>(std::move(stream));
}

std::shared_ptr<MovieSource> MovieSourceOfBytes(std::vector<uint8_t> bytes) {
  return MovieSourceOfStream(FileStream::FromMemory(std::move(bytes)));
}

}  // namespace platform
