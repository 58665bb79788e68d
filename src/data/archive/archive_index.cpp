/*
 * Turns a decoded header table into a list of entries and a list of folders that refer to each
 * other by index. The parser takes directory records from a queue, starting at the root:
 * ReadFolder checks a record and its run of file entries, and ReadEntry adds each entry and queues
 * the folders among them. Damage ends the parse with a reason, while an unsafe or repeated name
 * only drops that entry. Afterwards Find walks down the folders by folded name, and KeyNames
 * climbs from an entry to the root.
 */
#include "data/archive/archive_index.h"

#include <algorithm>
#include <deque>
#include <unordered_set>

#include "data/archive/byte_order.h"
#include "platform/encoding/code_page.h"
#include "platform/files/name_case.h"

namespace archive {

// Find splits paths at both slashes and treats "." and ".." as steps, so an entry with such a name
// could not be reached by it either.
bool IsSafeEntryName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string_view::npos;
}

// Good for one parse: Parse moves the index out, and the queue and sets keep what they gathered.
// The spans view the caller's table, which must outlive the parser; the index holds its own copies
// of the names.
class ArchiveIndexParser {
 public:
  ArchiveIndexParser(std::span<const uint8_t> table, uint64_t fileTableOffset, uint64_t directoryTableOffset,
                     uint32_t codePage)
      : codePage_(NameCodePage(codePage)),
        names_(table),
        files_(Tail(table, fileTableOffset)),
        directories_(Tail(table, directoryTableOffset)),
        tablesFit_(fileTableOffset <= table.size() && directoryTableOffset <= table.size()) {}

  std::optional<ArchiveIndex> Parse(std::string& error) {
    if (!tablesFit_) return Fail(error, "table offsets lie outside the header table");
    // Folder 0 must exist before its record is read. Its record, 0, is marked as visited so that a
    // folder entry pointing back at the root counts as damage.
    index_.folders_.emplace_back();  // the root
    pending_.push_back({0, ArchiveIndex::kRoot});
    visitedRecords_.insert(0);
    while (!pending_.empty()) {
      const auto [record, folder] = pending_.front();
      pending_.pop_front();
      if (!ReadFolder(record, folder, error)) return std::nullopt;
    }
    return std::move(index_);
  }

 private:
  static std::span<const uint8_t> Tail(std::span<const uint8_t> table, uint64_t offset) {
    // An offset past the end gives an empty span, which keeps the constructor within bounds until
    // Parse refuses the table through tablesFit_.
    return offset <= table.size() ? table.subspan(static_cast<size_t>(offset)) : std::span<const uint8_t>{};
  }
  static std::nullopt_t Fail(std::string& error, const char* reason) {
    error = std::string("damaged header table: ") + reason;
    return std::nullopt;
  }

  bool ReadFolder(uint64_t record, int folder, std::string& error) {
    if (!RangeFits(directories_.size(), record, kDirectoryRecordSize)) {
      Fail(error, "directory record outside its table");
      return false;
    }
    const uint8_t* at = directories_.data() + record;
    const uint64_t count = LoadLittleEndian(at + 16, 8);
    const uint64_t first = LoadLittleEndian(at + 24, 8);
    // Dividing first keeps count * kFileEntrySize from overflowing: a file table of 720 bytes
    // allows a count of 10, and 11 is refused before the multiplication.
    if (count > files_.size() / kFileEntrySize || !RangeFits(files_.size(), first, count * kFileEntrySize)) {
      Fail(error, "file entries outside their table");
      return false;
    }
    for (uint64_t i = 0; i < count; ++i) {
      const uint64_t address = first + i * kFileEntrySize;
      if (!claimedEntries_.insert(address).second) {
        Fail(error, "file entry claimed twice");
        return false;
      }
      if (!ReadEntry(address, folder, error)) return false;
    }
    return true;
  }

  // True means the parse goes on, even when the entry was left out; false means damage, with
  // `error` set.
  bool ReadEntry(uint64_t address, int folder, std::string& error) {
    const uint8_t* at = files_.data() + address;
    ArchiveFileEntry entry;
    if (!ReadName(LoadLittleEndian(at, 8), entry)) {
      Fail(error, "name outside the name table");
      return false;
    }
    entry.isFolder = (LoadLittleEndian(at + 8, 8) & kFolderAttribute) != 0;
    entry.dataAddress = LoadLittleEndian(at + 40, 8);
    entry.size = LoadLittleEndian(at + 48, 8);
    entry.lzSize = LoadLittleEndian(at + 56, 8);
    entry.huffmanSize = LoadLittleEndian(at + 64, 8);
    entry.parentFolder = folder;
    if (!IsSafeEntryName(entry.name)) return true;  // refused: it would leave its folder
    auto& byName = index_.folders_[static_cast<size_t>(folder)].byName;
    // The index this entry gets when it is pushed at the end; nothing else may be added to
    // entries_ before that.
    const int entryIndex = static_cast<int>(index_.entries_.size());
    if (!byName.emplace(entry.matchName, entryIndex).second) return true;  // first one wins
    if (entry.isFolder) {
      // One directory record makes at most one folder, which rules out cycles and lets the queue
      // run dry.
      if (!visitedRecords_.insert(entry.dataAddress).second) {
        Fail(error, "folder reached twice");
        return false;
      }
      entry.folder = static_cast<int>(index_.folders_.size());
      index_.folders_.push_back({entryIndex, folder, {}, {}});
      pending_.push_back({entry.dataAddress, entry.folder});
    }
    // The folder is looked up again because the push_back above may have moved folders_, leaving
    // byName dangling.
    index_.folders_[static_cast<size_t>(folder)].entries.push_back(entryIndex);
    index_.entries_.push_back(std::move(entry));
    return true;
  }

  // The two copies lie one after the other behind a 4-byte head. For "data.bin", 9 bytes with its
  // zero, L is 3 and each copy takes 12 bytes: upper case at address + 4, as written at address +
  // 16.
  bool ReadName(uint64_t address, ArchiveFileEntry& entry) const {
    const auto units = ReadLittleEndian(names_, address, 2);
    if (!units) return false;
    const uint64_t copyBytes = *units * 4;
    if (!RangeFits(names_.size(), address + 4, copyBytes * 2)) return false;
    const auto copy = [&](uint64_t offset) {
      const char* text = reinterpret_cast<const char*>(names_.data() + address + 4 + offset);
      const std::string_view whole(text, static_cast<size_t>(copyBytes));
      // Without a zero, find gives npos and the whole copy is taken.
      return std::string(whole.substr(0, whole.find('\0')));
    };
    entry.upperName = copy(0);
    entry.name = ToUtf8(copy(copyBytes));
    // Matched by the name as written: the upper-case copy of a double-byte
    // name may have had trail bytes raised along with the letters.
    entry.matchName = platform::FoldNameCase(entry.name);
    return true;
  }

  // Names are stored in the archive's code page; inside the runtime every
  // text is UTF-8. The upper-case copy stays as stored: file keys are made of
  // its bytes.
  std::string ToUtf8(const std::string& stored) const {
    return codePage_ == platform::kCodePageUtf8 ? stored : platform::CodePageToUtf8(codePage_, stored);
  }

  // The code pages the format names are taken as they are (the wide ones are
  // not used for names and read as UTF-8); any other value means 932.
  static int NameCodePage(uint32_t codePage) {
    switch (codePage) {
      case 932: case 936: case 949: case 950: case 1252: return static_cast<int>(codePage);
      case 1200: case 1201: case 32764: case 32766: case 32767: case 65001: return platform::kCodePageUtf8;
      default: return 932;
    }
  }

  // The page after NameCodePage, not the header's raw value.
  int codePage_;

  std::span<const uint8_t> names_;
  std::span<const uint8_t> files_;
  std::span<const uint8_t> directories_;
  bool tablesFit_;
  ArchiveIndex index_;
  std::deque<std::pair<uint64_t, int>> pending_;  // directory record, folder index
  std::unordered_set<uint64_t> visitedRecords_;
  // Includes entries that were left out for their names.
  std::unordered_set<uint64_t> claimedEntries_;
};

std::optional<ArchiveIndex> ArchiveIndex::Parse(std::span<const uint8_t> table, uint64_t fileTableOffset,
                                                uint64_t directoryTableOffset, uint32_t codePage,
                                                std::string& error) {
  return ArchiveIndexParser(table, fileTableOffset, directoryTableOffset, codePage).Parse(error);
}

// `folder` is where the next part is looked up, `found` what the path names so far. In "a/../b",
// "a" enters that folder, ".." sets both back to the root, and "b" is looked up there. An empty
// path gives kRootEntry.
int ArchiveIndex::Find(std::string_view path) const {
  int folder = kRoot;
  int found = kRootEntry;
  size_t start = 0;
  // The last part sets start to path.size() + 1, which ends the loop; a trailing separator yields
  // one more, empty part.
  while (start <= path.size()) {
    const size_t end = std::min(path.find_first_of("/\\", start), path.size());
    const std::string_view part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    // Tested after empty and "." parts are skipped, so "file/" still finds the file, but before
    // "..", so "file/.." finds nothing.
    if (found >= 0 && !entries_[static_cast<size_t>(found)].isFolder) return -1;  // a file is no folder
    if (part == "..") {
      if (folder == kRoot) return -1;
      folder = folders_[static_cast<size_t>(folder)].parent;
      found = folders_[static_cast<size_t>(folder)].entry;
      // The root's own entry is -1, which a caller would take for not found.
      if (found < 0) found = kRootEntry;
      continue;
    }
    const auto& byName = folders_[static_cast<size_t>(folder)].byName;
    const auto it = byName.find(platform::FoldNameCase(part));
    if (it == byName.end()) return -1;
    found = it->second;
    if (entries_[static_cast<size_t>(found)].isFolder) folder = entries_[static_cast<size_t>(found)].folder;
  }
  return found;
}

// The views point into entries_, so they last no longer than the index. The climb ends at the
// root, whose entry is -1: a file B.TXT in folder A gives "B.TXT", then "A".
std::vector<std::string_view> ArchiveIndex::KeyNames(int entry) const {
  std::vector<std::string_view> names;
  while (entry >= 0) {
    const ArchiveFileEntry& current = entries_[static_cast<size_t>(entry)];
    names.push_back(current.upperName);
    entry = folders_[static_cast<size_t>(current.parentFolder)].entry;
  }
  return names;
}

}  // namespace archive
