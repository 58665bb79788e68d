#include "builder/stored_file_writer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "builder/huffman_encoder.h"

namespace builder {

namespace {

// Files are read this much at a time, and told of after each piece.
constexpr size_t kPieceBytes = size_t{1} << 20;

// The run as it is written: each piece keyed where it lands, by its place in
// the run counted from the file's size, as the reader unkeys it.
class RunWriter {
 public:
  RunWriter(const RunPlace& place, uint64_t keyStart, std::string& error)
      : place_(place), keyStart_(keyStart), error_(error) {}

  // Writes `bytes` (keyed in place) after what was written.
  bool Put(std::span<uint8_t> bytes) {
    if (!PutAt(length_, bytes)) return false;
    length_ += bytes.size();
    return true;
  }
  bool PutAt(uint64_t at, std::span<uint8_t> bytes) {
    if (place_.key) archive::ApplyArchiveKey(bytes, keyStart_ + at, *place_.key);
    return place_.sink.WriteAt(place_.offset + at, bytes, error_);
  }
  // The run is written again from its start.
  void Restart() { length_ = 0; }
  uint64_t length() const { return length_; }

 private:
  const RunPlace& place_;
  uint64_t keyStart_;
  std::string& error_;
  uint64_t length_ = 0;
};

// The first and the last `edge` bytes of a stream seen once, in order.
class EdgeKeeper {
 public:
  explicit EdgeKeeper(size_t edge) : edge_(edge), tail_(edge) { head_.reserve(edge); }

  void See(std::span<const uint8_t> bytes) {
    const size_t toHead = std::min(edge_ - head_.size(), bytes.size());
    head_.insert(head_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(toHead));
    // The ring holds byte k of the stream at k modulo the edge.
    uint64_t at = seen_;
    seen_ += bytes.size();
    if (bytes.size() > edge_) {
      at += bytes.size() - edge_;
      bytes = bytes.last(edge_);
    }
    while (!bytes.empty()) {
      const size_t slot = static_cast<size_t>(at % edge_);
      const size_t count = std::min(edge_ - slot, bytes.size());
      std::memcpy(tail_.data() + slot, bytes.data(), count);
      at += count;
      bytes = bytes.subspan(count);
    }
  }
  // The head then the tail, of a stream at least twice the edge long; its
  // first `start.size()` bytes replaced by `start`.
  std::vector<uint8_t> Edges(std::span<const uint8_t> start) const {
    std::vector<uint8_t> edges(head_);
    std::copy(start.begin(), start.end(), edges.begin());
    const auto oldest = tail_.begin() + static_cast<std::ptrdiff_t>(seen_ % edge_);
    edges.insert(edges.end(), oldest, tail_.end());
    edges.insert(edges.end(), tail_.begin(), oldest);
    return edges;
  }

 private:
  size_t edge_;
  std::vector<uint8_t> head_;
  std::vector<uint8_t> tail_;
  uint64_t seen_ = 0;
};

// A file's LZ stream that is kept: what coding it again must give.
struct LzStream {
  uint8_t escape = 0;
  uint64_t size = 0;
  ByteCounts counts{};
  std::vector<uint8_t> edges;  // for a partial Huffman block
};

enum class ReadEnd { kWhole, kStopped, kFailed };
using PieceUse = std::function<bool(std::span<uint8_t> piece)>;

class FileStorer {
 public:
  FileStorer(ArchiveFileReader& file, std::string_view name, const FileCoding& coding, const RunPlace& place,
             const StoreTeller& tell, std::string& error)
      : file_(file),
        name_(name),
        coding_(coding),
        size_(file.Size()),
        run_(place, size_, error),
        tell_(tell),
        error_(error),
        piece_(static_cast<size_t>(std::min<uint64_t>(size_, kPieceBytes))) {}

  std::optional<StoredFileSizes> Store() {
    StoredFileSizes sizes;
    sizes.size = size_;
    if (size_ == 0) return sizes;
    const size_t edge = size_t{coding_.huffmanExtent} * 1024;
    const bool partialExtent = coding_.huffman && coding_.huffmanExtent != archive::kHuffmanWhole;
    bool tryLz = coding_.lz && size_ <= kLongestLzInput;
    if (tryLz) {
      const auto worth = LzWorthTrying(
          size_, [this](uint64_t offset, std::span<uint8_t> slice) { return file_.ReadAt(offset, slice, error_); });
      if (!worth) return std::nullopt;
      tryLz = *worth;
    }
    ByteCounts counts{};
    if (tryLz || (coding_.huffman && !(partialExtent && size_ > edge * 2))) {
      const auto count = [&counts](std::span<uint8_t> piece) {
        CountBytes(counts, piece);
        return true;
      };
      if (ReadThrough(ArchiveStage::kCounting, 0, size_, count) != ReadEnd::kWhole) return std::nullopt;
    }
    std::optional<LzStream> lz;
    if (tryLz && !Compress(counts, partialExtent ? edge : 0, lz)) return std::nullopt;
    if (lz) sizes.lzSize = lz->size;
    const uint64_t runSize = lz ? lz->size : size_;
    if (coding_.huffman && partialExtent && runSize > edge * 2) {
      std::vector<uint8_t> edges = lz ? std::move(lz->edges) : std::vector<uint8_t>(edge * 2);
      if (!lz && !ReadEdges(edges)) return std::nullopt;
      std::vector<uint8_t> block = EncodeArchiveHuffman(edges);
      if (block.size() < edges.size()) {
        sizes.huffmanSize = block.size();
        run_.Restart();
        if (!run_.Put(block) || !(lz ? PutLzMiddle(*lz, edge) : PutFileMiddle(edge))) return std::nullopt;
      }
    } else if (coding_.huffman) {
      ArchiveHuffmanEncoder coder(lz ? lz->counts : counts);
      if (coder.BlockSize() < runSize) {
        sizes.huffmanSize = coder.BlockSize();
        if (!PutHuffmanCoded(coder, lz)) return std::nullopt;
      }
    }
    if (!lz && sizes.huffmanSize == archive::kNoValue) {
      run_.Restart();
      const auto copy = [this](std::span<uint8_t> piece) { return run_.Put(piece); };
      if (ReadThrough(ArchiveStage::kCopying, 0, size_, copy) != ReadEnd::kWhole) return std::nullopt;
    }
    sizes.runLength = run_.length();
    return sizes;
  }

 private:
  // Reads [from, to) of the file a piece at a time, giving each to `use`
  // until it says stop, and tells how far the stage got.
  ReadEnd ReadThrough(ArchiveStage stage, uint64_t from, uint64_t to, const PieceUse& use) {
    for (uint64_t at = from; at < to;) {
      const std::span<uint8_t> piece(piece_.data(), static_cast<size_t>(std::min<uint64_t>(piece_.size(), to - at)));
      if (!file_.ReadAt(at, piece, error_)) return ReadEnd::kFailed;
      at += piece.size();
      const bool more = use(piece);
      if (tell_) tell_(stage, at);
      if (!more) return ReadEnd::kStopped;
    }
    return ReadEnd::kWhole;
  }

  // Writes the file's LZ stream as it comes, and keeps it (`kept`) when it
  // is shorter than the file; false when the file cannot be read or the
  // stream cannot be written.
  bool Compress(const ByteCounts& fileCounts, size_t edge, std::optional<LzStream>& kept) {
    LzStream stream;
    stream.escape = LzEscapeByte(fileCounts);
    std::optional<EdgeKeeper> edges;
    if (edge > 0) edges.emplace(edge);
    run_.Restart();
    // The header's stream size is written once it is known.
    auto header = ArchiveLzHeader(size_, 0, stream.escape);
    if (edges) edges->See(header);
    if (!run_.Put(header)) return false;
    bool written = true;
    const auto put = [&](std::span<uint8_t> codes) {
      if (!written) return;
      CountBytes(stream.counts, codes);
      if (edges) edges->See(codes);
      written = run_.Put(codes);
    };
    ArchiveLzEncoder encoder(size_, stream.escape, put, coding_.lzOptions);
    // A stream that grows as long as the file is not kept: no need to finish it.
    const auto feed = [&](std::span<uint8_t> piece) {
      encoder.Feed(piece);
      return written && kLzHeaderBytes + encoder.CodedBytes() < size_;
    };
    const ReadEnd end = ReadThrough(ArchiveStage::kCompressing, 0, size_, feed);
    if (!written || end == ReadEnd::kFailed) return false;
    if (end == ReadEnd::kStopped) return true;
    encoder.Finish();
    if (!written) return false;
    stream.size = kLzHeaderBytes + encoder.CodedBytes();
    if (stream.size >= size_) return true;
    header = ArchiveLzHeader(size_, stream.size, stream.escape);
    CountBytes(stream.counts, header);
    if (edges) stream.edges = edges->Edges(header);
    if (!run_.PutAt(0, header)) return false;
    kept = std::move(stream);
    return true;
  }

  // Codes the file's LZ stream again, giving it to `use` in pieces; false
  // when it is not the stream kept (the file changed) or `use` says stop.
  bool Recompress(const LzStream& kept, ArchiveStage stage, const PieceUse& use) {
    ByteCounts counts{};
    uint64_t length = 0;
    bool going = true;
    const auto give = [&](std::span<uint8_t> bytes) {
      if (!going) return;
      CountBytes(counts, bytes);
      length += bytes.size();
      going = use(bytes);
    };
    auto header = ArchiveLzHeader(size_, kept.size, kept.escape);
    give(header);
    ArchiveLzEncoder encoder(size_, kept.escape, give, coding_.lzOptions);
    const auto feed = [&](std::span<uint8_t> piece) {
      encoder.Feed(piece);
      return going;
    };
    if (ReadThrough(stage, 0, size_, feed) != ReadEnd::kWhole) return false;
    encoder.Finish();
    if (!going) return false;
    if (length != kept.size || counts != kept.counts) return Changed();
    return true;
  }

  bool ReadEdges(std::vector<uint8_t>& edges) {
    const std::span<uint8_t> both(edges);
    const size_t edge = edges.size() / 2;
    return file_.ReadAt(0, both.first(edge), error_) && file_.ReadAt(size_ - edge, both.last(edge), error_);
  }

  // The bytes between the edges of the file, as they are.
  bool PutFileMiddle(size_t edge) {
    const auto copy = [this](std::span<uint8_t> piece) { return run_.Put(piece); };
    return ReadThrough(ArchiveStage::kCopying, edge, size_ - edge, copy) == ReadEnd::kWhole;
  }

  // The bytes between the edges of the LZ stream, as they are.
  bool PutLzMiddle(const LzStream& kept, size_t edge) {
    uint64_t at = 0;  // in the stream
    const auto copy = [&](std::span<uint8_t> bytes) {
      const uint64_t start = at;
      at += bytes.size();
      const uint64_t from = std::max<uint64_t>(start, edge);
      const uint64_t to = std::min<uint64_t>(at, kept.size - edge);
      return from >= to || run_.Put(bytes.subspan(static_cast<size_t>(from - start), static_cast<size_t>(to - from)));
    };
    return Recompress(kept, ArchiveStage::kCopying, copy);
  }

  // The whole run Huffman-coded: the file's bytes, or its LZ stream coded again.
  bool PutHuffmanCoded(ArchiveHuffmanEncoder& coder, const std::optional<LzStream>& lz) {
    run_.Restart();
    std::vector<uint8_t> out = coder.Header();
    if (!run_.Put(out)) return false;
    out.clear();
    const auto code = [&](std::span<uint8_t> bytes) {
      coder.Code(bytes, out);
      const bool put = run_.Put(out);
      out.clear();
      return put;
    };
    if (lz ? !Recompress(*lz, ArchiveStage::kCoding, code)
           : ReadThrough(ArchiveStage::kCoding, 0, size_, code) != ReadEnd::kWhole)
      return false;
    if (!coder.Finish(out)) return Changed();
    return run_.Put(out) && (run_.length() == coder.BlockSize() || Changed());
  }

  bool Changed() {
    error_ = std::string(name_) + " changed while it was packed";
    return false;
  }

  ArchiveFileReader& file_;
  std::string_view name_;
  const FileCoding& coding_;
  const uint64_t size_;
  RunWriter run_;
  const StoreTeller& tell_;
  std::string& error_;
  std::vector<uint8_t> piece_;
};

}  // namespace

std::optional<StoredFileSizes> StoreArchiveFile(ArchiveFileReader& file, std::string_view name,
                                                const FileCoding& coding, const RunPlace& place,
                                                const StoreTeller& tell, std::string& error) {
  return FileStorer(file, name, coding, place, tell, error).Store();
}

}  // namespace builder
