/*
 * Forks a Python server as a child process and learns its port from the first line the child
 * prints into a pipe. The constructor blocks until that line arrives or the pipe ends, so the port
 * is known, or is 0, by the time it returns. The URL helpers build on that port, and the
 * destructor kills and reaps the child.
 */
#include "loopback_server.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Reads the first line the server prints (its port); 0 when it ends first.
int ReadPort(int fd) {
  std::string line;
  char c = 0;
  while (read(fd, &c, 1) == 1 && c != '\n') line.push_back(c);
  return std::atoi(line.c_str());
}

}  // namespace

LoopbackServer::LoopbackServer(const std::string& certFile, const std::string& keyFile) : tls_(!certFile.empty()) {
  std::vector<std::string> arguments = {VIZU_PYTHON, VIZU_LOOPBACK_SERVER};
  if (tls_) arguments.insert(arguments.end(), {"--cert", certFile, "--key", keyFile});
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // While this copy of the write end stayed open, ReadPort would wait forever for a child that
  // died without printing.
  close(pipeFds[1]);
  if (pid_ > 0) port_ = ReadPort(pipeFds[0]);
  close(pipeFds[0]);
}

LoopbackServer::~LoopbackServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

std::string LoopbackServer::Url(const std::string& path) const {
  return std::string(tls_ ? "https" : "http") + "://localhost:" + std::to_string(port_) + path;
}

std::string LoopbackServer::HostAndPort() const { return "127.0.0.1:" + std::to_string(port_); }

bool MakeTestCertificates(const std::string& folder) {
  // The steps are chained with &&, so the first one that fails makes the result false.
  const std::string commands =
      "cd '" + folder +
      "' && openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=TestCA -keyout ca.key -out ca.pem"
      " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign"
      " && openssl req -newkey rsa:2048 -nodes -subj /CN=localhost -keyout server.key -out server.csr"
      " && printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\\n' > server.ext"
      " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2"
      " -extfile server.ext -out server.pem";
  return std::system((commands + " >/dev/null 2>&1").c_str()) == 0;
}
