#pragma once
// One HTTP or HTTPS request (GET, or POST with a content type and a body),
// run on the calling thread and cancellable at once from any other thread.
// Only http and https are accepted, on the first URL and on every redirect
// (at most 10 hops). Certificates are checked against the system's store,
// or against `caFile` when one is given. The reply's body goes to a sink as
// it arrives; the request fails when the server stalls, sends more than it
// announced or more than the limit, or closes before the announced end.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {

enum class HttpProxyMode {
  System,  // the http_proxy, https_proxy and no_proxy environment
  Direct,  // no proxy, whatever the environment says
  Named,   // the proxy given as "host:port"
};

struct HttpRequestOptions {
  std::string url;
  bool post = false;
  // POST only; a CR or LF ends the type, so it cannot add a header.
  std::string contentType = "application/x-www-form-urlencoded";
  std::string body;
  std::string userAgent;
  HttpProxyMode proxyMode = HttpProxyMode::System;
  std::string proxy;
  int64_t connectTimeoutMs = 30'000;
  // The request fails when no byte arrives for this long.
  int64_t stallTimeoutMs = 60'000;
  // Most body bytes accepted; an announced length above it fails at once.
  int64_t maxBodyBytes = 100'000'000;
  // A file of trusted certificates in place of the system's store (tests).
  std::string caFile;
};

enum class HttpError {
  None,
  BadUrl,           // not a URL, or a scheme other than http and https
  Connect,          // host not found, connection refused, proxy failure
  Tls,              // the certificate or the TLS handshake was refused
  Timeout,          // no connection in time, or a stall
  TooLarge,         // more than announced, or beyond maxBodyBytes
  Truncated,        // the connection closed before the announced end
  TooManyRedirects,
  Cancelled,
  StoppedByCaller,  // the headers callback or the sink said no
  NoMemory,         // a request for memory failed on the way: the transfer was refused
  Transfer,         // any other failure of the exchange
};

struct HttpResult {
  HttpError error = HttpError::None;
  // Status code of the final reply; 0 when none arrived.
  int32_t status = 0;
  // Content-Length of the final reply, when it gave a usable one.
  std::optional<int64_t> announcedLength;
  int64_t receivedBytes = 0;
  bool ok() const { return error == HttpError::None; }
};

class HttpRequest {
 public:
  // Called once, when the final reply's headers are in (redirects are
  // followed before it). False stops the request.
  using HeadersCallback = std::function<bool(int32_t status, std::optional<int64_t> announcedLength)>;
  // Receives the body piece by piece; false stops the request.
  using BodySink = std::function<bool(const char* data, size_t size)>;

  HttpRequest();
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // Runs the request on this thread. A request object runs at most once.
  HttpResult Perform(const HttpRequestOptions& options, const HeadersCallback& onHeaders, const BodySink& sink);
  // Any thread: Perform ends with HttpError::Cancelled as soon as it can,
  // also before it has begun.
  void Cancel();
  bool Cancelled() const { return cancelled_.load(); }

 private:
  struct Transfer;
  std::atomic<bool> cancelled_{false};
  void* multi_ = nullptr;  // the CURLM handle, owned
};

// The Content-Length value of a header line's text: leading digits only, at
// most 18 of them; none for anything else.
std::optional<int64_t> ParseContentLength(std::string_view value);

}  // namespace platform
