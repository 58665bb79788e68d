#pragma once
// Where the pages of an Ogg file end. The library that reads Ogg Opus finds
// a file's last page by stepping back from its end, and bytes after that
// page (zeros, another file's tail) cost it far more than one read of those
// bytes.
// This finds the end once, so that they can be given a file that ends
// there: it reads the file's last bytes, where a real file's last page lies,
// and only when no page ends among them reads the file once from its start.
// It asks the program's stop between pieces.
#include <cstdint>
#include <string>

#include "platform/files/file_stream.h"

namespace platform {

struct OggEnd {
  enum class Found { End, NoPage, Stopped, ReadFailed };
  Found found = Found::NoPage;
  int64_t end = 0;  // for End: where the last whole page ends
};

// The bytes read from the end first: more than the longest page and the
// step back of the libraries' search.
inline constexpr int64_t kOggEndTailBytes = 256 * 1024;

OggEnd FindOggEnd(const FileStream& file);

class StreamCursor;
// Makes `cursor` end where its file's last page does (a file with no page
// is left whole, for its reader to refuse); false, with the reason in
// `error`, at a stop or when the file cannot be read.
bool EndAtLastPage(StreamCursor& cursor, std::string& error);

}  // namespace platform
