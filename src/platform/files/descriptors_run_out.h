#pragma once
// Whether the process can open no more files: every descriptor it may hold
// is in use (its limit of open files), or the system's table is full. A
// lookup that failed then failed for that, not for want of the file.
namespace platform {

// How many descriptors a look for a name beneath the game folder holds at
// once at most (the folder it starts from, the one it steps into, the file
// at the end, and one to spare). A look that found nothing while fewer than
// these were left may have found nothing for want of them: its own are
// closed by the time it is asked why.
inline constexpr int kDescriptorsOfALook = 4;

// True when `wanted` more descriptors cannot be had at once (1: any).
bool DescriptorsRunOut(int wanted = 1);

}  // namespace platform
