/*
 * Holds at most one folder in a mutex-guarded record shared by the whole process, passed from the
 * code that notes it to the code that takes it.
 */
#include "platform/files/temporary_room_notice.h"

#include <mutex>
#include <utility>

namespace platform {
namespace {

struct Notes {
  std::mutex lock;
  bool noted = false;
  std::optional<std::filesystem::path> waiting;
};

Notes& TheNotes() {
  static Notes notes;
  return notes;
}

}  // namespace

void NoteNoRoomForTemporaryFile(const std::filesystem::path& folder) {
  Notes& notes = TheNotes();
  const std::lock_guard hold(notes.lock);
  if (notes.noted) return;
  notes.noted = true;
  notes.waiting = folder;
}

std::optional<std::filesystem::path> TakeNoRoomForTemporaryFile() {
  Notes& notes = TheNotes();
  const std::lock_guard hold(notes.lock);
  // Empties waiting but leaves noted set, so a folder noted after this is still dropped.
  return std::exchange(notes.waiting, std::nullopt);
}

void ForgetNoRoomNotes() {
  Notes& notes = TheNotes();
  const std::lock_guard hold(notes.lock);
  notes.noted = false;
  notes.waiting.reset();
}

}  // namespace platform
