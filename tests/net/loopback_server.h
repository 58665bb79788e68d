#pragma once
// Starts tests/net/loopback_server.py on 127.0.0.1 and stops it again: the
// only server the download tests talk to.
#include <string>
#include <sys/types.h>

class LoopbackServer {
 public:
  // HTTP, or HTTPS with the given certificate and key files.
  explicit LoopbackServer(const std::string& certFile = {}, const std::string& keyFile = {});
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  bool Running() const { return port_ > 0; }
  int Port() const { return port_; }
  // "http://localhost:PORT" + path (or https).
  std::string Url(const std::string& path) const;
  // "127.0.0.1:PORT", as a proxy name.
  std::string HostAndPort() const;

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  bool tls_ = false;
};

// Writes a CA certificate and a server certificate for "localhost" signed by
// it into `folder` ("ca.pem", "server.pem", "server.key") with the openssl
// program. False when it is not installed.
bool MakeTestCertificates(const std::string& folder);
