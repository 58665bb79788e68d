#pragma once
// The frames of one streamed voice read ahead of the mixer, and the feed
// that reads them from the sound's file. Two sides meet here under a lock
// that is held only to hand frames over, never while a file is read:
// - the reader (one of the read-ahead readers) decodes a piece at a time
//   into the buffer (FillIfFree);
// - the mixing thread takes frames out (Take), and changes the loop setting
//   or the position, which drops what was read ahead past the first frame
//   that the change alters and has the reader go on from there.
// Each piece read keeps the loop rule its frames follow, so the mixing side
// knows the source position of every frame it takes.
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/files/file_stream.h"

#include "platform/sound/loop_feed.h"
#include "platform/sound/voice_status.h"

namespace platform {

class ReadAheadSource {
 public:
  // Frames decoded at a time, and the most read ahead for a playing voice
  // (a voice that waits to play keeps one piece).
  static constexpr int kPieceFrames = 4096;
  static constexpr int kBufferFrames = 8 * kPieceFrames;

  // `file` is the file on disk the reader reads, when it reads one.
  ReadAheadSource(std::unique_ptr<SampleReader> reader, int64_t totalFrames, std::shared_ptr<VoiceStatus> status,
                  std::optional<FileIdentity> file = std::nullopt);
  ReadAheadSource(const ReadAheadSource&) = delete;
  ReadAheadSource& operator=(const ReadAheadSource&) = delete;

  // ---- Reader side ----
  // Reads one piece when the buffer has room for one it wants, unless
  // another thread is reading this source now (false then, at once: a
  // reader goes on to other voices instead of waiting for it); true when it
  // did any work.
  bool FillIfFree();
  bool Closed() const;
  // Whether a reader has work here now: a change of position or loop to
  // apply, or room for a piece the voice wants.
  bool WantsReading() const;
  const std::optional<FileIdentity>& File() const { return file_; }
  // The read ahead cannot get the memory it needs (its buffer, or a reader's
  // thread): the voice plays what was read and ends there, and the refusal
  // is noted for the game's thread (see NoteRefusedOffThread).
  void RefuseForWantOfMemory();

  // ---- Mixing side ----
  struct Taken {
    int frames = 0;
    int64_t position = 0;  // the position after the frames taken
    int64_t total = 0;     // the sound's length as the reader now knows it
    bool ended = false;    // no frame is left to play: the play ends here
    bool roomToRead = false;  // the buffer has room for a piece the reader should read
  };
  // Takes up to `frames` frames read ahead; `position` and `total` are where
  // the mixing side stands before.
  Taken Take(float* stereo, int frames, int64_t position, int64_t total);
  // Waits at most `slice` until frames are there to take or the reader has
  // reached the end; true then.
  bool WaitForFrames(std::chrono::milliseconds slice);
  // The loop rule goes from `before` to `after` at `position` (the mixing
  // side's) with `setting` as set.
  void ChangeRule(int64_t position, const LoopRule& before, const LoopRule& after, const LoopSetting& setting);
  // Drops everything read ahead; the reader goes on from `position`.
  void Restart(int64_t position, const LoopSetting& setting);
  void SetWanted(bool wanted);
  // The voice is gone: nothing more is read.
  void Close();

 private:
  struct Piece {
    LoopFeed::Piece rule;
    int count = 0;
    int taken = 0;
    int64_t totalAfter = 0;
  };
  struct Request {
    LoopSetting setting;
    bool seek = false;
    int64_t position = 0;
  };
  static constexpr int kMostPieces = 64;

  int TargetFrames() const { return wanted_ ? kBufferFrames : kPieceFrames; }
  // The frames of the next piece the voice wants read (0 for none); under lock_.
  int PieceWanted() const;
  bool FillHoldingDecode();
  void GrowBuffer(int frames);
  void RefuseForWantOfMemory(uint64_t generation);
  void KeepOnly(int64_t frames);
  void Commit(const float* stereo, int frames, const LoopFeed::Piece& rule, int64_t totalAfter);
  void RestartLocked(int64_t position, const LoopSetting& setting);

  std::shared_ptr<VoiceStatus> status_;
  const std::optional<FileIdentity> file_;

  // Reader side, under decodeLock_.
  std::mutex decodeLock_;
  LoopFeed feed_;
  std::vector<float> scratch_;

  // Shared, under lock_.
  mutable std::mutex lock_;
  std::condition_variable readable_;  // a piece was read, or the end reached
  std::vector<float> buffer_;  // a ring of frames, interleaved stereo
  int capacity_ = 0;           // frames the ring holds
  int readIndex_ = 0;
  int buffered_ = 0;
  std::array<Piece, kMostPieces> pieces_{};
  int firstPiece_ = 0;
  int pieceCount_ = 0;
  uint64_t generation_ = 0;  // raised by each restart; pieces of an older one are dropped
  Request request_;
  bool requestPending_ = false;
  bool atEnd_ = false;  // the reader reached the end of the sound under this generation
  int64_t endTotal_ = 0;
  bool wanted_ = false;
  bool closed_ = false;
};

}  // namespace platform
