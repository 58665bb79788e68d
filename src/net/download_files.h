#pragma once
// The files a download writes, each checked to stay inside the game folder
// with symbolic links followed.
#include <string>
#include <string_view>

// Creates the folders of `destination` ("/"-separated, relative) below
// `gameFolder`: every step followed by "/". False, with nothing more made,
// when a step leads outside the game folder (through a link). A folder that
// cannot be created is passed over.
bool CreateDestinationFolders(const std::string& gameFolder, std::string_view destination);

// Creates the temporary file `base`, or `base` + "1", "2", ... when that
// fails (a link planted at the name is never followed). The descriptor and
// its path, or -1 when every attempt failed.
struct TemporaryFile {
  int fd = -1;
  std::string path;
};
TemporaryFile CreateTemporaryFile(const std::string& gameFolder, const std::string& base);

// Writes all of `data` to `fd`.
bool WriteAll(int fd, std::string_view data);
// Writes all of `data` to `fd` and flushes it to the disk; closes `fd`.
bool WriteAndClose(int fd, std::string_view data);

// Moves the finished file `from` to `path` whole (a link at `path` is
// replaced, not followed). False when `path` or its folder lies outside the
// game folder or the move fails; `from` is left then.
bool MoveFileInside(const std::string& gameFolder, const std::string& from, const std::string& path);
