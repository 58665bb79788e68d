#pragma once
// What a packing writes: each archive and the list file go to a temporary
// beside their place, made new by the program's whole-file writer (a link,
// a named pipe or a file already at any name is never opened), flushed,
// and renamed into place only once every one of them is written, each
// folder flushed after. Until then, and at any failure or stop, the
// temporaries are removed, so the game folder stays as it was. Every file
// is made, renamed and removed by its name in a folder held open, never by
// a path.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_stream.h"
#include "platform/files/whole_file_writer.h"

namespace builder {

class PackOutputs {
 public:
  PackOutputs() = default;
  ~PackOutputs() { Discard(); }
  PackOutputs(const PackOutputs&) = delete;
  PackOutputs& operator=(const PackOutputs&) = delete;

  // A new temporary for the file `name` of the open folder `folderFd`
  // (which stays the caller's; `path` names it in messages): the
  // descriptor to write it through, or -1 with the reason in `error`. A
  // folder at the name is refused here, before anything is renamed.
  int Begin(int folderFd, const std::string& name, const std::filesystem::path& path, std::string& error);
  // Writes `bytes` at the end of the output begun last; false, with the
  // system's reason naming the file, on failure (a full disk, the limit on
  // the size of files).
  bool Write(std::string_view bytes, std::string& error);
  // Puts every output in its place; false, with the reason, at the first
  // that cannot be (the others are then removed).
  bool Commit(std::string& error);
  // Removes every temporary not yet in its place.
  void Discard() { outputs_.clear(); }

 private:
  struct Output {
    std::unique_ptr<platform::WholeFileWriter> writer;
    std::filesystem::path path;
  };
  std::vector<Output> outputs_;
};

// A small regular file found beside the outputs (an earlier packing's list
// file), and which file it was.
struct OldFile {
  std::string bytes;
  platform::FileIdentity identity;
};
// The regular file `name` of the open folder `folderFd` (not through a
// link at its name, never blocking), when it holds at most `largest` bytes.
std::optional<OldFile> ReadOldFile(int folderFd, const std::string& name, size_t largest);
// Removes `name` from the open folder `folderFd` where it still names the
// file `old` read (a file put there since is left alone); false, with the
// system's reason, when that removal fails.
bool RemoveOldFile(int folderFd, const std::string& name, const OldFile& old, std::string& error);

}  // namespace builder
