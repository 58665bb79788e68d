// Where the game thread and the audio thread meet: the queue of commands
// (and what the audio thread has let go of, freed on the game thread), and
// the audio thread's side, which applies the commands and mixes.
#include <algorithm>
#include <cstddef>
#include <iterator>

#include "platform/sound/mix_voice.h"
#include "platform/sound/mixer_command.h"
#include "platform/sound/sound_mixer.h"
#include "platform/system/memory_refusal.h"

namespace platform {

// Returns nullptr both when the audio thread already has the voice and when none was queued.
// Otherwise the voice becomes the caller's, and the queue keeps nothing that would act on it.
std::unique_ptr<MixVoice> SoundMixer::TakeBackUntaken(int handle) {
  std::lock_guard lock(queueLock_);
  const auto added = std::find_if(queued_.rbegin(), queued_.rend(), [handle](const MixerCommand& command) {
    return command.op == MixerCommand::Op::Add && command.handle == handle;
  });
  if (added == queued_.rend()) return nullptr;
  // The voice is moved out before the erase below, which would otherwise destroy it along with its
  // command, under the lock.
  std::unique_ptr<MixVoice> voice = std::move(added->voice);
  // The commands for the handle from its Add on are its voice's; any before
  // it are not.
  const auto first = std::prev(added.base());
  // With Remove 5, Add 5, Play 7, SetGain 5 queued, taking back 5 leaves Remove 5, Play 7: the
  // Remove is for an earlier voice of that handle and must still reach the audio thread.
  // RemoveAll, Attach and Detach concern no single handle, so they stay whatever their handle
  // field holds.
  const auto kept = std::remove_if(first, queued_.end(), [handle](const MixerCommand& command) {
    using Op = MixerCommand::Op;
    return command.handle == handle && command.op != Op::RemoveAll && command.op != Op::Attach &&
           command.op != Op::Detach;
  });
  queued_.erase(kept, queued_.end());
  return voice;
}

bool SoundMixer::TakeBackUntakenAttach(const std::shared_ptr<MixerStream>& stream) {
  // Declared before the lock, so it is destroyed after it: locals go in reverse order.
  std::shared_ptr<MixerStream> untaken;  // freed outside the lock
  std::lock_guard lock(queueLock_);
  const auto attach = std::find_if(queued_.rbegin(), queued_.rend(), [&stream](const MixerCommand& command) {
    return command.op == MixerCommand::Op::Attach && command.stream == stream;
  });
  if (attach == queued_.rend()) return false;
  untaken = std::move(attach->stream);
  // A reverse iterator's base() is one past its element, hence the step back.
  queued_.erase(std::prev(attach.base()));
  return true;
}

void SoundMixer::TakeBackAllUntaken() {
  // Freed outside the lock; the streams' commands stay.
  std::vector<MixerCommand> untaken;
  std::lock_guard lock(queueLock_);
  // The partition is stable because order matters among the commands that stay: a Detach moved
  // ahead of its Attach would find nothing to remove, and the stream would then be mixed on.
  const auto sounds = std::stable_partition(queued_.begin(), queued_.end(), [](const MixerCommand& command) {
    return command.op == MixerCommand::Op::Attach || command.op == MixerCommand::Op::Detach;
  });
  untaken.assign(std::make_move_iterator(sounds), std::make_move_iterator(queued_.end()));
  queued_.erase(sounds, queued_.end());
}

// The list of mixed streams belongs to the audio thread, so only its published count is read here.
// A queued Detach adds nothing, as its stream is still counted where it is held.
size_t SoundMixer::StreamsHeld() {
  std::lock_guard lock(queueLock_);
  const auto untaken = std::count_if(queued_.begin(), queued_.end(), [](const MixerCommand& command) {
    return command.op == MixerCommand::Op::Attach;
  });
  return static_cast<size_t>(untaken) + retiredStreams_.size() + streamsMixed_.load(std::memory_order_acquire);
}

size_t SoundMixer::CommandsQueued() {
  std::lock_guard lock(queueLock_);
  return queued_.size();
}

size_t SoundMixer::VoicesHeld() {
  std::lock_guard lock(queueLock_);
  const auto untaken = std::count_if(queued_.begin(), queued_.end(), [](const MixerCommand& command) {
    return command.op == MixerCommand::Op::Add && command.voice;
  });
  return static_cast<size_t>(untaken) + retiredVoices_.size() + voicesMixed_.load(std::memory_order_acquire);
}

// Serials rise in queue order, and a voice is given the serial of each command applied to it.
// DropRetired comes before the lock because it takes the same mutex, which cannot be locked twice
// by one thread.
uint64_t SoundMixer::Send(MixerCommand command) {
  DropRetired();
  command.serial = nextCommand_++;
  const uint64_t serial = command.serial;
  std::lock_guard lock(queueLock_);
  queued_.push_back(std::move(command));
  return serial;
}

void SoundMixer::DropRetired() {
  // Freed here, on the game thread, so the audio thread never frees big buffers.
  std::vector<std::unique_ptr<MixVoice>> voices;
  std::vector<std::shared_ptr<MixerStream>> streams;
  {
    // Only the swaps happen under the lock; the destructors run at the end of the function, once
    // this inner block has released it.
    std::lock_guard lock(queueLock_);
    voices.swap(retiredVoices_);
    streams.swap(retiredStreams_);
  }
}

// ---- Audio thread ----

MixVoice* SoundMixer::VoiceOf(int handle) {
  for (auto& voice : voices_)
    if (voice->Handle() == handle) return voice.get();
  return nullptr;
}

// The first switch deals with commands that change the lists of voices and streams, and each of
// those continues the loop. The others fall through to the second switch, which needs a voice that
// is being mixed.
void SoundMixer::ApplyCommands(std::vector<MixerCommand>& commands) {
  std::vector<std::unique_ptr<MixVoice>> retiredVoices;
  std::vector<std::shared_ptr<MixerStream>> retiredStreams;
  // The count is a member so that Render can tell how far the loop got when memory runs out.
  for (applied_ = 0; applied_ < commands.size(); ++applied_) {
    MixerCommand& command = commands[applied_];
    using Op = MixerCommand::Op;
    switch (command.op) {
      case Op::Add:
        voices_.push_back(std::move(command.voice));
        voices_.back()->NoteCommand(command.serial);
        continue;
      case Op::Remove:
        for (auto it = voices_.begin(); it != voices_.end(); ++it) {
          if ((*it)->Handle() != command.handle) continue;
          retiredVoices.push_back(std::move(*it));
          voices_.erase(it);
          break;
        }
        continue;
      case Op::RemoveAll:
        for (auto& voice : voices_) retiredVoices.push_back(std::move(voice));
        voices_.clear();
        continue;
      case Op::Attach:
        streams_.push_back(std::move(command.stream));
        continue;
      case Op::Detach: {
        // The command's share outlives the mix's: the stream is freed on
        // the game thread.
        const auto it = std::find(streams_.begin(), streams_.end(), command.stream);
        if (it != streams_.end()) streams_.erase(it);
        // Handed back even when the stream was not in the mix, so this share too is freed on the
        // game thread.
        retiredStreams.push_back(std::move(command.stream));
        continue;
      }
      default:
        break;
    }
    MixVoice* voice = VoiceOf(command.handle);
    // A command for a voice that is no longer mixed is dropped.
    if (voice == nullptr) continue;
    switch (command.op) {
      case Op::Play:
        voice->Play(command.looping, command.fromStart, static_cast<uint32_t>(command.first));
        break;
      case Op::Stop:
        voice->Stop();
        break;
      case Op::SetPosition:
        voice->SetPosition(command.first);
        break;
      case Op::SetLoop:
        voice->SetLoop(command.first, command.second);
        break;
      case Op::SetFrequency:
        voice->SetFrequency(static_cast<int>(command.first));
        break;
      case Op::SetGain:
        voice->SetGain(command.gain);
        break;
      default:
        break;
    }
    voice->NoteCommand(command.serial);
  }
  // Clearing keeps the capacity, and the next swap hands that buffer to the queue for reuse.
  commands.clear();
  if (!retiredVoices.empty() || !retiredStreams.empty()) {
    std::lock_guard lock(queueLock_);
    for (auto& voice : retiredVoices) retiredVoices_.push_back(std::move(voice));
    for (auto& stream : retiredStreams) retiredStreams_.push_back(std::move(stream));
  }
}

void SoundMixer::Render(float* out, int frames) {
  const size_t samples = 2 * static_cast<size_t>(std::max(0, frames));
  std::fill_n(out, samples, 0.0f);
  if (RanWithinMemory([&] { RenderCommandsAndVoices(out, frames); })) return;
  // A mix that could not get its memory is silence this time. The commands
  // applied are done with; the rest are applied at the next call first.
  taken_.erase(taken_.begin(), taken_.begin() + static_cast<std::ptrdiff_t>(std::min(applied_, taken_.size())));
  // If memory ran out with 2 of 5 commands applied, three stay, the interrupted one first. The min
  // covers a failure after ApplyCommands emptied the list while the count still stood.
  applied_ = 0;
  std::fill_n(out, samples, 0.0f);
  NoteRefusedOffThread(RefusedWork::SoundMixing);
}

void SoundMixer::RenderCommandsAndVoices(float* out, int frames) {
  applied_ = 0;
  {
    std::lock_guard lock(queueLock_);
    // The list holds something here only after a call that ran out of memory. Those commands are
    // older, so the queue goes behind them; otherwise a swap suffices and allocates nothing under
    // the lock.
    if (taken_.empty()) {
      taken_.swap(queued_);
    } else {
      taken_.insert(taken_.end(), std::make_move_iterator(queued_.begin()), std::make_move_iterator(queued_.end()));
      queued_.clear();
    }
  }
  ApplyCommands(taken_);
  voicesMixed_.store(voices_.size(), std::memory_order_release);
  streamsMixed_.store(streams_.size(), std::memory_order_release);
  for (auto& voice : voices_) {
    voice->MixInto(out, frames);
    voice->Publish();
  }
  for (auto& stream : streams_) stream->MixInto(out, frames);
  // Clamped once, after everything is summed: 0.8 + 0.6 - 0.5 gives 0.9, where clamping after the
  // second would give 0.5.
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace platform
