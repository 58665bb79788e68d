#pragma once
// The one cursor over the save buffer, for writing and for reading.
// Writing runs twice: first with the measure flag set, when only the
// position advances (the size of the body is learnt), then for real. A read
// first checks position + width against the size; beyond it, it sets the
// overflow flag, reads nothing and fails. Numbers are little-endian; a text
// is a length (int32 or int16, as each record says) that counts the
// terminating zero, followed by the bytes.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The little-endian int32 at `p`, as a save stores every number.
inline int32_t LoadSaveInt32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

class SaveCursor {
 public:
  std::vector<uint8_t> buffer;
  int32_t position = 0;
  // Width in bytes of the last value read or written.
  int32_t lastWidth = 0;
  // A read would have passed the end of the buffer.
  bool overflow = false;
  // The writer's first pass: nothing is stored, only the position advances.
  bool measureOnly = false;

  // Takes `bytes` to be read, at position 0 with the flags cleared.
  void StartReading(std::vector<uint8_t> bytes);
  // Starts a writing pass at position 0: a measuring pass, or a real pass
  // into an empty buffer that grows as values are written.
  void StartWriting(bool measure);
  void Reset();

  int32_t Size() const { return static_cast<int32_t>(buffer.size()); }

  // The writes and the number reads run once per value of a save (millions
  // for a large game), so they are inline.
  void WriteByte(uint8_t value) { Put(&value, 1); }
  void WriteInt16(int16_t value) {
    const auto v = static_cast<uint16_t>(value);
    const uint8_t bytes[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    Put(bytes, 2);
  }
  void WriteInt32(int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                              static_cast<uint8_t>(v >> 24)};
    Put(bytes, 4);
  }
  void WriteBytes(std::span<const uint8_t> bytes);
  // The values one after another, as WriteInt32 would write each of them,
  // in one copy.
  void WriteInt32s(std::span<const int32_t> values);
  // The text's bytes as given (UTF-8) and a terminating zero, after its
  // length (terminator included) as int32 or, with `shortLength`, as int16.
  // A text too long for an int16 length is cut on a character boundary.
  void WriteText(std::string_view text, bool shortLength = false);

  // Each read gives false (and sets the overflow flag) when the value would
  // end past the buffer; `out` is then left as it was.
  bool ReadByte(uint8_t& out) {
    if (!Fits(1)) return false;
    out = buffer[static_cast<size_t>(position)];
    position += lastWidth = 1;
    return true;
  }
  bool ReadInt16(int16_t& out) {
    if (!Fits(2)) return false;
    const uint8_t* p = buffer.data() + position;
    out = static_cast<int16_t>(p[0] | (p[1] << 8));
    position += lastWidth = 2;
    return true;
  }
  bool ReadInt32(int32_t& out) {
    if (!Fits(4)) return false;
    const uint8_t* p = buffer.data() + position;
    out = LoadSaveInt32(p);
    position += lastWidth = 4;
    return true;
  }
  bool ReadBytes(std::span<uint8_t> out);
  // `out.size()` values as ReadInt32 would read each of them; when they do
  // not all fit, nothing is read (overflow set) and `out` is left as it was.
  bool ReadInt32s(std::span<int32_t> out);
  // `out` becomes the next `count` values, built straight from the bytes
  // (its capacity is reused, nothing is zero-filled first); when they do
  // not all fit, nothing is read (overflow set) and `out` is left as it was.
  bool ReadInt32sReplacing(std::vector<int32_t>& out, size_t count);
  // A text written by WriteText: up to its first zero, converted to UTF-8
  // unless g_saveUtf8 is set. A length below 1 or past the end fails.
  bool ReadText(std::string& out, bool shortLength = false);
  // `length` stored bytes (the terminator among them) as a text.
  bool ReadTextBytes(std::string& out, int32_t length);
  // Whether `count` items of `itemSize` bytes can still be read; otherwise
  // sets the overflow flag. For counts read from a save before allocating.
  // Inline and without a division for the usual 32-bit counts and sizes:
  // every text and list of a save asks it.
  bool CanRead(int64_t count, int64_t itemSize) {
    const int64_t left = Size() - static_cast<int64_t>(position);
    const bool small = count <= INT32_MAX && itemSize <= INT32_MAX;
    if (count < 0 || itemSize < 0 ||
        (itemSize > 0 && (small ? count * itemSize > left : count > left / itemSize))) {
      overflow = true;
      return false;
    }
    return !overflow;
  }

 private:
  // Advances over `width` written bytes, storing them unless measuring. A
  // real pass into a buffer sized beforehand (the writer sizes it from the
  // measuring pass) only copies; otherwise the buffer grows to fit.
  void Put(const uint8_t* bytes, int32_t width) {
    lastWidth = width;
    if (!measureOnly) {
      const size_t end = static_cast<size_t>(position) + static_cast<size_t>(width);
      if (buffer.size() < end) buffer.resize(end);
      if (width > 0) std::memcpy(buffer.data() + position, bytes, static_cast<size_t>(width));
    }
    position += width;
  }
  // True when `width` bytes can be read at the position; else overflow.
  bool Fits(int64_t width) {
    if (!overflow && width >= 0 && position >= 0 && width <= static_cast<int64_t>(buffer.size()) - position)
      return true;
    overflow = true;
    return false;
  }
};

extern SaveCursor g_saveCursor;
// The version of the save being read; the save writer writes 142.
extern int16_t g_saveVersion;
inline constexpr int16_t SAVE_VERSION_WRITTEN = 142;
// The save being read holds its texts in UTF-8 (1) or in the game's code page (0).
extern int32_t g_saveUtf8;
// While set, the database record readers and writers use the save cursor
// instead of the data-file cursor.
extern bool g_saveDbMode;

// A save's stored text bytes as UTF-8: unchanged when g_saveUtf8 is set,
// else converted from the game's code page with tokens of processed text
// passed through unchanged.
std::string SaveTextToUtf8(std::string_view stored);

// Puts the cursor and the three globals back to their start values.
void ResetSaveState();
