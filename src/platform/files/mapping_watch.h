#pragma once
// Keeps a mapped file readable when another program cuts the file short
// while it is mapped (a copy of an update over the game folder truncates the
// file in place). A touch of a page past the file's new end would raise
// SIGBUS and end the program; inside a watched mapping the pages from the
// one touched to the end of the mapping are replaced by zeros instead, the
// watch is marked as cut short, and the touch goes on. The reader then finds
// the file damaged or short, and says so.
//
// The handler is installed by the first watch and stays, with nothing to
// do once every mapping is unwatched: a fault outside every watched mapping
// goes on to the handler that was there before, or to the default action,
// which ends the program as it would have without the watch.
#include <cstddef>

namespace platform::mapping_watch {

inline constexpr int kNone = -1;

// Watches the mapped pages [begin, begin + size). The watch's number, or
// kNone when every watch is taken or another handler has replaced ours
// since (the caller then reads the file instead of mapping it).
int Watch(void* begin, size_t size);
// True once pages of the watched mapping were lost and replaced by zeros.
bool CutShort(int watch);
// Ends the watch; call it before the mapping is unmapped.
void Unwatch(int watch);

}  // namespace platform::mapping_watch
