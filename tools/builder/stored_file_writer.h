#pragma once
// Stores one file of an archive: its bytes, read a piece at a time, in the
// smallest of the forms the coding allows (data/archive/stored_contents.h),
// keyed, written to the sink at the run's place. It reads the file more than
// once rather than hold it: to count its bytes, to compress it (the stream
// is written as it comes, and dropped when it does not shrink), and, when
// Huffman coding pays, to compress it again through the Huffman coder. It
// holds some MiB of buffers, whatever the file's size.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "builder/archive_file_source.h"
#include "builder/archive_progress.h"
#include "builder/archive_sink.h"
#include "builder/lz_encoder.h"
#include "data/archive/archive_header.h"
#include "data/archive/archive_key.h"

namespace builder {

struct FileCoding {
  bool lz = true;        // LZ-compress files where that makes them smaller
  bool huffman = false;  // Huffman-code files (or their LZ streams) where that makes them smaller
  uint8_t huffmanExtent = archive::kHuffmanWhole;  // KiB coded at each end; 255: all
  LzEncoderOptions lzOptions;
};

// Where the stored run goes: its offset in the sink, and the file's key
// (nullptr: not keyed).
struct RunPlace {
  ArchiveSink& sink;
  uint64_t offset = 0;
  const archive::ArchiveKey* key = nullptr;
};

struct StoredFileSizes {
  uint64_t size = 0;  // of the file
  uint64_t lzSize = archive::kNoValue;
  uint64_t huffmanSize = archive::kNoValue;
  uint64_t runLength = 0;  // bytes of the run in the archive
};

// Told what is being done to the file and how much of it that has read.
using StoreTeller = std::function<void(ArchiveStage stage, uint64_t bytesDone)>;

// The sizes of the stored file; nullopt, with the reason in `error`, when
// the file cannot be read, changed while it was read (`name` names it then),
// or the run cannot be written. The sink may hold bytes beyond the run
// afterwards.
std::optional<StoredFileSizes> StoreArchiveFile(ArchiveFileReader& file, std::string_view name,
                                                const FileCoding& coding, const RunPlace& place,
                                                const StoreTeller& tell, std::string& error);

}  // namespace builder
