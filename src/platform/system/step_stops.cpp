/*
 * Answers, for long work, whether it should stop, from two sources: the termination state and an
 * optional function that tells of a closed window. StopBeforeStep lets the watcher run first, so a
 * signal sent from inside it can already count in that same answer.
 */
#include "platform/system/step_stops.h"

#include <atomic>
#include <utility>

#include "platform/system/termination_signals.h"

namespace platform {

namespace {

// Built at first use and guarded by no lock: set the watcher while no other thread is in
// StopBeforeStep.
std::function<void(StoppableWork)>& Watcher() {
  static std::function<void(StoppableWork)> watcher;
  return watcher;
}

// Atomic, because one thread may replace the function while others ask.
std::atomic<bool (*)()> g_closeHeard = nullptr;

}  // namespace

std::string_view NameOf(StoppableWork work) {
  switch (work) {
    case StoppableWork::Start: return "start";
    case StoppableWork::Merge: return "merge";
    case StoppableWork::ArchiveScan: return "archive scan";
    case StoppableWork::ArchivePreload: return "archive preload";
    case StoppableWork::Fonts: return "fonts";
    case StoppableWork::DataFiles: return "data files";
    case StoppableWork::ImageDecode: return "image decode";
    case StoppableWork::MovieDecode: return "movie decode";
    case StoppableWork::GlyphRender: return "glyph render";
    case StoppableWork::EventCommand: return "event command";
    case StoppableWork::ArchiveDecode: return "archive decode";
    case StoppableWork::TextExpansion: return "text expansion";
    case StoppableWork::SoundDecode: return "sound decode";
    case StoppableWork::TextLayout: return "text layout";
  }
  return "?";
}

bool StopBeforeStep(StoppableWork work) {
  if (Watcher()) Watcher()(work);
  return StopRequested();
}

bool StopRequested() {
  if (TerminationRequested()) return true;
  // Loaded once into a local, so that a nullptr stored between the test and the call cannot be
  // called.
  bool (*heard)() = g_closeHeard.load();
  return heard != nullptr && heard();
}

void HearWindowClose(bool (*heard)()) { g_closeHeard.store(heard); }

void WatchSteps(std::function<void(StoppableWork work)> watcher) { Watcher() = std::move(watcher); }

}  // namespace platform
