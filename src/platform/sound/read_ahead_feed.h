#pragma once
// The feed of a voice that plays a sound from its file: it takes the frames
// the read-ahead readers have read. A frame not read yet is not waited for on
// a real device (the voice is silent until it comes); an offline mix waits
// for it, so the output is the same however slow the file is. The mixing
// thread never reads the file itself, so a read that never returns holds a
// reader, not the mix: the wait ends when a termination signal comes (the
// voice is then left silent) and the program ends by the signal.
#include <memory>
#include <optional>

#include "platform/files/file_stream.h"

#include "platform/sound/sample_reader.h"
#include "platform/sound/voice_feed.h"
#include "platform/sound/voice_status.h"

namespace platform {

class ReadAheadSource;
class ReadAheadReaders;

class ReadAheadFeed final : public VoiceFeed {
 public:
  // `file` is the file on disk the reader reads, when it reads one.
  ReadAheadFeed(std::unique_ptr<SampleReader> reader, int64_t totalFrames, std::shared_ptr<VoiceStatus> status,
                ReadAheadReaders& thread, std::optional<FileIdentity> file = std::nullopt);
  ~ReadAheadFeed() override;

  void Seek(int64_t frame) override;
  int Pull(float* stereo, int frames) override;
  bool Dry() const override { return dry_; }
  void SetPlaying(bool playing) override;

 protected:
  void ChangeSetting(const LoopSetting& setting) override;

 private:
  std::shared_ptr<ReadAheadSource> source_;
  ReadAheadReaders& thread_;
  bool dry_ = false;
};

}  // namespace platform
