#include "platform/sound/read_ahead_feed.h"

#include <algorithm>
#include <chrono>

#include "platform/sound/read_ahead_source.h"
#include "platform/sound/read_ahead_readers.h"
#include "platform/system/termination_signals.h"

namespace platform {
namespace {

// How long an offline mix waits for a voice's frames before it asks again
// whether a termination signal came (a wake-up comes sooner once they are read).
constexpr auto kWaitSlice = std::chrono::milliseconds(20);

}  // namespace

ReadAheadFeed::ReadAheadFeed(std::unique_ptr<SampleReader> reader, int64_t totalFrames,
                             std::shared_ptr<VoiceStatus> status, ReadAheadReaders& thread,
                             std::optional<FileIdentity> file)
    : VoiceFeed(totalFrames),
      source_(std::make_shared<ReadAheadSource>(std::move(reader), totalFrames, std::move(status), file)),
      thread_(thread) {
  thread_.Add(source_);
}

ReadAheadFeed::~ReadAheadFeed() {
  source_->Close();
  thread_.Wake();
}

void ReadAheadFeed::Seek(int64_t frame) {
  frame = std::clamp<int64_t>(frame, 0, total_);
  dry_ = false;
  if (frame == position_) return;  // what was read ahead goes on from here
  position_ = frame;
  source_->Restart(frame, setting_);
  thread_.Wake();
}

void ReadAheadFeed::ChangeSetting(const LoopSetting& setting) {
  const LoopRule before = Rule();
  setting_ = setting;
  source_->ChangeRule(position_, before, Rule(), setting_);
  thread_.Wake();
}

void ReadAheadFeed::SetPlaying(bool playing) {
  source_->SetWanted(playing);
  thread_.Wake();
}

int ReadAheadFeed::Pull(float* stereo, int frames) {
  ReadAheadSource::Taken taken = source_->Take(stereo, frames, position_, total_);
  while (taken.frames < frames && !taken.ended && thread_.MixingWaits()) {
    // Everything read was taken: a reader reads on while this waits, a
    // slice at a time, asking before each whether the program ends (the
    // voice is silent from then on, and ending never waits for a file).
    if (TerminationRequested()) break;
    thread_.Wake();
    if (!source_->WaitForFrames(kWaitSlice)) continue;
    const ReadAheadSource::Taken more =
        source_->Take(stereo + 2 * taken.frames, frames - taken.frames, taken.position, taken.total);
    taken.frames += more.frames;
    taken.position = more.position;
    taken.total = more.total;
    taken.ended = more.ended;
    taken.roomToRead = more.roomToRead;
  }
  position_ = taken.position;
  total_ = taken.total;
  dry_ = taken.frames < frames && !taken.ended;
  if (taken.roomToRead) thread_.Wake();
  return taken.frames;
}

}  // namespace platform
