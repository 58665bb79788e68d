#include "builder/archive_writer.h"

#include <deque>
#include <fstream>
#include <functional>
#include <span>
#include <stdexcept>

#include "builder/huffman_encoder.h"
#include "builder/lz_encoder.h"
#include "data/archive/archive_index.h"
#include "data/archive/archive_key.h"
#include "data/archive/byte_order.h"
#include "platform/encoding/code_page.h"
#include "platform/files/name_case.h"

namespace builder {

using archive::AppendLittleEndian;
using archive::kNoValue;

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

// A file's contents in the smallest stored form the options allow. A file
// that no coding shrinks is stored as it is, straight from its contents.
struct StoredFile {
  std::vector<uint8_t> coded;  // the coded run, when `isCoded`
  bool isCoded = false;
  uint64_t lzSize = kNoValue;
  uint64_t huffmanSize = kNoValue;

  std::span<const uint8_t> Run(const std::vector<uint8_t>& contents) const {
    return isCoded ? std::span<const uint8_t>(coded) : std::span<const uint8_t>(contents);
  }
};

// `told` hears the bytes of the contents coded so far.
StoredFile StoreContents(const std::vector<uint8_t>& contents, const ArchiveWriteOptions& options,
                         const std::function<void(size_t)>& told) {
  StoredFile stored;
  if (options.lz && !contents.empty() && LzWorthTrying(contents)) {
    LzEncoderOptions lz;
    lz.progress = told;
    auto stream = EncodeArchiveLz(contents, lz);
    if (stream.size() < contents.size()) {
      stored.lzSize = stream.size();
      stored.coded = std::move(stream);
      stored.isCoded = true;
    }
  }
  const std::span<const uint8_t> input = stored.Run(contents);
  if (options.huffman && !input.empty()) {
    const size_t edge = size_t{options.huffmanExtent} * 1024;
    const bool partial = options.huffmanExtent != archive::kHuffmanWhole && input.size() > edge * 2;
    std::vector<uint8_t> coded;
    if (partial) {
      std::vector<uint8_t> edges(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(edge));
      edges.insert(edges.end(), input.end() - static_cast<std::ptrdiff_t>(edge), input.end());
      coded = EncodeArchiveHuffman(edges);
      const size_t blockSize = coded.size();
      if (blockSize < edges.size()) {
        coded.reserve(blockSize + input.size() - edges.size());
        coded.insert(coded.end(), input.begin() + static_cast<std::ptrdiff_t>(edge),
                     input.end() - static_cast<std::ptrdiff_t>(edge));
        stored.huffmanSize = blockSize;
      }
    } else {
      coded = EncodeArchiveHuffman(input);
      if (coded.size() < input.size()) stored.huffmanSize = coded.size();
    }
    if (stored.huffmanSize != kNoValue) {
      stored.coded = std::move(coded);
      stored.isCoded = true;
    }
  }
  return stored;
}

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
    nodes_.push_back(Node{parts[i], true, {}, {}});
    nodes_[node].children.emplace(key, nodes_.size() - 1);
    node = nodes_.size() - 1;
  }
  return node;
}

void ArchiveWriter::AddFile(std::string_view path, std::vector<uint8_t> contents) {
  const auto parts = SplitArchivePath(path);
  const size_t folder = Descend(parts, parts.size() - 1);
  const std::string key = platform::FoldNameCase(parts.back());
  if (nodes_[folder].children.contains(key)) throw std::invalid_argument("added twice: " + std::string(path));
  nodes_.push_back(Node{parts.back(), false, std::move(contents), {}});
  nodes_[folder].children.emplace(key, nodes_.size() - 1);
}

void ArchiveWriter::AddFolder(std::string_view path) {
  const auto parts = SplitArchivePath(path);
  Descend(parts, parts.size());
}

// Places the tree into the three tables and the data area: folders in
// breadth-first order, each folder's entries one after another.
class ArchiveLayout {
 public:
  ArchiveLayout(const ArchiveWriter& writer, const ArchiveWriteOptions& options)
      : nodes_(writer.nodes_),
        options_(options),
        keyText_(archive::EffectiveKeyText(options.keyText, options.paddingText)) {}

  std::vector<uint8_t> Build() {
    for (const ArchiveWriter::Node& node : nodes_) fileCount_ += node.isFolder ? 0 : 1;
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
    uint64_t nextEntry = archive::kFileEntrySize;
    for (const size_t folder : folders) {
      for (const auto& [key, child] : nodes_[folder].children) {
        entryOf[child] = nextEntry;
        parentOf[child] = folder;
        nextEntry += archive::kFileEntrySize;
      }
    }
    WriteEntry(0, recordOf[0], {}, kNoValue);
    for (const size_t folder : folders) {
      for (const auto& [key, child] : nodes_[folder].children) {
        if (nodes_[child].isFolder) {
          WriteEntry(child, recordOf[child], {}, kNoValue);
        } else {
          WriteFileData(child, parentOf);
        }
      }
      const ArchiveWriter::Node& node = nodes_[folder];
      AppendLittleEndian(directories_, entryOf[folder], 8);
      AppendLittleEndian(directories_, folder == 0 ? kNoValue : recordOf[parentOf[folder]], 8);
      AppendLittleEndian(directories_, node.children.size(), 8);
      AppendLittleEndian(directories_, node.children.empty() ? 0 : entryOf[node.children.begin()->second], 8);
    }
    return Assemble();
  }

 private:
  void WriteEntry(size_t node, uint64_t dataAddress, const StoredFile& stored, uint64_t size) {
    const bool folder = nodes_[node].isFolder;
    AppendLittleEndian(files_, names_.size(), 8);
    AppendName(names_, StoredName(node), StoredUpperName(node));
    AppendLittleEndian(files_, folder ? archive::kFolderAttribute : 0x20, 8);
    files_.resize(files_.size() + 24, 0);  // creation, access and write times
    AppendLittleEndian(files_, dataAddress, 8);
    AppendLittleEndian(files_, folder ? 0 : size, 8);
    AppendLittleEndian(files_, folder ? kNoValue : stored.lzSize, 8);
    AppendLittleEndian(files_, folder ? kNoValue : stored.huffmanSize, 8);
  }

  // Stores the file's contents and writes its entry; the stored run is
  // copied into the archive, and keyed there, only when it is assembled.
  void WriteFileData(size_t node, const std::vector<uint64_t>& parentOf) {
    const auto& contents = nodes_[node].contents;
    std::function<void(size_t)> told;
    if (options_.progress) {
      std::string path = nodes_[node].name;
      for (size_t at = parentOf[node]; at != 0; at = parentOf[at]) path = nodes_[at].name + "/" + path;
      ArchiveProgress progress;
      progress.fileBytes = contents.size();
      progress.filesDone = pending_.size();
      progress.files = fileCount_;
      told = [this, path = std::move(path), progress](size_t done) mutable {
        progress.file = path;
        progress.fileBytesDone = done;
        options_.progress(progress);
      };
      told(0);
    }
    PendingFile file{node, StoreContents(contents, options_, told), {}};
    if (options_.keyed) {
      std::vector<std::string> upper;
      for (size_t at = node; at != 0; at = parentOf[at]) upper.push_back(StoredUpperName(at));
      const std::vector<std::string_view> names(upper.begin(), upper.end());
      file.key = archive::CreateFileKey(keyText_, names, options_.paddingText);
    }
    WriteEntry(node, dataSize_, file.stored, contents.size());
    dataSize_ += file.stored.Run(contents).size();
    pending_.push_back(std::move(file));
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

  std::vector<uint8_t> Assemble() {
    std::vector<uint8_t> table = names_;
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
    if (options_.keyed) archive::ApplyArchiveKey(table, 0, archive::CreateArchiveKey(keyText_, options_.paddingText));
    // One buffer of the archive's final size; each run is appended (no
    // zero-fill first) and keyed where it lands.
    std::vector<uint8_t> out;
    out.reserve(archive::kArchiveHeaderSize + dataSize_ + table.size());
    out.resize(archive::kArchiveHeaderSize);
    archive::WriteArchiveHeader(header, out.data());
    for (PendingFile& file : pending_) {
      const auto& contents = nodes_[file.node].contents;
      const std::span<const uint8_t> run = file.stored.Run(contents);
      const size_t at = out.size();
      out.insert(out.end(), run.begin(), run.end());
      if (options_.keyed) {
        archive::ApplyArchiveKey(std::span<uint8_t>(out).subspan(at), contents.size(), file.key);
      }
      file.stored.coded = {};  // freed as soon as it is in place
    }
    out.insert(out.end(), table.begin(), table.end());
    return out;
  }

  struct PendingFile {
    size_t node;
    StoredFile stored;
    archive::ArchiveKey key;
  };

  const std::vector<ArchiveWriter::Node>& nodes_;
  const ArchiveWriteOptions& options_;
  std::string keyText_;
  std::vector<uint8_t> names_;
  std::vector<uint8_t> files_;
  std::vector<uint8_t> directories_;
  std::vector<PendingFile> pending_;  // in the order of their data
  uint64_t dataSize_ = 0;
  size_t fileCount_ = 0;
};

std::vector<uint8_t> ArchiveWriter::Build(const ArchiveWriteOptions& options) const {
  return ArchiveLayout(*this, options).Build();
}

bool ArchiveWriter::WriteTo(const std::filesystem::path& file, const ArchiveWriteOptions& options,
                            std::string& error) const {
  const auto bytes = Build(options);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace builder
