#pragma once
// The read cursor over a whole data file in memory. Every read is checked
// against the end of the buffer: a read that would pass it reads nothing,
// gives 0 (or an empty text) and sets a failure flag that stays set until the
// next file is loaded, so a reader can parse on and look at the flag once at
// a convenient point. Counts and lengths from the file are checked against
// the bytes that remain before anything is allocated for them.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_bytes.h"

class FileCursor {
 public:
  // The whole file as read (large files mapped); unscrambled in place by
  // the readers.
  platform::FileBytes buffer;
  // Offset of the next byte to read, from the start of the file.
  int32_t position = 0;
  // The file's texts are UTF-8; otherwise they are in the game's code page.
  bool utf8 = false;

  // Takes `bytes` as the file, at position 0 with the flags cleared.
  void Assign(std::vector<uint8_t> bytes);
  void Assign(platform::FileBytes bytes);
  // Drops the file and clears every field. The buffer's storage stays for
  // the next file LoadWholeFile reads: a start reads several large files in
  // a row, and fresh memory is costly to touch.
  void Release();

  int32_t Size() const { return static_cast<int32_t>(buffer.size()); }
  int32_t Remaining() const { return position >= Size() ? 0 : Size() - position; }
  // A read ran past the end, a count did not fit in what remains, or the
  // file was cut short on disk while it was read (its lost bytes read as
  // zeros).
  bool Failed() const { return failed_ || buffer.CutShort(); }
  // Marks the file as damaged (a reader's own check failed).
  void Fail() { failed_ = true; }

  // The reads every reader makes most, defined here to be inlined.
  uint8_t ReadByte() {
    if (!Take(1)) return 0;
    return buffer[static_cast<size_t>(position++)];
  }
  int8_t ReadSignedByte() { return static_cast<int8_t>(ReadByte()); }
  int16_t ReadInt16();
  int32_t ReadInt32() {
    if (!Take(4)) return 0;
    const uint8_t* p = buffer.data() + position;
    position += 4;
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
  }
  // An int32 length L that counts the terminating zero, then L bytes; the
  // text is the bytes before the first zero, converted to UTF-8 from the
  // game's code page unless the file is UTF-8. A length below 1 or beyond
  // the end fails.
  std::string ReadString();
  // A text of `length` stored bytes (the terminator among them) without a
  // length field of its own.
  std::string ReadTextBytes(int32_t length);
  // The same text appended to `out`; false (with `out` as it was) when the
  // bytes run out.
  bool AppendTextBytes(int32_t length, std::string& out);
  // Moves past `count` bytes.
  void Skip(int32_t count);
  // The bytes of the text as stored, up to the first zero, converted as
  // ReadString does.
  std::string ConvertText(std::span<const uint8_t> stored) const;
  void AppendConverted(std::span<const uint8_t> stored, std::string& out) const;

  // Whether `count` items of `itemSize` bytes each can still be read; a
  // negative count or one beyond the remaining bytes fails the cursor.
  bool CanRead(int64_t count, int64_t itemSize);
  // The byte at `offset` without moving; 0 (and failure) outside the buffer.
  uint8_t ByteAt(int64_t offset);

 private:
  // True when `bytes` more can be read; otherwise fails the cursor.
  bool Take(int64_t bytes) {
    if (failed_ || bytes < 0 || bytes > Remaining()) {
      failed_ = true;
      return false;
    }
    return true;
  }

  bool failed_ = false;
};

// The one cursor the data-file readers share; one reader uses it at a time.
extern FileCursor g_fileCursor;

// The data files (basic settings, maps, databases, common events, tile sets)
// of the largest real games are a few tens of MiB; positions in them are
// 32-bit. LoadWholeFile refuses a larger file unread.
inline constexpr uint64_t kLargestDataFile = 256 * 1024 * 1024;

// Reads the whole file at `path` (absolute, or relative to the game folder;
// folders and archives alike, through the kit's game file system) into
// g_fileCursor. Without an installed game file system (the command-line
// tools) the path is read from disk. False when there is no such file.
bool LoadWholeFile(std::string_view path);
// What a box says of a file LoadWholeFile did not read: `missingText`, or,
// when the file is there but was refused (larger than a data file holds,
// or it cannot be opened or read), the file layer's reason, which names it.
std::string UnreadDataFileText(std::string missingText);
