#pragma once
// What a packing reads: the game folder's files as the loose game reads
// them. Every folder is held open and each name is found from the folder
// it stands in; a link is followed only where it stays inside the game
// folder, and only regular files are read. A link that leads out of the
// game folder (or nowhere), a named pipe, a device or a socket is refused
// with its name, so that an archive never carries what the loose game would
// not read, and nothing blocks on an entry that is no file.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/folder_confinement.h"
#include "platform/files/owned_descriptor.h"

namespace builder {

// What a name of a folder being packed is, where it leads.
enum class PackEntryKind { File, Folder };

struct PackInputEntry {
  std::string name;  // as on disk
  PackEntryKind kind = PackEntryKind::File;
};

// A regular file of the game folder, opened for reading.
struct PackInputFile {
  platform::OwnedDescriptor descriptor;
  int64_t size = 0;  // when it was opened
};

// Folders nested deeper than this below the folder packed are refused (a
// hostile tree would otherwise cost a descriptor and a stack frame per
// level).
inline constexpr size_t kMostPackedFolderDepth = 256;

class PackInputs {
 public:
  // The game folder, trusted as it is given.
  explicit PackInputs(const std::filesystem::path& gameFolder);

  // The game folder itself, held open; nullopt, with the reason, when it
  // cannot be opened.
  std::optional<platform::ConfinedFolder> GameFolder(std::string& refusal) const;
  // The name in `folder` of the folder matching `name` without regard to
  // case; nullopt when there is none, with `refusal` set when a name that
  // matches is a link leading out of the game folder (else left empty).
  std::optional<std::string> FindFolder(const platform::ConfinedFolder& folder, const std::string& name,
                                        std::string& refusal) const;
  // Whether a regular file matching `name` without regard to case is in
  // `folder` (links that stay inside followed).
  bool HasFile(const platform::ConfinedFolder& folder, const std::string& name) const;

  // The entries of `folder`, sorted by name, where each leads (links that
  // stay inside followed); the temporaries of whole-file writes are left
  // out. nullopt, with the refusal naming the entry, when one leads out of
  // the game folder or nowhere, or is no regular file nor folder, or when
  // the folder cannot be read.
  std::optional<std::vector<PackInputEntry>> List(const platform::ConfinedFolder& folder,
                                                  std::string& refusal) const;
  // The folder `name` (as listed) of `folder`, held open.
  std::optional<platform::ConfinedFolder> Enter(const platform::ConfinedFolder& folder, const std::string& name,
                                                std::string& refusal) const;
  // The regular file `name` (as listed) of `folder`, opened for reading
  // in the walk that judges it; nullopt, with the refusal naming it, for
  // what List refuses, and when it cannot be opened.
  std::optional<PackInputFile> Open(const platform::ConfinedFolder& folder, const std::string& name,
                                    std::string& refusal) const;
  // The regular file at `relative` ("/"-separated names, as listed) below
  // `top`, each folder on the way entered and judged as Enter does and the
  // file as Open does.
  std::optional<PackInputFile> OpenBelow(const platform::ConfinedFolder& top, const std::string& relative,
                                         std::string& refusal) const;

 private:
  std::filesystem::path gameFolder_;
  platform::FolderConfinement confinement_;
};

// Visits every folder and regular file below `top` as PackInputs finds
// them, each folder before what it holds and each folder's entries in name
// order, named "/"-separated from `top`; a file is given open. Returns false
// at the first refusal (with it in `error`) or when `visit` returns false
// (with its error). A link that leads back to a folder the walk is in, and
// folders nested deeper than kMostPackedFolderDepth, are refused.
using PackInputVisitor =
    std::function<bool(const std::string& relative, PackEntryKind kind, PackInputFile* file, std::string& error)>;
bool WalkPackInputs(const PackInputs& inputs, const platform::ConfinedFolder& top, const PackInputVisitor& visit,
                    std::string& error);

}  // namespace builder
