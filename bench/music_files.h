#pragma once
// A music's bytes as the kit opens them, for the sound benchmarks: loose (a
// file on disk) or packed (a compressed archived file too large to hold,
// its LZ run decoded as it is read and the decoded bytes kept on disk).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/sound/sound_data.h"

namespace bench_support {

// `bytes` written to "music.ogg" in `folder` and opened.
platform::SoundFile LooseMusicFile(const std::vector<uint8_t>& bytes, const std::filesystem::path& folder);

// `bytes` LZ-coded once; each Open is a stream of a decode of its own,
// which keeps what it decoded in `folder`.
class PackedMusic {
 public:
  PackedMusic(const std::vector<uint8_t>& bytes, std::filesystem::path folder);
  platform::SoundFile Open() const;

 private:
  std::shared_ptr<const std::vector<uint8_t>> run_;
  uint64_t size_;
  std::filesystem::path folder_;
};

}  // namespace bench_support
