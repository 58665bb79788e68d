/*
 * Collects files and folders into a tree, then lays that tree out as one archive. The Add methods
 * grow nodes_, where the root is node 0 and folders refer to their children by index. Build hands
 * the finished tree to ArchiveLayout, which first gives each folder and entry its address, then
 * stores file data behind a placeholder header while it fills the name, entry and directory tables
 * in memory. The tables go after the data, and the real header is written last. The order of each
 * children map, sorted by folded name, decides the order of entries and data.
 */
#include "builder/archive_writer.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "builder/huffman_encoder.h"
#include "builder/lz_encoder.h"
#include "builder/stored_file_writer.h"
#include "data/archive/archive_index.h"
#include "data/archive/archive_key.h"
#include "data/archive/byte_order.h"
#include "platform/encoding/code_page.h"
#include "platform/files/name_case.h"
#include "platform/files/owned_descriptor.h"

namespace builder {

using archive::AppendLittleEndian;
using archive::kNoValue;

// Keeps the length of the name, which AppendName relies on when it pads both copies to one size.
std::string UpperCaseArchiveName(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

namespace {

std::vector<std::string> SplitArchivePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.front() == '\\') {
    throw std::invalid_argument("archive paths are relative: " + std::string(path));
  }
  std::vector<std::string> parts;
  size_t start = 0;
  // The bound takes in path.size() itself, so a trailing separator yields a last, empty part: for
  // "a/" the second round starts at 2 and gets "", which the name check refuses.
  while (start <= path.size()) {
    const size_t end = std::min(path.find_first_of("/\\", start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (!archive::IsSafeEntryName(part)) {
      throw std::invalid_argument("archive name would leave its folder: " + std::string(path));
    }
    parts.emplace_back(part);
    start = end + 1;
  }
  return parts;
}

// Appends one name record: the size of a copy in 4-byte units, a 16-bit sum of the upper-case
// bytes that wraps on overflow, then the upper-case copy and the name, each padded with zeros.
// "DATA.BIN" has 8 bytes, so 8 / 4 + 1 gives 3 units, and the record takes 4 + 12 + 12 = 28 bytes.
void AppendName(std::vector<uint8_t>& names, const std::string& name, const std::string& upper) {
  const size_t units = name.size() / 4 + 1;  // the terminating zero included
  uint16_t sum = 0;
  for (const char c : upper) sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(c));
  AppendLittleEndian(names, units, 2);
  AppendLittleEndian(names, sum, 2);
  for (const std::string* copy : {&upper, &name}) {
    names.insert(names.end(), copy->begin(), copy->end());
    names.resize(names.size() + units * 4 - copy->size(), 0);
  }
}

}  // namespace

// Walks down from the root by folded name, so names that fold alike share one folder, which keeps
// the spelling it was first added with. A count of 0 gives the root.
size_t ArchiveWriter::Descend(const std::vector<std::string>& parts, size_t count) {
  size_t node = 0;
  for (size_t i = 0; i < count; ++i) {
    const std::string key = platform::FoldNameCase(parts[i]);
    const auto it = nodes_[node].children.find(key);
    if (it != nodes_[node].children.end()) {
      if (!nodes_[it->second].isFolder) throw std::invalid_argument("a file stands where a folder should: " + parts[i]);
      node = it->second;
      continue;
    }
    // push_back may move the whole vector, so nodes are reached by index here, and no reference or
    // iterator from before it is used after.
    nodes_.push_back(Node{parts[i], true, {}, {}, {}});
    nodes_[node].children.emplace(key, nodes_.size() - 1);
    node = nodes_.size() - 1;
  }
  return node;
}

// The key check covers folders too: a file whose name folds like that of a folder beside it is
// refused as added twice.
void ArchiveWriter::AddFileNode(std::string_view path, Node node) {
  const auto parts = SplitArchivePath(path);
  const size_t folder = Descend(parts, parts.size() - 1);
  const std::string key = platform::FoldNameCase(parts.back());
  if (nodes_[folder].children.contains(key)) throw std::invalid_argument("added twice: " + std::string(path));
  node.name = parts.back();
  nodes_.push_back(std::move(node));
  nodes_[folder].children.emplace(key, nodes_.size() - 1);
}

void ArchiveWriter::AddFile(std::string_view path, std::vector<uint8_t> contents) {
  AddFileNode(path, Node{{}, false, std::move(contents), {}, {}});
}

void ArchiveWriter::AddFileSource(std::string_view path, ArchiveFileOpener open) {
  AddFileNode(path, Node{{}, false, {}, std::move(open), {}});
}

size_t ArchiveWriter::FileCount() const {
  size_t count = 0;
  for (const Node& node : nodes_) count += node.isFolder ? 0 : 1;
  return count;
}

void ArchiveWriter::AddFolder(std::string_view path) {
  const auto parts = SplitArchivePath(path);
  Descend(parts, parts.size());
}

// Places the tree into the three tables and the data area: folders in
// breadth-first order, each folder's entries one after another. Each file's
// run is written to the sink as it is stored; the tables, which follow the
// data, and the header before it, once every file is.
class ArchiveLayout {
 public:
  ArchiveLayout(const ArchiveWriter& writer, const ArchiveWriteOptions& options, ArchiveSink& sink, std::string& error)
      : nodes_(writer.nodes_),
        options_(options),
        sink_(sink),
        error_(error),
        keyText_(archive::EffectiveKeyText(options.keyText, options.paddingText)) {
    coding_.lz = options.lz;
    coding_.huffman = options.huffman;
    coding_.huffmanExtent = options.huffmanExtent;
  }

  bool Build() {
    fileCount_ = 0;
    for (const ArchiveWriter::Node& node : nodes_) fileCount_ += node.isFolder ? 0 : 1;
    // The header is written last, over these bytes.
    const std::vector<uint8_t> noHeader(archive::kArchiveHeaderSize, 0);
    if (!sink_.WriteAt(0, noHeader, error_)) return false;
    // The list grows while the loop walks it, which gives breadth-first order; an index stays
    // valid where an iterator might not.
    std::vector<size_t> folders{0};
    for (size_t i = 0; i < folders.size(); ++i) {
      for (const auto& [key, child] : nodes_[folders[i]].children) {
        if (nodes_[child].isFolder) folders.push_back(child);
      }
    }
    std::vector<uint64_t> recordOf(nodes_.size(), 0);
    for (size_t i = 0; i < folders.size(); ++i) recordOf[folders[i]] = i * archive::kDirectoryRecordSize;
    // The root's own entry comes first, then each folder's entries.
    std::vector<uint64_t> entryOf(nodes_.size(), 0);
    std::vector<uint64_t> parentOf(nodes_.size(), kNoValue);
    // Entries get their addresses here and are appended by the loop below in the same order; if
    // the two loops differed, the addresses would point at the wrong entries. With a folder "a"
    // holding "c" beside a file "b", the order is root, a, b, c, so c lies at 3 * kFileEntrySize.
    uint64_t nextEntry = archive::kFileEntrySize;
    for (const size_t folder : folders) {
      for (const auto& [key, child] : nodes_[folder].children) {
        entryOf[child] = nextEntry;
        parentOf[child] = folder;
        nextEntry += archive::kFileEntrySize;
      }
    }
    WriteEntry(0, recordOf[0], {});
    for (const size_t folder : folders) {
      for (const auto& [key, child] : nodes_[folder].children) {
        if (nodes_[child].isFolder) {
          WriteEntry(child, recordOf[child], {});
        } else if (!WriteFileData(child, parentOf)) {
          return false;
        }
      }
      const ArchiveWriter::Node& node = nodes_[folder];
      // A folder's children have consecutive entries, so their count and the first one's address
      // are enough to find them. The root has no parent and gets kNoValue.
      AppendLittleEndian(directories_, entryOf[folder], 8);
      AppendLittleEndian(directories_, folder == 0 ? kNoValue : recordOf[parentOf[folder]], 8);
      AppendLittleEndian(directories_, node.children.size(), 8);
      AppendLittleEndian(directories_, node.children.empty() ? 0 : entryOf[node.children.begin()->second], 8);
    }
    return FinishArchive();
  }

 private:
  // For a file `dataAddress` counts from the start of the data area, for a folder from the start
  // of the directory table. The fields come to 72 bytes, 24 of times and six values of 8, and must
  // match kFileEntrySize, by which Build spaced the addresses.
  void WriteEntry(size_t node, uint64_t dataAddress, const StoredFileSizes& stored) {
    const bool folder = nodes_[node].isFolder;
    // Taken before AppendName grows names_, so it is the address of this name's record.
    AppendLittleEndian(files_, names_.size(), 8);
    AppendName(names_, StoredName(node), StoredUpperName(node));
    AppendLittleEndian(files_, folder ? archive::kFolderAttribute : 0x20, 8);
    files_.resize(files_.size() + 24, 0);  // creation, access and write times
    AppendLittleEndian(files_, dataAddress, 8);
    AppendLittleEndian(files_, folder ? 0 : stored.size, 8);
    AppendLittleEndian(files_, folder ? kNoValue : stored.lzSize, 8);
    AppendLittleEndian(files_, folder ? kNoValue : stored.huffmanSize, 8);
  }

  // Stores the file's contents, keyed, at the end of the data area, and
  // writes its entry.
  bool WriteFileData(size_t node, const std::vector<uint64_t>& parentOf) {
    const ArchiveWriter::Node& file = nodes_[node];
    std::string path = file.name;
    for (size_t at = parentOf[node]; at != 0; at = parentOf[at]) path = nodes_[at].name + "/" + path;
    std::unique_ptr<ArchiveFileReader> reader = file.open ? file.open(error_) : ReaderOfBytes(file.contents);
    if (!reader) return false;
    StoreTeller tell;
    if (options_.progress) {
      ArchiveProgress progress;
      progress.file = path;
      progress.fileBytes = reader->Size();
      progress.filesDone = filesDone_;
      progress.files = fileCount_;
      options_.progress(progress);
      // Each call reports through the lambda's own copy of `progress`. Its `file` is a view of
      // `path`, which outlives the store call.
      tell = [this, progress](ArchiveStage stage, uint64_t done) mutable {
        progress.stage = stage;
        progress.fileBytesDone = done;
        options_.progress(progress);
      };
    }
    archive::ArchiveKey key{};
    if (options_.keyed) {
      std::vector<std::string> upper;
      // Names run from the file up to the folder just below the root: "a/b.txt" gives "B.TXT",
      // then "A". The views in `names` point into `upper`, so it must stay unchanged while the key
      // is made.
      for (size_t at = node; at != 0; at = parentOf[at]) upper.push_back(StoredUpperName(at));
      const std::vector<std::string_view> names(upper.begin(), upper.end());
      key = archive::CreateFileKey(keyText_, names, options_.paddingText);
    }
    // The run's place counts from the start of the archive, the entry's address below from the
    // start of the data area, so the header size is added here and not there.
    const RunPlace place{sink_, archive::kArchiveHeaderSize + dataSize_, options_.keyed ? &key : nullptr};
    const auto stored = StoreArchiveFile(*reader, path, coding_, place, tell, error_);
    if (!stored) return false;
    WriteEntry(node, dataSize_, *stored);
    dataSize_ += stored->runLength;
    ++filesDone_;
    return true;
  }

  std::string StoredName(size_t node) const { return InCodePage(nodes_[node].name); }
  // The upper-case copy is raised while still UTF-8, where no byte of a
  // multi-byte character is an ASCII letter, then encoded.
  std::string StoredUpperName(size_t node) const { return InCodePage(UpperCaseArchiveName(nodes_[node].name)); }
  std::string InCodePage(const std::string& utf8) const {
    return options_.codePage == archive::kCodePageUtf8
               ? utf8
               : platform::Utf8ToCodePage(static_cast<int>(options_.codePage), utf8);
  }

  // Writes the tables after the data and the header before it.
  bool FinishArchive() {
    // Names go first, so the name addresses already in the entries hold without change; the other
    // tables' offsets are the table's size just before each is added.
    std::vector<uint8_t> table = std::move(names_);
    archive::ArchiveHeader header;
    header.fileTableOffset = table.size();
    table.insert(table.end(), files_.begin(), files_.end());
    header.directoryTableOffset = table.size();
    table.insert(table.end(), directories_.begin(), directories_.end());
    header.tableSize = static_cast<uint32_t>(table.size());
    header.dataStart = archive::kArchiveHeaderSize;
    header.tableStart = header.dataStart + dataSize_;
    header.huffmanExtent = options_.huffmanExtent;
    header.codePage = options_.codePage;
    header.flags = static_cast<uint32_t>(options_.variantWord) << 16;
    if (!options_.keyed) header.flags |= archive::kFlagNotKeyed;
    if (options_.compressTable) {
      table = EncodeArchiveHuffman(EncodeArchiveLz(table));
    } else {
      header.flags |= archive::kFlagTableNotCompressed;
    }
    // Keyed after compression, so a reader has to undo the key before it can decompress the table.
    if (options_.keyed) archive::ApplyArchiveKey(table, 0, archive::CreateArchiveKey(keyText_, options_.paddingText));
    std::vector<uint8_t> headerBytes(archive::kArchiveHeaderSize);
    archive::WriteArchiveHeader(header, headerBytes.data());
    return sink_.WriteAt(header.tableStart, table, error_) && sink_.WriteAt(0, headerBytes, error_) &&
           sink_.EndAt(header.tableStart + table.size(), error_);
  }

  const std::vector<ArchiveWriter::Node>& nodes_;
  const ArchiveWriteOptions& options_;
  ArchiveSink& sink_;
  std::string& error_;
  std::string keyText_;
  FileCoding coding_;
  std::vector<uint8_t> names_;
  std::vector<uint8_t> files_;
  std::vector<uint8_t> directories_;
  uint64_t dataSize_ = 0;
  size_t fileCount_ = 0;
  size_t filesDone_ = 0;
};

bool ArchiveWriter::Build(const ArchiveWriteOptions& options, ArchiveSink& sink, std::string& error) const {
  return ArchiveLayout(*this, options, sink, error).Build();
}

std::vector<uint8_t> ArchiveWriter::Build(const ArchiveWriteOptions& options) const {
  MemoryArchiveSink sink;
  // No stored run is longer than its file: room for the files held and the
  // tables at once, so the archive is not moved as it grows.
  size_t held = archive::kArchiveHeaderSize + size_t{64} * nodes_.size() + 4096;
  for (const Node& node : nodes_) held += node.contents.size();
  sink.bytes().reserve(held);
  std::string error;
  if (!Build(options, sink, error)) throw std::runtime_error(error);
  return std::move(sink.bytes());
}

bool ArchiveWriter::WriteTo(const std::filesystem::path& file, const ArchiveWriteOptions& options,
                            std::string& error) const {
  platform::OwnedDescriptor out(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!out.valid()) {
    error = "cannot write " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  DescriptorArchiveSink sink(out.get(), file.string());
  if (!Build(options, sink, error)) return false;
  // Closed by hand because some file systems report a failed write at close. Release gives up
  // ownership, so `out` does not close the descriptor again.
  if (::close(out.Release()) != 0) {
    error = "cannot write " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace builder
