#pragma once
// A look for a stream beginning among an Ogg file's pages after the first
// ones, hopping from one page's header to the next by the length its lacing
// values give: no page's checksum is checked and no packet is put together,
// and the file is read a window at a time, each once. It finds what a look at
// the file's end cannot: a stream begun again under the first one's serial
// (a file joined on to itself) further from the end than that look reaches.
// The hops end at the end given, or at bytes that are no page header
// (damage, padding), past which the look cannot tell. A false first page
// found costs the caller a read of the pages through, as bytes that are no
// page header do. The look asks the program's stop before each window it
// reads.
#include <cstdint>

#include "platform/files/file_stream.h"

namespace platform {

enum class OggHops { NoStreamBegins, StreamBegins, CannotTell, Stopped, ReadFailed };

// From the file's first page at `firstPage` on, over the pages that begin
// before `end`, whether one past the first pages there (the first pages of
// the streams its first link begins with) begins a stream; CannotTell at
// bytes before `end` that are no page header.
OggHops HopToAStreamBegun(const FileStream& file, int64_t firstPage, int64_t end);

}  // namespace platform
