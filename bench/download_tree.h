#pragma once
// Trees of downloaded data for the merge benchmarks: a chain of `depth`
// nested folders, each holding `width` small files. The trees are written,
// walked and removed from folder to folder by descriptors, so their depth is
// not bounded by the length of a path.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace bench_trees {

// The walks below hold a descriptor for each level they stand below: the
// soft limit is raised as far as the hard one lets it.
inline void AllowManyDescriptors() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

// Writes the chain below `top` (made when missing), each folder named `name`.
inline void WriteChain(const std::filesystem::path& top, int depth, int width, const char* name) {
  std::filesystem::create_directories(top);
  int folder = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int level = 0; level < depth && folder >= 0; ++level) {
    ::mkdirat(folder, name, 0755);
    const int below = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(folder);
    folder = below;
    for (int file = 0; file < width && folder >= 0; ++file) {
      const std::string fileName = "f" + std::to_string(file) + ".dat";
      const int fd = ::openat(folder, fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd >= 0 && ::write(fd, "bytes", 5) == 5) ::close(fd);
    }
  }
  if (folder < 0) throw std::runtime_error("cannot write the chain below " + top.string());
  ::close(folder);
}

// Lists every folder below the open folder `folder` (which it closes) with
// plain readdir calls; the entries seen. The baseline of a merge's walk.
inline int64_t ListTree(int folder) {
  DIR* listing = ::fdopendir(folder);
  if (listing == nullptr) {
    ::close(folder);
    return 0;
  }
  int64_t entries = 0;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    ++entries;
    if (entry->d_type != DT_DIR) continue;
    const int below = ::openat(::dirfd(listing), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (below >= 0) entries += ListTree(below);
  }
  ::closedir(listing);
  return entries;
}

inline int64_t ListTree(const std::filesystem::path& top) {
  AllowManyDescriptors();
  const int folder = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return folder < 0 ? 0 : ListTree(folder);
}

// Removes everything below the open folder `folder` (which it closes).
inline void RemoveBelow(int folder) {
  DIR* listing = ::fdopendir(folder);
  if (listing == nullptr) {
    ::close(folder);
    return;
  }
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (entry->d_type == DT_DIR) {
      const int below = ::openat(::dirfd(listing), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (below >= 0) RemoveBelow(below);
      ::unlinkat(::dirfd(listing), name.c_str(), AT_REMOVEDIR);
    } else {
      ::unlinkat(::dirfd(listing), name.c_str(), 0);
    }
  }
  ::closedir(listing);
}

// Removes `top` and everything below it.
inline void RemoveTree(const std::filesystem::path& top) {
  AllowManyDescriptors();
  const int folder = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder >= 0) RemoveBelow(folder);
  ::rmdir(top.c_str());
}

}  // namespace bench_trees
