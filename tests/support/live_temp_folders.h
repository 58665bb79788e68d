#pragma once
// The TempFolders alive in a process, for a death test's child, which ends
// by _exit and so never destroys its own.
namespace testing_support {

// Removes the folder of every TempFolder of this process still alive.
void RemoveLiveTempFolders();

}  // namespace testing_support
