/*
 * Puts a named pipe or a Unix socket at a path, and fills a name into a row's message.
 */
#include "not_regular_file.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace testing_support {

bool MakeNotRegularFile(const std::filesystem::path& path, NotRegular kind) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (kind == NotRegular::NamedPipe) return ::mkfifo(path.c_str(), 0644) == 0;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must leave room for a closing zero, which the zeroed address supplies.
  if (path.native().size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.native().size());
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return false;
  const bool bound = ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(socket);  // the socket's entry stays
  return bound;
}

std::string NotRegularText(const NotRegularRow& row, const std::string& name) {
  std::string text = row.says;
  // The row's text must hold "<name>": without it find gives npos and replace throws
  // std::out_of_range.
  text.replace(text.find("<name>"), 6, name);
  return text;
}

}  // namespace testing_support
