/*
 * Runs one HTTP exchange through libcurl's multi interface, in a loop on the calling thread.
 * Perform sets up an easy handle and pumps it; libcurl hands header lines and body pieces to the
 * static callbacks of Transfer, which check them and pass them on to the caller's functions. When
 * a callback refuses data it returns 0 to libcurl and leaves its reason in abortReason, which
 * Perform puts before libcurl's own code when it fills in the result. Cancel reaches a running
 * Perform through the atomic flag and a wakeup of the multi handle.
 */
#include "platform/http/http_request.h"

#include "platform/system/memory_refusal.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <mutex>

namespace platform {

namespace {

constexpr long kMaxRedirects = 10;

// Steady rather than wall-clock time, so a change of the system clock neither causes nor hides a
// stall.
int64_t SteadyMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// curl_global_init has to come before other libcurl use; call_once makes a second thread wait
// until the first has finished it.
void InitialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Only `text` is folded to lower case, so `prefix` must be given in lower case: "HTTP/1.1 200"
// matches "http/".
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// `nameLength` includes the colon and must not exceed the line, or substr throws; the caller
// matches the prefix first. "Content-Length: 42\r\n" with 15 gives "42".
std::string_view TrimmedValue(std::string_view line, size_t nameLength) {
  std::string_view value = line.substr(nameLength);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ')) value.remove_suffix(1);
  return value;
}

// A header value ends at its first CR or LF: nothing a caller passes can
// start a header of its own.
std::string OneLine(std::string_view text) { return std::string(text.substr(0, text.find_first_of("\r\n"))); }

bool IsFollowedRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A transfer that our own callbacks stop ends in libcurl's write error, which would fall to the
// default here; Perform looks at abortReason first, so the real reason is kept.
HttpError ErrorOfCurl(CURLcode code) {
  switch (code) {
    case CURLE_OK: return HttpError::None;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return HttpError::BadUrl;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT: return HttpError::Connect;
    case CURLE_OPERATION_TIMEDOUT: return HttpError::Timeout;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM: return HttpError::Tls;
    case CURLE_TOO_MANY_REDIRECTS: return HttpError::TooManyRedirects;
    case CURLE_PARTIAL_FILE: return HttpError::Truncated;
    case CURLE_OUT_OF_MEMORY: return HttpError::NoMemory;
    default: return HttpError::Transfer;
  }
}

}  // namespace

std::optional<int64_t> ParseContentLength(std::string_view value) {
  size_t digits = 0;
  while (digits < value.size() && value[digits] >= '0' && value[digits] <= '9') ++digits;
  // Eighteen digits stay below the int64_t limit of about 9.22e18, so the sum below cannot
  // overflow. Leading zeros count as digits; text after the digits is ignored, so "12abc" gives
  // 12.
  if (digits == 0 || digits > 18) return std::nullopt;
  int64_t length = 0;
  for (size_t i = 0; i < digits; ++i) length = length * 10 + (value[i] - '0');
  return length;
}

// What the callbacks of one transfer share; they all run inside
// curl_multi_perform on the thread of Perform.
struct HttpRequest::Transfer {
  CURL* easy = nullptr;
  // This and the next two point at Perform's arguments, which outlive the transfer because Perform
  // blocks until it ends.
  const HttpRequestOptions* options = nullptr;
  const HeadersCallback* onHeaders = nullptr;
  const BodySink* sink = nullptr;
  HttpResult result;
  // Of the reply whose headers are arriving.
  std::optional<int64_t> replyLength;
  bool replyHasLocation = false;
  // Keeps the headers callback to one call when the body or the end of the request also asks for
  // it.
  bool headersDelivered = false;
  int64_t lastActivityMs = 0;
  HttpError abortReason = HttpError::None;

  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    const size_t bytes = size * count;
    transfer->lastActivityMs = SteadyMillis();
    bool taken = false;
    // A request for memory that fails here stops the transfer; no exception
    // crosses the library.
    if (!RanWithinMemory([&] { taken = transfer->Header(std::string_view(data, bytes)); }))
      transfer->abortReason = HttpError::NoMemory;
    // Any count other than `bytes` makes libcurl end the transfer.
    return taken ? bytes : 0;
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    const size_t bytes = size * count;
    transfer->lastActivityMs = SteadyMillis();
    bool taken = false;
    if (!RanWithinMemory([&] { taken = transfer->Body(data, bytes); })) transfer->abortReason = HttpError::NoMemory;
    return taken ? bytes : 0;
  }

  bool Header(std::string_view line) {
    if (StartsWithNoCase(line, "http/")) {
      // A status line opens a new reply, so what the last hop said is dropped: the length of a 302
      // page must not be held against the 200 that follows it.
      replyLength.reset();
      replyHasLocation = false;
      return true;
    }
    if (StartsWithNoCase(line, "content-length:")) {
      // With repeated length headers the last one counts, and an unusable value clears an earlier
      // one.
      replyLength = ParseContentLength(TrimmedValue(line, 15));
      return true;
    }
    if (StartsWithNoCase(line, "location:")) {
      replyHasLocation = true;
      return true;
    }
    if (line != "\r\n" && line != "\n") return true;
    // The end of one reply's headers.
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (status == 0 || (status >= 100 && status < 200)) return true;  // proxy tunnel, interim reply
    // A redirect status without a Location has nowhere to go, so it is delivered as the final
    // reply.
    if (IsFollowedRedirect(status) && replyHasLocation) return true;  // curl goes on to the next hop
    return DeliverHeaders(static_cast<int32_t>(status));
  }

  bool DeliverHeaders(int32_t status) {
    // Set before the checks below, so that status and length stand in the result even when the
    // reply is refused.
    headersDelivered = true;
    result.status = status;
    result.announcedLength = replyLength;
    // The limit itself is allowed: with maxBodyBytes at 100, an announced 100 passes and 101 fails
    // before the caller hears of the reply.
    if (replyLength && *replyLength > options->maxBodyBytes) {
      abortReason = HttpError::TooLarge;
      return false;
    }
    if (*onHeaders && !(*onHeaders)(status, replyLength)) {
      abortReason = HttpError::StoppedByCaller;
      return false;
    }
    return true;
  }

  bool Body(const char* data, size_t bytes) {
    if (!headersDelivered) {
      long status = 0;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      if (!DeliverHeaders(static_cast<int32_t>(status))) return false;
    }
    const int64_t total = result.receivedBytes + static_cast<int64_t>(bytes);
    // libcurl is told to ignore the length, so the excess is caught here: with 10 announced and 8
    // received, a piece of 4 makes 12, and the sink gets none of it.
    const bool beyondAnnounced = result.announcedLength && total > *result.announcedLength;
    if (beyondAnnounced || total > options->maxBodyBytes) {
      abortReason = HttpError::TooLarge;
      return false;
    }
    // Counted before the sink runs, so a piece the sink refuses is still part of receivedBytes.
    result.receivedBytes = total;
    if (*sink && !(*sink)(data, bytes)) {
      abortReason = HttpError::StoppedByCaller;
      return false;
    }
    return true;
  }
};

HttpRequest::HttpRequest() {
  InitialiseCurlOnce();
  // Made here rather than in Perform, so that Cancel has a handle to wake. It may be null, which
  // Perform reports as Transfer.
  multi_ = curl_multi_init();
}

HttpRequest::~HttpRequest() {
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void HttpRequest::Cancel() {
  // The flag is stored before the wakeup, so the loop finds it set when it wakes. It is not
  // cleared again, so a cancel before Perform still holds.
  cancelled_.store(true);
  if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

HttpResult HttpRequest::Perform(const HttpRequestOptions& options, const HeadersCallback& onHeaders,
                                const BodySink& sink) {
  Transfer transfer;
  transfer.options = &options;
  transfer.onHeaders = &onHeaders;
  transfer.sink = &sink;
  CURLM* multi = static_cast<CURLM*>(multi_);
  CURL* easy = curl_easy_init();
  if (!multi || !easy) {
    if (easy) curl_easy_cleanup(easy);
    transfer.result.error = HttpError::Transfer;
    return transfer.result;
  }
  transfer.easy = easy;

  curl_easy_setopt(easy, CURLOPT_URL, options.url.c_str());
  // Keeps libcurl from using signals for its timeouts, which does not go with several threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  // One exchange per connection, ended by the server: the body's length is
  // then checked here against what the reply announced, in both directions.
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(easy, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
  curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
  // libcurl reads 0 as its own default timeout, so zero and negative values become 1 ms.
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<int64_t>(options.connectTimeoutMs, 1)));
  if (!options.userAgent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, options.userAgent.c_str());
  switch (options.proxyMode) {
    case HttpProxyMode::System: break;  // libcurl reads the environment itself
    case HttpProxyMode::Direct: curl_easy_setopt(easy, CURLOPT_PROXY, ""); break;
    case HttpProxyMode::Named: curl_easy_setopt(easy, CURLOPT_PROXY, options.proxy.c_str()); break;
  }
  if (!options.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, options.caFile.c_str());

  curl_slist* headers = curl_slist_append(nullptr, "Connection: close");
  std::string contentTypeHeader;
  if (options.post) {
    contentTypeHeader = "Content-Type: " + OneLine(options.contentType);
    headers = curl_slist_append(headers, contentTypeHeader.c_str());
    // A name without a value removes the header, so libcurl does not wait for a "100 Continue"
    // before sending the body.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(options.body.size()));
    // libcurl keeps this pointer without copying, so the body must stay unchanged until the
    // transfer ends. The explicit size lets it hold zero bytes.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, options.body.data());
  }
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);

  curl_multi_add_handle(multi, easy);
  // Only arriving header or body bytes move this on, so connecting and sending the body use up the
  // same allowance: at 60,000 ms the reply must begin within a minute of here.
  transfer.lastActivityMs = SteadyMillis();
  CURLcode outcome = CURLE_OK;
  bool done = false;
  while (!done) {
    if (cancelled_.load()) {
      transfer.abortReason = HttpError::Cancelled;
      break;
    }
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      // `done` stays false, so this ends as Transfer, or as Cancelled if the flag is set.
      outcome = CURLE_FAILED_INIT;
      break;
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
        outcome = message->data.result;
        done = true;
      }
    }
    if (done || running == 0) break;
    const int64_t stallLeft = transfer.lastActivityMs + options.stallTimeoutMs - SteadyMillis();
    if (stallLeft <= 0) {
      transfer.abortReason = HttpError::Timeout;
      break;
    }
    // Wakes early for socket activity or Cancel. With 45,000 ms left it waits at most 1000, with
    // 250 left at most 250, so libcurl's own timers are served regularly.
    curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::clamp<int64_t>(stallLeft, 1, 1000)), nullptr);
  }
  // A failure that coincides with a cancel is reported as Cancelled; a transfer that already
  // finished well keeps its success.
  if (cancelled_.load() && transfer.abortReason == HttpError::None && outcome != CURLE_OK) {
    transfer.abortReason = HttpError::Cancelled;
  }

  long status = 0;
  // Must be read before the cleanup frees the handle. The header list goes last, as the easy
  // handle refers to it.
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  curl_multi_remove_handle(multi, easy);
  curl_easy_cleanup(easy);
  curl_slist_free_all(headers);

  HttpResult result = transfer.result;
  // No final reply was delivered; this gives the last status seen, such as the 302 at which the
  // redirect limit was reached.
  if (result.status == 0) result.status = static_cast<int32_t>(status);
  if (transfer.abortReason != HttpError::None) {
    result.error = transfer.abortReason;
  } else if (!done) {
    result.error = HttpError::Transfer;
  } else {
    result.error = ErrorOfCurl(outcome);
    // With the length ignored, libcurl takes an early close for a normal end: 700 bytes of an
    // announced 1000 become Truncated here.
    if (result.ok() && result.announcedLength && result.receivedBytes < *result.announcedLength) {
      result.error = HttpError::Truncated;
    }
    if (result.ok() && !transfer.headersDelivered) {
      // An empty body: the headers callback still hears of the reply.
      if (!transfer.DeliverHeaders(result.status)) result.error = transfer.abortReason;
    }
  }
  return result;
}

}  // namespace platform
