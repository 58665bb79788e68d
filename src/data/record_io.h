#pragma once
// Where records are read from and written to. The event-command and
// move-route records have one byte form in map files, common-event files and
// save files, so one reader and one writer serve them all: a source over the
// data-file cursor or over the save cursor, a sink over the save cursor or
// over the game builder's file writer. Every source checks each read against
// the end of its buffer.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "data/file_cursor.h"
#include "data/save_cursor.h"

// Reads made of a source's own reads, for any source; templates so that a
// reader written for one final source class makes direct calls.
template <typename Source>
bool ReadSignedByte(Source& source, int8_t& out) {
  uint8_t value = 0;
  if (!source.Byte(value)) return false;
  out = static_cast<int8_t>(value);
  return true;
}

// The int32 length before a text (terminator included); a length below 1
// marks the source failed.
template <typename Source>
bool ReadTextLength(Source& source, int32_t& length) {
  if (!source.Int32(length)) return false;
  if (length >= 1) return true;
  source.MarkFailed();
  return false;
}

// An int32 length (terminator included, at least 1) and the text.
template <typename Source>
bool ReadLengthText(Source& source, std::string& out) {
  int32_t length = 0;
  return ReadTextLength(source, length) && source.Text(out, length);
}

// The same, the text appended to `out`.
template <typename Source>
bool AppendLengthText(Source& source, std::string& out) {
  int32_t length = 0;
  return ReadTextLength(source, length) && source.AppendText(out, length);
}

class RecordSource {
 public:
  virtual ~RecordSource() = default;
  // Each gives false when the data ran out (the source's failure is set).
  virtual bool Byte(uint8_t& out) = 0;
  virtual bool Int32(int32_t& out) = 0;
  // `length` stored bytes (the terminator among them) as UTF-8 text.
  virtual bool Text(std::string& out, int32_t length) = 0;
  // The same text appended to `out`.
  virtual bool AppendText(std::string& out, int32_t length);
  // Whether `count` items of `itemSize` bytes can still be read.
  virtual bool CanRead(int64_t count, int64_t itemSize) = 0;
  // The data is damaged in a way the source cannot see (a bad length).
  virtual void MarkFailed() = 0;

  bool SignedByte(int8_t& out);
  // An int32 length (terminator included, at least 1) and the text.
  bool LengthText(std::string& out);
};

// Defined here, so that readers of data files that name this class inline
// its reads: database and command files are mostly these calls.
class FileCursorSource final : public RecordSource {
 public:
  explicit FileCursorSource(FileCursor& cursor) : cursor_(cursor) {}
  // On failure `out` is left as it was.
  bool Byte(uint8_t& out) override {
    const uint8_t value = cursor_.ReadByte();
    if (cursor_.Failed()) return false;
    out = value;
    return true;
  }
  bool Int32(int32_t& out) override {
    const int32_t value = cursor_.ReadInt32();
    if (cursor_.Failed()) return false;
    out = value;
    return true;
  }
  bool Text(std::string& out, int32_t length) override {
    std::string text = cursor_.ReadTextBytes(length);
    if (cursor_.Failed()) return false;
    out = std::move(text);
    return true;
  }
  bool AppendText(std::string& out, int32_t length) override { return cursor_.AppendTextBytes(length, out); }
  bool CanRead(int64_t count, int64_t itemSize) override { return cursor_.CanRead(count, itemSize); }
  void MarkFailed() override { cursor_.Fail(); }

 private:
  FileCursor& cursor_;
};

// Defined here for the same reason: a variable database in a save is
// mostly these calls.
class SaveCursorSource final : public RecordSource {
 public:
  explicit SaveCursorSource(SaveCursor& cursor) : cursor_(cursor) {}
  bool Byte(uint8_t& out) override { return cursor_.ReadByte(out); }
  bool Int32(int32_t& out) override { return cursor_.ReadInt32(out); }
  bool Text(std::string& out, int32_t length) override { return cursor_.ReadTextBytes(out, length); }
  bool AppendText(std::string& out, int32_t length) override;
  bool CanRead(int64_t count, int64_t itemSize) override { return cursor_.CanRead(count, itemSize); }
  void MarkFailed() override { cursor_.overflow = true; }
  // For readers with a faster way over the save's bytes.
  SaveCursor& cursor() { return cursor_; }

 private:
  SaveCursor& cursor_;
};

class RecordSink {
 public:
  virtual ~RecordSink() = default;
  virtual void Byte(uint8_t value) = 0;
  virtual void Int32(int32_t value) = 0;
  virtual void Bytes(std::span<const uint8_t> bytes) = 0;
  // The UTF-8 text in the encoding of the target, without terminator.
  virtual std::string Encode(std::string_view utf8) const = 0;

  // The values as Int32 would write each of them.
  virtual void Int32s(std::span<const int32_t> values) {
    for (const int32_t value : values) Int32(value);
  }
  // An int32 length (terminator included), the encoded bytes and a zero.
  virtual void LengthText(std::string_view utf8);
};

// Saves hold their texts in UTF-8.
class SaveCursorSink final : public RecordSink {
 public:
  explicit SaveCursorSink(SaveCursor& cursor) : cursor_(cursor) {}
  void Byte(uint8_t value) override { cursor_.WriteByte(value); }
  void Int32(int32_t value) override { cursor_.WriteInt32(value); }
  void Bytes(std::span<const uint8_t> bytes) override { cursor_.WriteBytes(bytes); }
  std::string Encode(std::string_view utf8) const override { return std::string(utf8); }
  void Int32s(std::span<const int32_t> values) override { cursor_.WriteInt32s(values); }
  // The text as it stands: no copy to encode.
  void LengthText(std::string_view utf8) override { cursor_.WriteText(utf8); }

 private:
  SaveCursor& cursor_;
};
