/*
 * Keeps a ring of stereo frames between the readers that decode them and the mixing thread that
 * takes them. A fill decodes at most one piece into a scratch buffer under decodeLock_ and lets go
 * of lock_ meanwhile, so Take need not wait for a file. Commit stores each piece with the loop
 * rule it was read by, from which Take works out the position reached. A restart empties the ring,
 * leaves a request for the next fill and raises generation_, so that a piece still being read is
 * dropped.
 */
#include "platform/sound/read_ahead_source.h"

#include "platform/system/memory_refusal.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

void CopyFrames(float* to, const float* from, int frames) {
  std::memcpy(to, from, static_cast<size_t>(frames) * 2 * sizeof(float));
}

}  // namespace

ReadAheadSource::ReadAheadSource(std::unique_ptr<SampleReader> reader, int64_t totalFrames,
                                 std::shared_ptr<VoiceStatus> status, std::optional<FileIdentity> file)
    : status_(std::move(status)), file_(file), feed_(std::move(reader), totalFrames) {}

// ---- Reader side ----

bool ReadAheadSource::FillIfFree() {
  // A source that another reader is filling is passed over, not waited for, so that the caller can
  // go on to the next voice.
  std::unique_lock decode(decodeLock_, std::try_to_lock);
  return decode.owns_lock() && FillHoldingDecode();
}

bool ReadAheadSource::FillHoldingDecode() {
  Request request;
  bool apply = false;
  uint64_t generation = 0;
  int want = 0, target = 0;
  {
    std::lock_guard lock(lock_);
    if (closed_) return false;
    apply = requestPending_;
    request = request_;
    requestPending_ = false;
    // Cleared once taken: a later change of setting alone reuses request_ and would otherwise
    // repeat the old seek.
    request_.seek = false;
    generation = generation_;
    target = TargetFrames();
    want = PieceWanted();
    if (!apply && want <= 0) return false;
  }
  LoopFeed::Piece rule;
  int got = 0;
  const bool read = RanWithinMemory([&] {
    if (apply) {
      feed_.SetLoop(request.setting.start, request.setting.end);
      feed_.SetLooping(request.setting.looping);
      if (request.seek) feed_.Seek(request.position);
    }
    if (want <= 0) return;
    // Only this side grows the buffer, and it holds decodeLock_.
    if (capacity_ < target) GrowBuffer(target);
    if (scratch_.empty()) scratch_.resize(2 * static_cast<size_t>(kPieceFrames));
    got = feed_.PullPiece(scratch_.data(), want, rule);
  });
  if (!read) {
    RefuseForWantOfMemory(generation);
    return true;
  }
  if (want <= 0) return true;
  {
    std::lock_guard lock(lock_);
    // A restart while the piece was read makes it out of date.
    if (closed_ || generation != generation_) return true;
    if (got > 0) {
      Commit(scratch_.data(), got, rule, feed_.TotalFrames());
    } else {
      atEnd_ = true;
      endTotal_ = feed_.TotalFrames();
    }
  }
  readable_.notify_all();
  return true;
}

void ReadAheadSource::RefuseForWantOfMemory() {
  uint64_t generation = 0;
  {
    std::lock_guard lock(lock_);
    generation = generation_;
  }
  RefuseForWantOfMemory(generation);
}

// Makes the refusal the end of the sound, so that Take reports it ended and a waiting mix goes on.
// One that a restart has overtaken is dropped, as it must not end what was asked for since.
void ReadAheadSource::RefuseForWantOfMemory(uint64_t generation) {
  {
    std::lock_guard lock(lock_);
    if (closed_ || generation != generation_) return;
    atEnd_ = true;
    endTotal_ = feed_.TotalFrames();
  }
  readable_.notify_all();
  NoteRefusedOffThread(RefusedWork::SoundReadAhead);
}

// Allocates before taking lock_, so that the mixing side waits for the copy alone. The frames are
// laid out from index 0: with capacity 8, readIndex_ 6 and 5 buffered, 2 come from the ring's end,
// then 3 from its start.
void ReadAheadSource::GrowBuffer(int frames) {
  std::vector<float> grown(2 * static_cast<size_t>(frames));
  std::lock_guard lock(lock_);
  const int first = std::min(buffered_, capacity_ - readIndex_);
  if (first > 0) CopyFrames(grown.data(), buffer_.data() + 2 * readIndex_, first);
  if (buffered_ > first) CopyFrames(grown.data() + 2 * first, buffer_.data(), buffered_ - first);
  buffer_.swap(grown);  // the old ring is freed here, after the lock, on this side
  capacity_ = frames;
  readIndex_ = 0;
  status_->bufferBytes.store(static_cast<int64_t>(buffer_.size() * sizeof(float)), std::memory_order_relaxed);
}

// Needs lock_ held. PieceWanted found the room before the read, and the mixing side can only have
// made more since.
void ReadAheadSource::Commit(const float* stereo, int frames, const LoopFeed::Piece& rule, int64_t totalAfter) {
  const int write = (readIndex_ + buffered_) % capacity_;
  const int first = std::min(frames, capacity_ - write);
  CopyFrames(buffer_.data() + 2 * write, stereo, first);
  if (frames > first) CopyFrames(buffer_.data(), stereo + 2 * first, frames - first);
  pieces_[static_cast<size_t>((firstPiece_ + pieceCount_) % kMostPieces)] = Piece{rule, frames, 0, totalAfter};
  ++pieceCount_;
  buffered_ += frames;
}

bool ReadAheadSource::Closed() const {
  std::lock_guard lock(lock_);
  return closed_;
}

bool ReadAheadSource::WantsReading() const {
  std::lock_guard lock(lock_);
  return !closed_ && (requestPending_ || PieceWanted() > 0);
}

// Needs lock_ held. Gives a full piece or 0, never a smaller one.
int ReadAheadSource::PieceWanted() const {
  const int room = TargetFrames() - buffered_;
  return !atEnd_ && pieceCount_ < kMostPieces && room >= kPieceFrames ? std::min(kPieceFrames, room) : 0;
}

// ---- Mixing side ----

ReadAheadSource::Taken ReadAheadSource::Take(float* stereo, int frames, int64_t position, int64_t total) {
  std::lock_guard lock(lock_);
  Taken taken{0, position, total, false};
  while (taken.frames < frames && pieceCount_ > 0) {
    Piece& piece = pieces_[static_cast<size_t>(firstPiece_)];
    const int count = std::min(frames - taken.frames, piece.count - piece.taken);
    const int first = std::min(count, capacity_ - readIndex_);
    CopyFrames(stereo + 2 * taken.frames, buffer_.data() + 2 * readIndex_, first);
    if (count > first) CopyFrames(stereo + 2 * (taken.frames + first), buffer_.data(), count - first);
    readIndex_ = (readIndex_ + count) % capacity_;
    buffered_ -= count;
    piece.taken += count;
    taken.frames += count;
    // Counted from the piece's first frame by its own rule, so a piece taken over several calls
    // keeps its place.
    taken.position = piece.rule.rule.After(piece.rule.first, piece.taken);
    if (piece.taken == piece.count) {
      taken.total = piece.totalAfter;
      firstPiece_ = (firstPiece_ + 1) % kMostPieces;
      --pieceCount_;
    }
  }
  // Falling short means no piece is left, so the end is reported only after the last buffered
  // frame.
  if (taken.frames < frames && atEnd_) {
    taken.ended = true;
    taken.total = endTotal_;
  }
  taken.roomToRead = !atEnd_ && buffered_ + kPieceFrames <= TargetFrames();
  return taken;
}

bool ReadAheadSource::WaitForFrames(std::chrono::milliseconds slice) {
  std::unique_lock lock(lock_);
  return readable_.wait_for(lock, slice, [this] { return pieceCount_ > 0 || atEnd_; });
}

void ReadAheadSource::ChangeRule(int64_t position, const LoopRule& before, const LoopRule& after,
                                 const LoopSetting& setting) {
  std::lock_guard lock(lock_);
  const int64_t alike = FramesAlike(position, before, after);
  if (alike == kAlikeForever) {
    // Every frame stays as it is: the reader takes the setting as it goes on.
    request_.setting = setting;
    // generation_ stays as it is, so a piece being read now is still committed.
    requestPending_ = true;
    return;
  }
  KeepOnly(std::min<int64_t>(alike, buffered_));
  // Decoding goes on from where the kept frames lead, or from `position` when none are kept.
  int64_t from = position;
  if (pieceCount_ > 0) {
    const Piece& last = pieces_[static_cast<size_t>((firstPiece_ + pieceCount_ - 1) % kMostPieces)];
    from = last.rule.rule.After(last.rule.first, last.count);
  }
  RestartLocked(after.Next(from), setting);
}

void ReadAheadSource::Restart(int64_t position, const LoopSetting& setting) {
  std::lock_guard lock(lock_);
  KeepOnly(0);
  RestartLocked(position, setting);
}

// Trims from the newest end, with lock_ held. With two pieces of 100 frames left, keeping 130 cuts
// the second to 30. readIndex_ stays, so the next Commit writes over the dropped frames.
void ReadAheadSource::KeepOnly(int64_t frames) {
  int64_t left = frames;
  int kept = 0;
  for (; kept < pieceCount_ && left > 0; ++kept) {
    Piece& piece = pieces_[static_cast<size_t>((firstPiece_ + kept) % kMostPieces)];
    const int64_t available = piece.count - piece.taken;
    if (left < available) piece.count = piece.taken + static_cast<int>(left);
    left -= std::min(left, available);
  }
  pieceCount_ = kept;
  buffered_ = static_cast<int>(frames - left);
}

void ReadAheadSource::RestartLocked(int64_t position, const LoopSetting& setting) {
  ++generation_;
  request_ = Request{setting, true, position};
  requestPending_ = true;
  // A sound that had ended is read again from the new position; PieceWanted gives 0 while this is
  // set.
  atEnd_ = false;
}

void ReadAheadSource::SetWanted(bool wanted) {
  std::lock_guard lock(lock_);
  wanted_ = wanted;
}

void ReadAheadSource::Close() {
  std::lock_guard lock(lock_);
  // Only marks the source: a fill under way may still be using the buffers, and drops its piece on
  // seeing this.
  closed_ = true;
}

}  // namespace platform
