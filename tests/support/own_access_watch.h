#pragma once
// Notes what this process does in the folders watched: opens, reads and
// listings of their entries and of the folders themselves, writes, and
// every change (an entry created, removed, moved in or out). Only this
// process's doings count: on a busy machine another process (an indexer, a
// cleaner of temporary folders, another test program) may look into any
// folder, and that is not the program under test. fanotify tells which
// process did each thing, to a listener of any privilege (one without
// privilege learns its own process's number and no other's); where it
// cannot be had, inotify, which cannot tell, stands in.
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

class OwnAccessWatch {
 public:
  OwnAccessWatch();
  ~OwnAccessWatch();
  OwnAccessWatch(const OwnAccessWatch&) = delete;
  OwnAccessWatch& operator=(const OwnAccessWatch&) = delete;

  // Watches `folder` (its entries and itself), named `label` in what is
  // noted; false when it cannot be watched.
  bool Watch(const std::filesystem::path& folder, const std::string& label);
  // What this process did since the last call, one line each: "open
  // LABEL/NAME", "list LABEL" (a folder opened), "read ...", "write ...",
  // "create ...", "delete ...", "rename ...".
  std::vector<std::string> Take();
  // Whether the doings of other processes are told apart (fanotify could
  // be had).
  bool TellsProcessesApart() const { return fanotify_ >= 0; }

 private:
  struct Watched {
    std::string handle;  // the folder's file handle, to match the events' folders
    int inotifyWatch = -1;
    std::string label;
  };
  std::vector<std::string> TakeFanotify();
  std::vector<std::string> TakeInotify();

  int fanotify_ = -1;
  int inotify_ = -1;
  std::vector<Watched> watched_;
};

}  // namespace testing_support
