#pragma once
// The tree of names in an archive's decoded header table. The table holds,
// from its start, the name table, then (at the header's offsets) the file
// table and the directory table; addresses are byte offsets from the start of
// the table they point into.
//   name entry:   u16 L (4-byte units per copy, terminating zero included),
//                 u16 sum of the upper-case copy's bytes, the upper-case copy
//                 (a-z raised to A-Z, other bytes kept) and the name as
//                 written, each 4 * L bytes, zero-padded
//   file entry (72 bytes): u64 name address, attributes (0x10: folder),
//                 creation, access and write times, data address (a file's
//                 offset from the data start, or a folder's directory record),
//                 data size, LZ size and Huffman size (all bits set: none)
//   directory record (32 bytes): u64 address of its own file entry, of its
//                 parent's record (all bits set for the root), entry count,
//                 address of the first entry; the root's record is at 0.
// Every address and count is checked against the table; a folder reached
// twice, or an entry claimed by two folders, makes the table damaged. Entries
// whose names would leave their folder (empty, ".", "..", holding "/", "\" or
// ":") are left out, with everything below them.
// Look-ups compare names folded the way the game file system folds them
// (platform/files/name_case.h), which raises a-z as the archive's upper-case
// copies do and more letters besides; file keys use the stored copies as
// they are.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace archive {

inline constexpr int kFileEntrySize = 72;
inline constexpr int kDirectoryRecordSize = 32;
inline constexpr uint64_t kFolderAttribute = 0x10;

// A file entry with its name entry resolved.
struct ArchiveFileEntry {
  std::string name;       // as written, in UTF-8
  std::string upperName;  // the stored upper-case copy; file keys are made of it
  std::string matchName;  // the name folded for look-ups
  bool isFolder = false;
  int parentFolder = 0;  // index into the folders; 0 is the root
  int folder = -1;       // for a folder: its own index
  uint64_t dataAddress = 0;
  uint64_t size = 0;
  uint64_t lzSize = 0;
  uint64_t huffmanSize = 0;
};

class ArchiveIndex {
 public:
  static constexpr int kRoot = 0;

  // nullopt, with a reason, when the table is damaged. `codePage` is the
  // header's code page of the names.
  static std::optional<ArchiveIndex> Parse(std::span<const uint8_t> table, uint64_t fileTableOffset,
                                           uint64_t directoryTableOffset, uint32_t codePage, std::string& error);

  // The entry at a path inside the archive ("/" or "\" separated; "." stays,
  // ".." goes up). Names match without regard to case. -1 when there is
  // none; for the root folder itself, kRootEntry.
  static constexpr int kRootEntry = -2;
  int Find(std::string_view path) const;

  const ArchiveFileEntry& Entry(int index) const { return entries_[static_cast<size_t>(index)]; }
  size_t EntryCount() const { return entries_.size(); }
  // Entries of a folder in table order.
  const std::vector<int>& FolderEntries(int folder) const { return folders_[static_cast<size_t>(folder)].entries; }
  // The upper-case names of an entry and of its folders up to the root, the entry first.
  std::vector<std::string_view> KeyNames(int entry) const;

 private:
  struct ArchiveDirectory {
    int entry = -1;  // its own entry; -1 for the root
    int parent = -1;
    std::vector<int> entries;
    std::unordered_map<std::string, int> byName;  // folded name -> entry
  };
  std::vector<ArchiveFileEntry> entries_;
  std::vector<ArchiveDirectory> folders_;

  friend class ArchiveIndexParser;
};

// Whether an entry name stays inside its folder.
bool IsSafeEntryName(std::string_view name);

}  // namespace archive
