/*
 * Collects file system events for chosen folders and turns them into short lines such as "open
 * picture/title.png". The constructor tries fanotify and opens inotify only if that fails; the
 * descriptor that is valid decides the path in Watch and Take. Watch marks a single folder,
 * without those below it, and stores its label with the key its events will carry: a file handle
 * for fanotify, a watch number for inotify. Take empties the queue, so a second call gives only
 * later events. The fanotify path compares process ids; inotify events carry none.
 */
#include "own_access_watch.h"

#include <fcntl.h>
#include <sys/fanotify.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// FAN_ONDIR lets in events on folders, without which listing one would go unseen, and
// FAN_EVENT_ON_CHILD those on the entries directly inside a marked folder.
constexpr uint64_t kFanotified = FAN_OPEN | FAN_ACCESS | FAN_MODIFY | FAN_CLOSE_WRITE | FAN_ATTRIB | FAN_CREATE |
                                 FAN_DELETE | FAN_MOVED_FROM | FAN_MOVED_TO | FAN_DELETE_SELF | FAN_MOVE_SELF |
                                 FAN_ONDIR | FAN_EVENT_ON_CHILD;
constexpr uint32_t kInotified = IN_OPEN | IN_ACCESS | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE |
                                IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

// The file handle of `folder` as bytes (type and handle), "" when none.
std::string HandleOf(const fs::path& folder) {
  // file_handle ends in an array of no fixed size, so room for the largest handle follows the
  // struct in the same aligned storage.
  alignas(file_handle) char storage[sizeof(file_handle) + MAX_HANDLE_SZ];
  auto* handle = reinterpret_cast<file_handle*>(storage);
  // Holds the room on entry and the size used on return; the call fails if the room is not stated.
  handle->handle_bytes = MAX_HANDLE_SZ;
  int mount = 0;
  if (name_to_handle_at(AT_FDCWD, folder.c_str(), handle, &mount, 0) != 0) return {};
  // TakeFanotify builds its key in the same order, type then bytes, so that the two strings can be
  // compared directly.
  std::string bytes(reinterpret_cast<const char*>(&handle->handle_type), sizeof handle->handle_type);
  bytes.append(reinterpret_cast<const char*>(handle->f_handle), handle->handle_bytes);
  return bytes;
}

// One event may carry several bits, and the first match wins: an open that was merged with a read
// is told as "open". What matches none of the tests is taken as a rename.
const char* Kind(uint64_t mask, bool folder) {
  if (mask & FAN_OPEN) return folder ? "list" : "open";
  if (mask & FAN_ACCESS) return "read";
  if (mask & (FAN_MODIFY | FAN_CLOSE_WRITE | FAN_ATTRIB)) return "write";
  if (mask & FAN_CREATE) return "create";
  if (mask & (FAN_DELETE | FAN_DELETE_SELF)) return "delete";
  return "rename";
}

std::string Joined(const std::string& label, const std::string& name) {
  if (name.empty() || name == ".") return label;
  // Normalising removes the top folder's ".": "." with "title.png" gives "title.png", and
  // "picture" with it gives "picture/title.png".
  return (fs::path(label) / name).lexically_normal().generic_string();
}

}  // namespace

// The report flag makes events name their folder by handle and the entry by name. Non-blocking
// reads let Take end at an empty queue instead of waiting.
OwnAccessWatch::OwnAccessWatch()
    : fanotify_(fanotify_init(FAN_CLASS_NOTIF | FAN_REPORT_DFID_NAME | FAN_NONBLOCK | FAN_CLOEXEC, O_RDONLY)) {
  if (fanotify_ < 0) inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
}

OwnAccessWatch::~OwnAccessWatch() {
  if (fanotify_ >= 0) close(fanotify_);
  if (inotify_ >= 0) close(inotify_);
}

bool OwnAccessWatch::Watch(const fs::path& folder, const std::string& label) {
  Watched watched;
  watched.label = label;
  if (fanotify_ >= 0) {
    watched.handle = HandleOf(folder);
    // Without a handle the folder's events could not be matched to its label, so the folder is
    // refused.
    if (watched.handle.empty() || fanotify_mark(fanotify_, FAN_MARK_ADD, kFanotified, AT_FDCWD, folder.c_str()) != 0)
      return false;
  } else {
    if (inotify_ < 0) return false;
    watched.inotifyWatch = inotify_add_watch(inotify_, folder.c_str(), kInotified);
    if (watched.inotifyWatch < 0) return false;
  }
  watched_.push_back(std::move(watched));
  return true;
}

std::vector<std::string> OwnAccessWatch::Take() { return fanotify_ >= 0 ? TakeFanotify() : TakeInotify(); }

std::vector<std::string> OwnAccessWatch::TakeFanotify() {
  std::vector<std::string> taken;
  // The records follow one another with no alignment kept (a name's length
  // sets the next one's start): each is copied out before it is read.
  char buffer[16 * 1024];
  const pid_t own = getpid();
  // A read returns whole events, as many as fit the buffer; the loop ends when none are left or
  // the read fails.
  for (ssize_t got; (got = read(fanotify_, buffer, sizeof buffer)) > 0;) {
    for (size_t at = 0; at + sizeof(fanotify_event_metadata) <= static_cast<size_t>(got);) {
      fanotify_event_metadata event;
      std::memcpy(&event, buffer + at, sizeof event);
      // A length shorter than the header would stall the walk, and one past the bytes read would
      // leave the buffer.
      if (event.event_len < sizeof event || at + event.event_len > static_cast<size_t>(got)) break;
      const char* record = buffer + at;
      // Moved on before the checks below, so that skipping an event cannot repeat it.
      at += event.event_len;
      // Events that report handles normally carry no descriptor; one that does come belongs to the
      // reader and must be closed.
      if (event.fd >= 0) close(event.fd);
      if (event.pid != own) continue;
      // The folder the event happened in, and the entry's name ("." for
      // the folder itself).
      std::string label = "?", name;
      // Walks the extra records behind the fixed part; a record of length 0 would keep it in
      // place, hence the break. The label stays "?" if no handle matches.
      for (size_t info = event.metadata_len; info + sizeof(fanotify_event_info_header) <= event.event_len;) {
        fanotify_event_info_header header;
        std::memcpy(&header, record + info, sizeof header);
        if (header.len == 0 || info + header.len > event.event_len) break;
        if (header.info_type == FAN_EVENT_INFO_TYPE_DFID_NAME || header.info_type == FAN_EVENT_INFO_TYPE_DFID) {
          // The header, the file system's id, then a file handle: its size,
          // its type and its bytes; the name after them.
          const char* handle = record + info + sizeof(fanotify_event_info_fid);
          unsigned int handleBytes = 0;
          int handleType = 0;
          std::memcpy(&handleBytes, handle, sizeof handleBytes);
          std::memcpy(&handleType, handle + sizeof handleBytes, sizeof handleType);
          const char* handleData = handle + sizeof handleBytes + sizeof handleType;
          std::string bytes(reinterpret_cast<const char*>(&handleType), sizeof handleType);
          bytes.append(handleData, handleBytes);
          for (const Watched& watched : watched_)
            if (watched.handle == bytes) label = watched.label;
          if (header.info_type == FAN_EVENT_INFO_TYPE_DFID_NAME) {
            const char* start = handleData + handleBytes;
            const char* end = record + info + header.len;
            // The name ends in a zero and may be padded, so the search for its end stops at the
            // end of the record.
            name.assign(start, strnlen(start, static_cast<size_t>(end - start)));
          }
        }
        info += header.len;
      }
      // FAN_ONDIR in the event says its subject is a folder, which turns "open" into "list".
      taken.push_back(std::string(Kind(event.mask, (event.mask & FAN_ONDIR) != 0)) + " " + Joined(label, name));
    }
  }
  return taken;
}

std::vector<std::string> OwnAccessWatch::TakeInotify() {
  std::vector<std::string> taken;
  alignas(inotify_event) char buffer[16 * 1024];
  for (ssize_t got; (got = read(inotify_, buffer, sizeof buffer)) > 0;) {
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // `len` counts the name with its padding zeros, and is 0 when the event is on the watched
      // folder itself.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      // Tells that a watch has ended, as after its folder is deleted, and is no access.
      if (event->mask & IN_IGNORED) continue;
      std::string label = "?";
      for (const Watched& watched : watched_)
        if (watched.inotifyWatch == event->wd) label = watched.label;
      // Translated to the fanotify bits so that Kind words both paths alike. Moves keep the 0,
      // which Kind calls "rename".
      uint64_t mask = 0;
      if (event->mask & IN_OPEN) mask = FAN_OPEN;
      else if (event->mask & IN_ACCESS) mask = FAN_ACCESS;
      else if (event->mask & (IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB)) mask = FAN_MODIFY;
      else if (event->mask & IN_CREATE) mask = FAN_CREATE;
      else if (event->mask & (IN_DELETE | IN_DELETE_SELF)) mask = FAN_DELETE;
      taken.push_back(std::string(Kind(mask, (event->mask & IN_ISDIR) != 0)) + " " +
                      Joined(label, event->len > 0 ? std::string(event->name) : std::string()));
    }
  }
  return taken;
}

}  // namespace testing_support
