#pragma once
// Whether the process can open no more files: every descriptor it may hold
// is in use (its limit of open files), or the system's table is full. A
// lookup that failed then failed for that, not for want of the file.
namespace platform {

bool DescriptorsRunOut();

}  // namespace platform
