/*
 * Moves values between memory and the byte buffer of a save, at one position that reads and writes
 * advance. StartReading or StartWriting sets the cursor up; after that the calls must follow the
 * order of the stored fields. A read that does not fit gives false, and a measuring pass advances
 * the position without storing bytes. Stored texts are UTF-8 or in the game's code page as
 * g_saveUtf8 tells, so that must be set before the first text is read.
 */
#include "data/save_cursor.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "data/utf8_cut.h"
#include "runtime/char_code_types.h"
#include "runtime/text_conversion.h"

SaveCursor g_saveCursor;
int16_t g_saveVersion = SAVE_VERSION_WRITTEN;
int32_t g_saveUtf8 = 1;
bool g_saveDbMode = false;

// The cursor owns the bytes; a caller that moves its vector in pays for no copy.
void SaveCursor::StartReading(std::vector<uint8_t> bytes) {
  buffer = std::move(bytes);
  position = 0;
  lastWidth = 0;
  overflow = false;
  measureOnly = false;
}

// After a measuring pass `position` is the size that the same writes will take. Clearing the
// buffer keeps its capacity for the next pass.
void SaveCursor::StartWriting(bool measure) {
  buffer.clear();
  position = 0;
  lastWidth = 0;
  overflow = false;
  measureOnly = measure;
}

void SaveCursor::Reset() { StartReading({}); }

void SaveCursor::WriteBytes(std::span<const uint8_t> bytes) {
  Put(bytes.data(), static_cast<int32_t>(bytes.size()));
}

void SaveCursor::WriteInt32s(std::span<const int32_t> values) {
  // No values leave lastWidth as it was, as no single write would have taken place.
  if (values.empty()) return;
  const int64_t width = 4 * static_cast<int64_t>(values.size());
  // The width of one value, not of the block, as after a last single int32.
  lastWidth = 4;
  if (measureOnly) {
    position += static_cast<int32_t>(width);
    return;
  }
  const size_t end = static_cast<size_t>(position) + static_cast<size_t>(width);
  // The buffer only grows: writing at an earlier position replaces the bytes there and keeps those
  // behind.
  if (buffer.size() < end) buffer.resize(end);
  uint8_t* out = buffer.data() + position;
  // The stored order is little-endian, so on such a machine the values are copied as one block.
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, values.data(), static_cast<size_t>(width));
  } else {
    for (const int32_t value : values) {
      // Shifted as unsigned, low byte first: 0x01020304 is stored as 04 03 02 01.
      const auto v = static_cast<uint32_t>(value);
      *out++ = static_cast<uint8_t>(v);
      *out++ = static_cast<uint8_t>(v >> 8);
      *out++ = static_cast<uint8_t>(v >> 16);
      *out++ = static_cast<uint8_t>(v >> 24);
    }
  }
  position += static_cast<int32_t>(width);
}

void SaveCursor::WriteText(std::string_view text, bool shortLength) {
  // The int16 length counts the closing zero, so at most 32,766 bytes of text fit, giving 32,767.
  // Without the cut a longer text would wrap the length.
  if (shortLength) text = CutUtf8(text, INT16_MAX - 1);
  const int32_t length = static_cast<int32_t>(text.size()) + 1;
  if (shortLength)
    WriteInt16(static_cast<int16_t>(length));
  else
    WriteInt32(length);
  WriteBytes({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  WriteByte(0);
}

bool SaveCursor::ReadBytes(std::span<uint8_t> out) {
  if (!Fits(static_cast<int64_t>(out.size()))) return false;
  // An empty span may have a null pointer, which memcpy must not be given even for no bytes.
  if (!out.empty()) std::memcpy(out.data(), buffer.data() + position, out.size());
  // Here lastWidth is the whole block, unlike in the int32 lists.
  position += lastWidth = static_cast<int32_t>(out.size());
  return true;
}

bool SaveCursor::ReadInt32s(std::span<int32_t> out) {
  if (out.empty()) return true;
  if (!Fits(4 * static_cast<int64_t>(out.size()))) return false;
  const uint8_t* in = buffer.data() + position;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out.data(), in, 4 * out.size());
  } else {
    for (int32_t& value : out) {
      value = LoadSaveInt32(in);
      in += 4;
    }
  }
  position += static_cast<int32_t>(4 * out.size());
  lastWidth = 4;
  return true;
}

namespace {

// The little-endian int32 values of a byte range, one per four bytes, for
// building a vector straight from them.
class LittleInt32Iterator {
 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = int32_t;
  using difference_type = std::ptrdiff_t;
  using pointer = const int32_t*;
  using reference = int32_t;

  explicit LittleInt32Iterator(const uint8_t* at) : at_(at) {}
  // Gives a value, not a reference: the buffer holds bytes, so there is no int32_t in it to refer
  // to.
  int32_t operator*() const { return LoadSaveInt32(at_); }
  int32_t operator[](difference_type n) const { return *(*this + n); }
  LittleInt32Iterator& operator++() {
    at_ += 4;
    return *this;
  }
  LittleInt32Iterator operator++(int) {
    LittleInt32Iterator was = *this;
    at_ += 4;
    return was;
  }
  LittleInt32Iterator& operator--() {
    at_ -= 4;
    return *this;
  }
  LittleInt32Iterator operator--(int) {
    LittleInt32Iterator was = *this;
    at_ -= 4;
    return was;
  }
  LittleInt32Iterator& operator+=(difference_type n) {
    at_ += 4 * n;
    return *this;
  }
  LittleInt32Iterator& operator-=(difference_type n) {
    at_ -= 4 * n;
    return *this;
  }
  // Some of these only make the type a random-access iterator for the
  // library's checks and are never called.
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#endif
  friend LittleInt32Iterator operator+(LittleInt32Iterator it, difference_type n) { return it += n; }
  friend LittleInt32Iterator operator+(difference_type n, LittleInt32Iterator it) { return it += n; }
  friend LittleInt32Iterator operator-(LittleInt32Iterator it, difference_type n) { return it -= n; }
  // Counts values, not bytes: iterators 12 bytes apart are 3 apart. The vector's assign learns
  // from this how much room it needs.
  friend difference_type operator-(LittleInt32Iterator a, LittleInt32Iterator b) { return (a.at_ - b.at_) / 4; }
  friend bool operator==(LittleInt32Iterator a, LittleInt32Iterator b) { return a.at_ == b.at_; }
  friend auto operator<=>(LittleInt32Iterator a, LittleInt32Iterator b) { return a.at_ <=> b.at_; }
#ifdef __clang__
#pragma clang diagnostic pop
#endif

 private:
  const uint8_t* at_;
};

}  // namespace

bool SaveCursor::ReadInt32sReplacing(std::vector<int32_t>& out, size_t count) {
  // Tested first, so a count past the end of the save neither allocates nor touches `out`.
  if (!Fits(4 * static_cast<int64_t>(count))) return false;
  // With enough capacity the storage is reused: values are copied over the
  // old ones and constructed behind them.
  const uint8_t* in = buffer.data() + position;
  // Building from the iterators spares the zero-filling that a resize before ReadInt32s would do.
  // A count of 0 empties the list.
  out.assign(LittleInt32Iterator(in), LittleInt32Iterator(in + 4 * count));
  position += static_cast<int32_t>(4 * count);
  lastWidth = 4;
  return true;
}

// Undoes WriteText, so `shortLength` must be the same as when the text was written.
bool SaveCursor::ReadText(std::string& out, bool shortLength) {
  int32_t length = 0;
  if (shortLength) {
    int16_t shortValue = 0;
    if (!ReadInt16(shortValue)) return false;
    length = shortValue;
  } else if (!ReadInt32(length)) {
    return false;
  }
  // Even an empty text has length 1 for its zero, so anything less is damage and marks the cursor
  // failed.
  if (length < 1) {
    overflow = true;
    return false;
  }
  return ReadTextBytes(out, length);
}

bool SaveCursor::ReadTextBytes(std::string& out, int32_t length) {
  if (!Fits(length)) return false;
  const char* start = reinterpret_cast<const char*>(buffer.data() + position);
  const std::string_view stored(start, static_cast<size_t>(length));
  // Without a zero, find gives npos and substr takes all the bytes.
  const std::string_view text = stored.substr(0, stored.find('\0'));
  // UTF-8 texts go straight into `out`, reusing its storage.
  if (g_saveUtf8) out.assign(text);
  else out = SaveTextToUtf8(text);
  // Advances by the stored length even if a zero came sooner: six bytes starting a, b, 0 give "ab"
  // and still move the position by 6.
  position += lastWidth = length;
  return true;
}

std::string SaveTextToUtf8(std::string_view stored) {
  if (g_saveUtf8) return std::string(stored);
  return AnsiToUtf8Encoded(stored, GameLocaleName());
}

// Gives the globals above their starting values again; the two places must agree.
void ResetSaveState() {
  g_saveCursor = SaveCursor();
  g_saveVersion = SAVE_VERSION_WRITTEN;
  g_saveUtf8 = 1;
  g_saveDbMode = false;
}
