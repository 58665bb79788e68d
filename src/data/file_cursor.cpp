#include "data/file_cursor.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "data/file_refusal.h"
#include "platform/files/file_stream.h"
#include "platform/kit.h"
#include "runtime/char_code_types.h"
#include "runtime/safe_path.h"
#include "runtime/text_conversion.h"

FileCursor g_fileCursor;

static_assert(kLargestDataFile <= INT32_MAX, "positions in a data file are 32-bit");

void FileCursor::Assign(std::vector<uint8_t> bytes) { Assign(platform::FileBytes(std::move(bytes))); }

void FileCursor::Assign(platform::FileBytes bytes) {
  buffer = std::move(bytes);
  position = 0;
  utf8 = false;
  failed_ = false;
}

void FileCursor::Release() { Assign(platform::FileBytes(buffer.TakeStorage())); }

bool FileCursor::CanRead(int64_t count, int64_t itemSize) {
  if (count < 0 || itemSize < 0) {
    failed_ = true;
    return false;
  }
  // Compared by division so that a huge count cannot overflow.
  if (itemSize > 0 && count > Remaining() / itemSize) {
    failed_ = true;
    return false;
  }
  return !failed_;
}

uint8_t FileCursor::ByteAt(int64_t offset) {
  if (offset < 0 || offset >= Size()) {
    failed_ = true;
    return 0;
  }
  return buffer[static_cast<size_t>(offset)];
}

int16_t FileCursor::ReadInt16() {
  if (!Take(2)) return 0;
  const uint8_t* p = buffer.data() + position;
  position += 2;
  return static_cast<int16_t>(p[0] | (p[1] << 8));
}

void FileCursor::Skip(int32_t count) {
  if (Take(count)) position += count;
}

std::string FileCursor::ReadString() {
  const int32_t length = ReadInt32();
  if (failed_) return {};
  if (length < 1) {
    // Every stored text holds at least its terminator.
    failed_ = true;
    return {};
  }
  return ReadTextBytes(length);
}

std::string FileCursor::ReadTextBytes(int32_t length) {
  std::string text;
  AppendTextBytes(length, text);
  return text;
}

bool FileCursor::AppendTextBytes(int32_t length, std::string& out) {
  if (!Take(length)) return false;
  const std::span<const uint8_t> stored(buffer.data() + position, static_cast<size_t>(length));
  position += length;
  AppendConverted(stored, out);
  return true;
}

std::string FileCursor::ConvertText(std::span<const uint8_t> stored) const {
  std::string text;
  AppendConverted(stored, text);
  return text;
}

void FileCursor::AppendConverted(std::span<const uint8_t> stored, std::string& out) const {
  // The text ends at its first zero byte (memchr: texts are most of a
  // database's bytes).
  const void* zero = std::memchr(stored.data(), 0, stored.size());
  const size_t length = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - stored.data()) : stored.size();
  const std::string_view bytes(reinterpret_cast<const char*>(stored.data()), length);
  if (utf8)
    out.append(bytes);
  else
    AppendAnsiAsUtf8(bytes, GameLocaleName(), out);
}

namespace {

// Without a kit the file is opened once, beneath the game folder where that
// is held for the run and the path lies in it, else (the command-line tools)
// by its path as it is, and judged (a regular file of at most
// kLargestDataFile bytes) and read through that descriptor, never looked at
// again by path.
bool ReadFromDiskInto(std::string_view path, std::vector<uint8_t>& bytes) {
  bytes.clear();
  HeldGameFileOpen held = OpenInHeldGameFolder(path);
  std::string error;
  const std::unique_ptr<platform::FileStream> file =
      held.inHeldFolder ? std::move(held.file)
                        : platform::FileStream::OpenOnDisk(std::filesystem::path{std::string(path)}, error);
  if (!file || file->Size() > static_cast<int64_t>(kLargestDataFile)) return false;
  bytes.resize(static_cast<size_t>(file->Size()));
  if (file->ReadAt(0, bytes.data(), file->Size()) != file->Size()) {
    bytes.clear();
    return false;
  }
  return true;
}

}  // namespace

bool LoadWholeFile(std::string_view path) {
  // The file is read into the storage of the file before, or mapped.
  platform::FileBytes bytes = std::move(g_fileCursor.buffer);
  g_fileCursor.Release();
  bool read = false;
  if (platform::HasKit() && platform::TheKit().HasGameFiles()) {
    read = platform::TheKit().files().ReadWholeInto(path, bytes, kLargestDataFile);
  } else {
    std::vector<uint8_t> storage = bytes.TakeStorage();
    read = ReadFromDiskInto(path, storage);
    bytes = platform::FileBytes(std::move(storage));
  }
  if (!read) {
    g_fileCursor.Assign(platform::FileBytes(bytes.TakeStorage()));
    return false;
  }
  g_fileCursor.Assign(std::move(bytes));
  return true;
}

std::string UnreadDataFileText(std::string missingText) {
  std::string refusal = FileRefusalText();
  return refusal.empty() ? std::move(missingText) : std::move(refusal);
}
