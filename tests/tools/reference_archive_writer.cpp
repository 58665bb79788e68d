/*
 * Builds a whole archive in memory from a list of files and folder paths, by plain and direct
 * means. ReferenceArchive makes a tree of nodes, fixes the order of the folders and with it every
 * table offset, and then writes the entries, records and data in that same order. Each file's
 * bytes pass through LZ, then Huffman, then the key, a compression being kept only where it makes
 * them smaller. The table of names, entries and records is built last-but-one, compressed and
 * keyed in its turn, and put after the data behind a plain header.
 */
#include "reference_archive_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <map>

#include "data/archive/archive_index.h"
#include "data/archive/archive_key.h"
#include "data/archive/byte_order.h"
#include "data/archive/huffman_tree.h"
#include "data/archive/lz_decoder.h"
#include "platform/encoding/code_page.h"
#include "platform/files/name_case.h"

namespace reference {

namespace {

using archive::AppendLittleEndian;
using archive::kNoValue;
using Bytes = std::vector<uint8_t>;

// ---- LZ: hash chains of 6-byte prefixes over a window of at most 1 MiB.

constexpr size_t kMinMatch = 4;
constexpr size_t kMaxShortLength = 31 + kMinMatch;
// 8191 is the longest length value a match can carry: five bits in its code byte and eight in the
// extra length byte, 255 * 32 + 31.
constexpr size_t kMaxMatch = 8191 + kMinMatch;
constexpr size_t kHashedBytes = 6;
constexpr size_t kMaxWindow = size_t{1} << 20;
constexpr int kMaxHashBits = 18;
constexpr size_t kMissesBeforeSkipping = 64;

// Reads six bytes, so callers first check that at + kHashedBytes stays within the input. The top
// hashBits bits of the product are the hash, which keeps it below the size of the head table.
uint32_t HashAt(const uint8_t* bytes, int hashBits) {
  const uint64_t word = archive::LoadLittleEndian(bytes, static_cast<int>(kHashedBytes));
  return static_cast<uint32_t>((word * 0x9E3779B97F4A7C15u) >> (64 - hashBits));
}

// Distances start at 1 and are stored less one, so 256 still fits one byte and 257 needs two. The
// 1 MiB window never needs more than three.
int DistanceBytes(size_t distance) {
  const size_t value = distance - 1;
  return value < 0x100 ? 1 : value < 0x10000 ? 2 : 3;
}

// Bytes a match takes: escape, code, a further length byte past 35, and the distance. Four bytes
// at distance 300 cost 2 + 2 = 4, so such a match gains nothing.
size_t MatchCost(size_t length, size_t distance) {
  return 2 + (length > kMaxShortLength ? 1 : 0) + static_cast<size_t>(DistanceBytes(distance));
}

// ---- Huffman: codes from the decoder's own tree.

class HeaderBitWriter {
 public:
  // Writes the highest bit first and fills each byte from its top bit down, the opposite of the
  // coded data in ReferenceHuffman.
  void Put(uint64_t value, int count) {
    for (int bit = count - 1; bit >= 0; --bit) {
      if (used_ == 0) bytes_.push_back(0);
      if ((value >> bit) & 1) bytes_.back() |= static_cast<uint8_t>(0x80 >> used_);
      used_ = (used_ + 1) & 7;
    }
  }
  // Six bits hold the width less one, then comes the value itself: 300 is written as 8 in six bits
  // and 300 in nine. Zero counts as one bit wide.
  void PutSize(uint64_t value) {
    const int width = std::max(1, static_cast<int>(std::bit_width(value)));
    Put(static_cast<uint64_t>(width - 1), 6);
    Put(value, width);
  }
  Bytes bytes_;
  int used_ = 0;
};

// ---- The archive.

struct Node {
  std::string name;
  bool isFolder = true;
  // Borrowed from the caller's ReferenceFile, and null for a folder.
  const Bytes* contents = nullptr;
  // Indices into the node list, not pointers, since that list moves as it grows. The map's order
  // by folded name is also the order of the entries in the archive.
  std::map<std::string, size_t> children;
};

// The bytes as they go into the archive, before the key. A size left at kNoValue says that this
// compression was not applied.
struct Stored {
  Bytes run;
  uint64_t lzSize = kNoValue;
  uint64_t huffmanSize = kNoValue;
};

Stored Store(const Bytes& contents, const builder::ArchiveWriteOptions& options) {
  Stored stored{contents};
  // From 1 MiB up, three slices of 64 KiB (start, middle, end) are tried first. LZ over the whole
  // is run only if one of them comes out below 97 percent, that is at most 63569 of 65536 bytes.
  const auto lzWorth = [&] {
    if (contents.size() < (size_t{1} << 20)) return true;
    const size_t slice = size_t{64} << 10;
    for (const size_t start : {size_t{0}, (contents.size() - slice) / 2, contents.size() - slice}) {
      if (ReferenceLz(std::span(contents).subspan(start, slice)).size() * 100 < slice * 97) return true;
    }
    return false;
  };
  if (options.lz && !contents.empty() && lzWorth()) {
    Bytes stream = ReferenceLz(contents);
    if (stream.size() < contents.size()) {
      stored.lzSize = stream.size();
      stored.run = std::move(stream);
    }
  }
  // Huffman works on what LZ left, or on the plain contents where LZ was not kept.
  const Bytes input = stored.run;
  if (!options.huffman || input.empty()) return stored;
  const size_t edge = size_t{options.huffmanExtent} * 1024;
  // Only the two ends are coded, joined as one block, and the middle follows it as it is. With an
  // extent of 4, an input of 10000 bytes gives a block made from 8192 bytes and then 1808 plain
  // ones; huffmanSize counts the block alone.
  if (options.huffmanExtent != archive::kHuffmanWhole && input.size() > edge * 2) {
    Bytes edges(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(edge));
    edges.insert(edges.end(), input.end() - static_cast<std::ptrdiff_t>(edge), input.end());
    Bytes block = ReferenceHuffman(edges);
    if (block.size() < edges.size()) {
      stored.huffmanSize = block.size();
      block.insert(block.end(), input.begin() + static_cast<std::ptrdiff_t>(edge),
                   input.end() - static_cast<std::ptrdiff_t>(edge));
      stored.run = std::move(block);
    }
  } else {
    Bytes block = ReferenceHuffman(input);
    if (block.size() < input.size()) {
      stored.huffmanSize = block.size();
      stored.run = std::move(block);
    }
  }
  return stored;
}

// Changes ASCII letters only, and is applied to the UTF-8 name before any code page conversion: in
// a code page such as 932 the second byte of a character can look like a small letter.
std::string Upper(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

// The unit count leaves at least one zero after each copy: a name of 7 bytes takes 2 units, one of
// 8 takes 3. The sum is over the upper-case bytes and wraps at 16 bits. The upper-case copy must
// fit the units counted from the name, or the padding size would be wrong.
void AppendName(Bytes& names, const std::string& name, const std::string& upper) {
  const size_t units = name.size() / 4 + 1;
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

Bytes ReferenceLz(std::span<const uint8_t> input, int missSkipShift) {
  std::array<uint64_t, 256> counts{};
  for (const uint8_t byte : input) ++counts[byte];
  // The rarest byte becomes the escape, the lowest one on a tie, because each literal equal to it
  // costs two bytes.
  const auto escape = static_cast<uint8_t>(std::min_element(counts.begin(), counts.end()) - counts.begin());
  Bytes out(archive::kLzHeaderSize);
  const auto literals = [&](const uint8_t* from, const uint8_t* to) {
    for (; from < to; ++from) {
      out.push_back(*from);
      if (*from == escape) out.push_back(escape);
    }
  };
  const size_t size = input.size();
  const uint8_t* bytes = input.data();
  const int hashBits = std::clamp(static_cast<int>(std::bit_width(size)) - 2, 8, kMaxHashBits);
  // A power of two, so that a position masked with window - 1 gives its slot in previous.
  const size_t window = std::bit_ceil(std::clamp(size, size_t{1}, kMaxWindow));
  std::vector<int32_t> head(size_t{1} << hashBits, -1);
  std::vector<int32_t> previous(window, -1);
  const auto insert = [&](size_t at) {
    // The last five positions are never entered, as their hash would read past the end.
    if (at + kHashedBytes > size) return;
    const uint32_t hash = HashAt(bytes + at, hashBits);
    previous[at & (window - 1)] = head[hash];
    head[hash] = static_cast<int32_t>(at);
  };
  size_t at = 0;
  size_t literalsFrom = 0;
  size_t misses = 0;
  while (at < size) {
    size_t bestLength = 0;
    size_t bestDistance = 0;
    if (at + kHashedBytes <= size) {
      const size_t limit = std::min(kMaxMatch, size - at);
      int64_t candidate = head[HashAt(bytes + at, hashBits)];
      for (int tries = 0; candidate >= 0 && tries < 16; ++tries) {
        const size_t distance = at - static_cast<size_t>(candidate);
        // Farther back, a candidate's slot in previous may already belong to a newer position, and
        // the chain could no longer be followed.
        if (distance >= window) break;
        // Only a candidate that also agrees at bestLength can beat the best so far. The index
        // stays inside the input because the search ends once a match reaches the limit.
        if (bytes[candidate + bestLength] == bytes[at + bestLength]) {
          size_t length = 0;
          while (length < limit && bytes[candidate + length] == bytes[at + length]) ++length;
          // Candidates come nearest first, so an equal length farther away never replaces a
          // nearer, cheaper one.
          if (length > bestLength) {
            bestLength = length;
            bestDistance = distance;
            if (length == limit) break;
          }
        }
        candidate = previous[static_cast<size_t>(candidate) & (window - 1)];
      }
    }
    if (bestLength >= kMinMatch && MatchCost(bestLength, bestDistance) < bestLength) {
      literals(bytes + literalsFrom, bytes + at);
      const size_t lengthValue = bestLength - kMinMatch;
      const int distanceBytes = DistanceBytes(bestDistance);
      // Length 40 at distance 300: the length value 36 leaves 4 in the upper five bits (32), two
      // distance bytes add 1, and the long-length flag adds 4, giving 37. The extra length byte is
      // then 36 >> 5 = 1.
      unsigned code = static_cast<unsigned>((lengthValue & 31) << 3) | static_cast<unsigned>(distanceBytes - 1);
      if (bestLength > kMaxShortLength) code |= 4;
      // An escape followed by itself means a literal, so no code may equal it: codes from the
      // escape's value up move by one. The largest, 254, still fits a byte as 255.
      if (code >= escape) ++code;
      out.push_back(escape);
      out.push_back(static_cast<uint8_t>(code));
      if (bestLength > kMaxShortLength) out.push_back(static_cast<uint8_t>(lengthValue >> 5));
      AppendLittleEndian(out, bestDistance - 1, distanceBytes);
      // Positions inside the match are entered too, so that later matches can begin there.
      for (size_t i = 0; i < bestLength; ++i) insert(at + i);
      at += bestLength;
      literalsFrom = at;
      misses = 0;
    } else {
      insert(at);
      ++misses;
      // After 64 misses in a row the step grows, which saves time on data that does not compress.
      // Bytes stepped over are not entered in the chains, but still go out as literals, since
      // literalsFrom stays where it was.
      const size_t step = misses < kMissesBeforeSkipping ? 1 : 1 + ((misses - kMissesBeforeSkipping) >> missSkipShift);
      at = std::min(size, at + step);
    }
  }
  literals(bytes + literalsFrom, bytes + size);
  // Filled in last, as the length of the whole stream, header included, is known only now.
  archive::StoreLittleEndian(out.data(), size, 4);
  archive::StoreLittleEndian(out.data() + 4, out.size(), 4);
  out[8] = escape;
  return out;
}

Bytes ReferenceHuffman(std::span<const uint8_t> input) {
  std::array<uint64_t, archive::kHuffmanSymbols> counts{};
  for (const uint8_t byte : input) ++counts[byte];
  const uint64_t largest = *std::max_element(counts.begin(), counts.end());
  archive::HuffmanWeights weights{};
  for (int symbol = 0; symbol < archive::kHuffmanSymbols; ++symbol) {
    if (counts[symbol] == 0) continue;
    const uint64_t scaled = largest <= 0xFFFF ? counts[symbol] : counts[symbol] * 0xFFFF / largest;
    // A byte that occurs must keep a weight of at least 1. With a largest count of 1000000, a
    // count of 10 would scale to 0 and look absent.
    weights[symbol] = static_cast<uint16_t>(std::max<uint64_t>(1, scaled));
  }
  const archive::HuffmanTree tree = archive::BuildHuffmanTree(weights);
  std::array<std::vector<bool>, archive::kHuffmanSymbols> codes;
  for (int symbol = 0; symbol < archive::kHuffmanSymbols; ++symbol) {
    // Climbs from the symbol's leaf to the root, so the bits are gathered last first and then
    // reversed.
    for (int node = symbol; tree[node].parent != -1; node = tree[node].parent)
      codes[symbol].push_back(tree[tree[node].parent].child[1] == node);
    std::reverse(codes[symbol].begin(), codes[symbol].end());
  }
  // Coded bits fill each byte from its least significant bit up.
  Bytes coded;
  int used = 0;
  for (const uint8_t byte : input) {
    for (const bool bit : codes[byte]) {
      if (used == 0) coded.push_back(0);
      if (bit) coded.back() |= static_cast<uint8_t>(1 << used);
      used = (used + 1) & 7;
    }
  }
  HeaderBitWriter header;
  header.PutSize(input.size());
  header.PutSize(coded.size());
  // The weights are stored rather than the codes, each as its difference from the one before:
  // three bits of k, a sign, and 2k + 2 bits of value. From 5 down to 0 the difference is 5, k is
  // 1, and eight bits are written. Even an unchanged weight takes six, so short inputs do not
  // shrink.
  uint16_t previousWeight = 0;
  for (int symbol = 0; symbol < archive::kHuffmanSymbols; ++symbol) {
    const uint16_t weight = weights[symbol];
    const bool negative = symbol > 0 && weight < previousWeight;
    const uint16_t value = symbol == 0 ? weight
                                       : static_cast<uint16_t>(negative ? previousWeight - weight : weight - previousWeight);
    int k = 0;
    while (k < 7 && std::bit_width(value) > 2 * k + 2) ++k;
    header.Put(static_cast<uint64_t>(k), 3);
    header.Put(negative ? 1 : 0, 1);
    header.Put(value, 2 * k + 2);
    previousWeight = weight;
  }
  Bytes block = header.bytes_;
  block.insert(block.end(), coded.begin(), coded.end());
  return block;
}

Bytes ReferenceArchive(const std::vector<ReferenceFile>& files, const std::vector<std::string>& folders,
                       const builder::ArchiveWriteOptions& options) {
  std::vector<Node> nodes{Node{}};
  // Finds or makes each part of the path and returns the last one's index. Parts that differ only
  // in case meet in one node, which keeps the spelling seen first.
  const auto descend = [&nodes](const std::string& path, bool lastIsFile) {
    size_t node = 0;
    size_t start = 0;
    while (true) {
      const size_t slash = path.find('/', start);
      const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      const bool last = slash == std::string::npos;
      const std::string key = platform::FoldNameCase(part);
      const auto it = nodes[node].children.find(key);
      if (it != nodes[node].children.end()) {
        node = it->second;
      } else {
        nodes.push_back(Node{part, !(last && lastIsFile), nullptr, {}});
        nodes[node].children.emplace(key, nodes.size() - 1);
        node = nodes.size() - 1;
      }
      if (last) return node;
      start = slash + 1;
    }
  };
  for (const std::string& folder : folders) descend(folder, false);
  for (const ReferenceFile& file : files) nodes[descend(file.path, true)].contents = &file.contents;

  const auto inCodePage = [&](const std::string& utf8) {
    return options.codePage == archive::kCodePageUtf8 ? utf8
                                                      : platform::Utf8ToCodePage(static_cast<int>(options.codePage), utf8);
  };
  const std::string keyText = archive::EffectiveKeyText(options.keyText, options.paddingText);
  std::vector<size_t> order{0};
  // The list grows while it is walked, which puts the folders level by level, each parent before
  // its children.
  for (size_t i = 0; i < order.size(); ++i) {
    for (const auto& [key, child] : nodes[order[i]].children) {
      if (nodes[child].isFolder) order.push_back(child);
    }
  }
  std::vector<uint64_t> recordOf(nodes.size(), 0);
  for (size_t i = 0; i < order.size(); ++i) recordOf[order[i]] = i * archive::kDirectoryRecordSize;
  std::vector<uint64_t> entryOf(nodes.size(), 0);
  std::vector<uint64_t> parentOf(nodes.size(), kNoValue);
  // The root has entry 0. The children of a folder get adjoining entries, so its record needs only
  // their count and the first offset. The loop that writes them must keep this very order.
  uint64_t nextEntry = archive::kFileEntrySize;
  for (const size_t folder : order) {
    for (const auto& [key, child] : nodes[folder].children) {
      entryOf[child] = nextEntry;
      parentOf[child] = folder;
      nextEntry += archive::kFileEntrySize;
    }
  }
  Bytes names, entries, directories, data;
  const auto entry = [&](size_t node, uint64_t address, uint64_t size, const Stored* stored) {
    const bool folder = nodes[node].isFolder;
    AppendLittleEndian(entries, names.size(), 8);
    AppendName(names, inCodePage(nodes[node].name), inCodePage(Upper(nodes[node].name)));
    AppendLittleEndian(entries, folder ? archive::kFolderAttribute : 0x20, 8);
    entries.resize(entries.size() + 24, 0);
    AppendLittleEndian(entries, address, 8);
    AppendLittleEndian(entries, folder ? 0 : size, 8);
    AppendLittleEndian(entries, folder ? kNoValue : stored->lzSize, 8);
    AppendLittleEndian(entries, folder ? kNoValue : stored->huffmanSize, 8);
  };
  entry(0, recordOf[0], 0, nullptr);
  for (const size_t folder : order) {
    for (const auto& [key, child] : nodes[folder].children) {
      if (nodes[child].isFolder) {
        entry(child, recordOf[child], 0, nullptr);
        continue;
      }
      const Bytes& contents = *nodes[child].contents;
      Stored stored = Store(contents, options);
      if (options.keyed) {
        std::vector<std::string> upper;
        // Names from the file upward, without the root: TITLE.PNG, PICTURE, DATA for
        // Data/Picture/Title.png.
        for (size_t at = child; at != 0; at = parentOf[at]) upper.push_back(inCodePage(Upper(nodes[at].name)));
        const std::vector<std::string_view> views(upper.begin(), upper.end());
        archive::ApplyArchiveKey(stored.run, contents.size(),
                                 archive::CreateFileKey(keyText, views, options.paddingText));
      }
      entry(child, data.size(), contents.size(), &stored);
      data.insert(data.end(), stored.run.begin(), stored.run.end());
    }
    AppendLittleEndian(directories, entryOf[folder], 8);
    AppendLittleEndian(directories, folder == 0 ? kNoValue : recordOf[parentOf[folder]], 8);
    AppendLittleEndian(directories, nodes[folder].children.size(), 8);
    AppendLittleEndian(directories, nodes[folder].children.empty() ? 0 : entryOf[nodes[folder].children.begin()->second], 8);
  }
  Bytes table = names;
  archive::ArchiveHeader header;
  // Offsets within the table, and its size below, are those before compression.
  header.fileTableOffset = table.size();
  table.insert(table.end(), entries.begin(), entries.end());
  header.directoryTableOffset = table.size();
  table.insert(table.end(), directories.begin(), directories.end());
  header.tableSize = static_cast<uint32_t>(table.size());
  header.tableStart = archive::kArchiveHeaderSize + data.size();
  header.huffmanExtent = options.huffmanExtent;
  header.codePage = options.codePage;
  header.flags = static_cast<uint32_t>(options.variantWord) << 16;
  if (!options.keyed) header.flags |= archive::kFlagNotKeyed;
  if (options.compressTable) {
    // Kept even if it comes out larger, unlike a file's data, since the header has only a flag for
    // a table not compressed.
    table = ReferenceHuffman(ReferenceLz(table));
  } else {
    header.flags |= archive::kFlagTableNotCompressed;
  }
  if (options.keyed) archive::ApplyArchiveKey(table, 0, archive::CreateArchiveKey(keyText, options.paddingText));
  Bytes out(archive::kArchiveHeaderSize);
  archive::WriteArchiveHeader(header, out.data());
  out.insert(out.end(), data.begin(), data.end());
  out.insert(out.end(), table.begin(), table.end());
  return out;
}

}  // namespace reference
