/*
 * Makes music bytes into sound files through two routes that end in the same type, so a benchmark
 * can time either alike. A file that does not open, or a decode that does not start, throws
 * std::runtime_error.
 */
#include "music_files.h"

#include <algorithm>
#include <fstream>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

#include "builder/lz_encoder.h"
#include "data/archive/decoded_entry_source.h"
#include "data/archive/stored_contents.h"
#include "platform/files/file_stream.h"

namespace bench_support {

platform::SoundFile LooseMusicFile(const std::vector<uint8_t>& bytes, const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / "music.ogg";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is opened for reading below.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::string error;
  platform::SoundFile file = platform::FileStream::OpenOnDisk(path, error);
  if (!file) throw std::runtime_error(error);
  return file;
}

PackedMusic::PackedMusic(const std::vector<uint8_t>& bytes, std::filesystem::path folder)
    : run_(std::make_shared<const std::vector<uint8_t>>(builder::EncodeArchiveLz(bytes))),
      size_(bytes.size()),
      folder_(std::move(folder)) {}

platform::SoundFile PackedMusic::Open() const {
  archive::StoredLayout layout;
  layout.lz = true;
  layout.storedLength = run_->size();
  // Holds its own reference to the run, so the returned file still reads after a temporary
  // PackedMusic is gone. The copy has no bounds check: offsets must stay within storedLength.
  const archive::StoredRunReader read = [run = run_](uint64_t offset, std::span<uint8_t> out) {
    std::copy_n(run->begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
    return true;
  };
  // size_ is the decoded length, unlike storedLength, which counts coded bytes.
  auto source = std::make_shared<archive::DecodedEntrySource>(
      [read, layout, size = size_](bool&) { return archive::PullStoredRun(read, layout, size); }, size_, folder_);
  if (!source->Start()) throw std::runtime_error("the packed music does not decode");
  return platform::FileStream::FromSource(archive::DecodedEntrySource::Reader(source), static_cast<int64_t>(size_));
}

}  // namespace bench_support
