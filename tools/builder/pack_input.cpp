/*
 * Finds, lists and opens the files to be packed, passing each name through the folder confinement
 * and turning what it refuses into a message. Listing judges entries without holding them;
 * entering or opening judges the name again, since the folder may have changed in between. The
 * walk at the end ties these together: it lists a folder, then enters or opens its entries one at
 * a time, handing them to the visitor depth first. A failure leaves its reason in the caller's
 * string and ends the walk.
 */
#include "builder/pack_input.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files/whole_file_writer.h"

namespace builder {

namespace fs = std::filesystem;

using platform::ConfinedEntry;
using platform::ConfinedFolder;
using Outcome = platform::ConfinedStep::Outcome;

namespace {

std::string LeadsOutText(const fs::path& path) {
  return "cannot pack " + path.string() +
         ": it is a symbolic link that leads out of the game folder or nowhere, which the game does not follow";
}

std::string NotRegularText(const fs::path& path) {
  return "cannot pack " + path.string() + ": not a regular file (a named pipe, a device or a socket)";
}

// Reads errno, so callers set it to 0 before the system work; otherwise an error left by an
// earlier call would be reported as the reason. With errno at 0 the text ends after the path.
std::string SystemText(const std::string& what, const fs::path& path) {
  return what + " " + path.string() + (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string());
}

// The refusal of what `entry` found at `path`, or "" when it is a file or
// a folder.
std::string RefusalOf(const ConfinedEntry& entry, const fs::path& path) {
  // An entry that is neither refused nor found also gives "", so callers still have to check for
  // Found themselves.
  if (entry.outcome == Outcome::Refused) return LeadsOutText(path);
  if (entry.outcome == Outcome::Found && entry.kind == platform::OwnKind::Other) return NotRegularText(path);
  return {};
}

}  // namespace

PackInputs::PackInputs(const fs::path& gameFolder) : gameFolder_(gameFolder), confinement_(gameFolder) {}

std::optional<ConfinedFolder> PackInputs::GameFolder(std::string& refusal) const {
  errno = 0;
  auto folder = confinement_.OpenFolder(gameFolder_);
  if (!folder) refusal = SystemText("cannot open", gameFolder_);
  return folder;
}

std::optional<std::string> PackInputs::FindFolder(const ConfinedFolder& folder, const std::string& name,
                                                  std::string& refusal) const {
  refusal.clear();
  const platform::ConfinedStep step = confinement_.FindStep(folder, name, platform::EntryKind::Folder);
  if (step.outcome == Outcome::Refused) refusal = LeadsOutText(folder.path / step.name);
  if (step.outcome != Outcome::Found) return std::nullopt;
  return step.name;
}

// A link that leads out counts as no file here, and no reason is given.
bool PackInputs::HasFile(const ConfinedFolder& folder, const std::string& name) const {
  return confinement_.FindStep(folder, name, platform::EntryKind::File).outcome == Outcome::Found;
}

std::optional<std::vector<PackInputEntry>> PackInputs::List(const ConfinedFolder& folder, std::string& refusal) const {
  errno = 0;
  const auto listed = folder.handle.List();
  if (!listed) {
    refusal = SystemText("cannot list", folder.path);
    return std::nullopt;
  }
  std::vector<PackInputEntry> entries;
  for (const platform::OwnEntry& own : *listed) {
    if (platform::IsWholeFileTemporaryName(own.name)) continue;
    const ConfinedEntry entry = confinement_.Reach(folder, own.name, platform::Hold::Nothing);
    // The assignment also empties `refusal` for an entry that passes, so no old text survives a
    // successful listing.
    if (refusal = RefusalOf(entry, folder.path / own.name); !refusal.empty()) return std::nullopt;
    if (entry.outcome != Outcome::Found) continue;  // gone since the listing
    const bool folderKind = entry.kind == platform::OwnKind::Folder;
    entries.push_back({own.name, folderKind ? PackEntryKind::Folder : PackEntryKind::File});
  }
  // The order of the names no longer depends on how the file system lists them. They compare byte
  // by byte, so "B" comes before "a".
  std::sort(entries.begin(), entries.end(),
            [](const PackInputEntry& a, const PackInputEntry& b) { return a.name < b.name; });
  return entries;
}

std::optional<ConfinedFolder> PackInputs::Enter(const ConfinedFolder& folder, const std::string& name,
                                                std::string& refusal) const {
  errno = 0;
  auto entered = confinement_.EnterFolder(folder, name);
  if (entered) return entered;
  // The second look at the name, made just to explain the failure, can change errno. The value
  // from the failed opening is put back before SystemText reads it.
  const int opening = errno;
  const ConfinedEntry entry = confinement_.Reach(folder, name, platform::Hold::Nothing);
  refusal = RefusalOf(entry, folder.path / name);
  errno = opening;
  if (refusal.empty()) refusal = SystemText("cannot open the folder", folder.path / name);
  return std::nullopt;
}

std::optional<PackInputFile> PackInputs::Open(const ConfinedFolder& folder, const std::string& name,
                                              std::string& refusal) const {
  errno = 0;
  ConfinedEntry entry = confinement_.Reach(folder, name, platform::Hold::File);
  const fs::path path = folder.path / name;
  if (refusal = RefusalOf(entry, path); !refusal.empty()) return std::nullopt;
  // RefusalOf lets a missing name and a folder through, so both are caught here, as is a file that
  // was found but could not be opened.
  if (entry.outcome != Outcome::Found || entry.kind != platform::OwnKind::File || !entry.descriptor.valid()) {
    refusal = SystemText("cannot read", path);
    return std::nullopt;
  }
  return PackInputFile{std::move(entry.descriptor), entry.size};
}

std::optional<PackInputFile> PackInputs::OpenBelow(const ConfinedFolder& top, const std::string& relative,
                                                   std::string& refusal) const {
  // For "a/b/c.txt" the last slash is at 3: the loop enters "a" (start 0, end 1), then "b" (start
  // 2, end 3), stops at start 4, and "c.txt" is opened in "b". A name without a slash is opened in
  // `top` directly.
  const size_t last = relative.rfind('/');
  if (last == std::string::npos) return Open(top, relative, refusal);
  std::optional<ConfinedFolder> folder;
  for (size_t start = 0; start <= last;) {
    const size_t end = relative.find('/', start);
    folder = Enter(folder ? *folder : top, relative.substr(start, end - start), refusal);
    if (!folder) return std::nullopt;
    start = end + 1;
  }
  return Open(*folder, relative.substr(last + 1), refusal);
}

namespace {

struct Walk {
  const PackInputs& inputs;
  const PackInputVisitor& visit;
  std::vector<platform::FolderId> held;  // the folders the walk is in, outermost first

  bool Folder(const ConfinedFolder& folder, const std::string& relative, std::string& error) {
    // The number of held folders is the depth of this one below the top, which itself is at 0.
    // Depth 256 still passes and 257 is refused.
    if (held.size() > kMostPackedFolderDepth) {
      error = "cannot pack " + folder.path.string() + ": folders nested more than " +
              std::to_string(kMostPackedFolderDepth) + " deep";
      return false;
    }
    const platform::FolderId id = folder.handle.Id();
    // Folders are compared by identity, because a link gives the same folder another path. The
    // list holds just the folders above this one, so a folder reached through two sibling links is
    // walked twice, not refused.
    if (std::find(held.begin(), held.end(), id) != held.end()) {
      error = "cannot pack " + folder.path.string() + ": it leads back to a folder that holds it";
      return false;
    }
    const auto entries = inputs.List(folder, error);
    if (!entries) return false;
    held.push_back(id);
    for (const PackInputEntry& entry : *entries) {
      const std::string name = relative.empty() ? entry.name : relative + "/" + entry.name;
      if (entry.kind == PackEntryKind::Folder) {
        const auto inner = inputs.Enter(folder, entry.name, error);
        // Entering comes before the visit, so the visitor is never told of a folder that cannot be
        // opened, and the visit comes before the descent, so a folder precedes its contents.
        if (!inner || !visit(name, PackEntryKind::Folder, nullptr, error) || !Folder(*inner, name, error))
          return false;
      } else {
        auto file = inputs.Open(folder, entry.name, error);
        // The visitor gets a pointer to a local: it must use the file, or move the descriptor out,
        // before it returns.
        if (!file || !visit(name, PackEntryKind::File, &*file, error)) return false;
      }
    }
    // The failing returns skip this, which is harmless as they end the whole walk.
    held.pop_back();
    return true;
  }
};

}  // namespace

bool WalkPackInputs(const PackInputs& inputs, const ConfinedFolder& top, const PackInputVisitor& visit,
                    std::string& error) {
  Walk walk{inputs, visit, {}};
  return walk.Folder(top, "", error);
}

}  // namespace builder
