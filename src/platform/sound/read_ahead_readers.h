#pragma once
// The threads that read streamed sounds ahead of the mixer: they top up the
// buffer of every streamed voice a piece at a time, so the audio device's
// callback never reads a file. Each reader takes whichever voice wants
// frames and is not being read by another. Readers are started as streamed
// voices come, so that up to kMostReaders are free for the voices nobody
// is reading: a file that blocks holds up one reader and its own voice
// alone, and another reader is started for the others should they need one
// (never more readers than voices).
//
// A reader may be blocked in a read that never returns (storage that stops
// answering). Ending never waits for it: the readers are detached, and
// what they use (the sources, and the state they share here) they own a
// share of, so one left behind touches nothing that is gone; it ends by
// itself should its read ever return. A voice whose file on disk is being
// read by a reader (one held there for good, say, as the game starts the
// same music again) is not given another reader: it waits for that read,
// so a file that hangs holds one reader at most however often it starts.
#include <atomic>
#include <memory>

namespace platform {

class ReadAheadSource;

class ReadAheadReaders {
 public:
  static constexpr size_t kMostReaders = 4;

  ReadAheadReaders();
  // Asks every reader to end, and waits a little for those not held in a
  // read; those still reading after that are left behind.
  ~ReadAheadReaders();
  ReadAheadReaders(const ReadAheadReaders&) = delete;
  ReadAheadReaders& operator=(const ReadAheadReaders&) = delete;

  void Add(std::shared_ptr<ReadAheadSource> source);
  // Something may need reading: a voice took frames, moved or closed.
  void Wake();

  // Whether the mixing thread, finding a voice's frames not read yet, waits
  // for a reader to read them (an offline mix, where time does not run) or
  // plays silence for that voice until they come (a real device).
  void SetMixingWaits(bool waits) { mixingWaits_.store(waits, std::memory_order_relaxed); }
  bool MixingWaits() const { return mixingWaits_.load(std::memory_order_relaxed); }

  // Readers started and not ended yet (for tests).
  size_t ReaderCount() const;
  // The voices read ahead that are held here: those playing, and those let
  // go of that no reader has dropped yet.
  size_t SourcesHeld() const;
  // Waits until every voice is read ahead as far as it wants, no voice let
  // go of is held, and no reader is at work: what the readers hold then is
  // what the voices keep, with no piece on its way (a test counts the
  // program's memory then). A file that never answers makes it wait for
  // ever: only for files that answer.
  void WaitUntilSettled();

 private:
  struct Shared;

  std::atomic<bool> mixingWaits_{true};
  std::shared_ptr<Shared> shared_;
};

}  // namespace platform
