// The worker of a download. It touches nothing of the game besides its own
// DownloadState and the HTTP status of the run state; it never reports,
// never changes the current folder, and reads no clock of the kit (a
// headless run's clock is the game thread's to advance).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <optional>
#include <thread>

#include "catalogue/catalog_format.h"
#include "catalogue/message_catalog.h"
#include "net/download_files.h"
#include "net/download_names.h"
#include "net/download_state.h"
#include "platform/system/memory_refusal.h"
#include "state/run_state.h"

namespace {

constexpr std::string_view kUserAgent = "TESK RPG EDITOR";
// Room made at once for a text of unannounced length; it grows from there.
constexpr size_t kFirstReserve = 1 << 16;
constexpr std::string_view kCopyFailedText =
    "[ダウンロード] ファイルがダウンロードできませんでした。以下のファイルが読み取り専用になっていないかご確認下さい。";

int64_t SteadyMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Waits `ms`, in steps short enough that a cancel ends the wait at once.
// False when it was cancelled.
bool WaitUnlessCancelled(DownloadState& job, int32_t ms) {
  if (job.settings.sleep) {
    job.settings.sleep(ms);
    return !job.cancel.load();
  }
  const int64_t end = SteadyMillis() + ms;
  while (!job.cancel.load()) {
    const int64_t left = end - SteadyMillis();
    if (left <= 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<int64_t>(left, 10)));
  }
  return false;
}

platform::HttpRequestOptions RequestOptions(const DownloadState& job) {
  platform::HttpRequestOptions options;
  options.url = job.url;
  options.userAgent = std::string(kUserAgent);
  if (job.post) {
    PostRequest post = SplitPostMarkers(job.requestText);
    options.post = true;
    options.contentType = std::move(post.contentType);
    options.body = std::move(post.body);
  }
  if (job.proxy == "NO") {
    options.proxyMode = platform::HttpProxyMode::Direct;
  } else if (job.proxy.empty()) {
    options.proxyMode = platform::HttpProxyMode::System;
  } else {
    options.proxyMode = platform::HttpProxyMode::Named;
    options.proxy = job.proxy + ":" + job.proxyPort;
  }
  options.connectTimeoutMs = job.settings.connectTimeoutMs;
  options.stallTimeoutMs = job.settings.stallTimeoutMs;
  // An announced length must fit the published 32-bit total; a reply
  // without one is held to the smaller limit by the sink.
  options.maxBodyBytes = INT32_MAX;
  options.caFile = job.settings.caFile;
  return options;
}

class Worker {
 public:
  explicit Worker(DownloadState& job) : job_(job) {}

  void Run() {
    if (!platform::RanWithinMemory([this] { Transfer(); })) RefuseForMemory();
    // A failed, cut or cancelled download leaves no temporary file. Only the
    // file this worker made goes: one that Stop gave up on may end while a
    // later download of the same name runs with a temporary of its own.
    if (job_.status.load() != 1 || job_.cancel.load()) RemoveTemporaryFile(job_.tempFile);
    // Closed last: its lock keeps the runs of other processes from taking
    // the file for a leftover until it is settled or removed.
    if (job_.tempFile.fd >= 0) close(job_.tempFile.fd);
    job_.tempFile.fd = -1;
    job_.finished.store(true);
  }

 private:
  void Fail() { job_.status.store(-1); }

  // A request for memory failed on the way: the download is refused, with
  // the memory its text held let go before its report is made.
  void RefuseForMemory() {
    text_ = std::string();
    job_.textResult = std::string();
    job_.errorText1.clear();
    job_.errorText2.clear();
    (void)platform::RanWithinMemory([this] {
      job_.errorText1 = GetCatalogText("【メモリ不足】ダウンロードに必要なメモリを確保できなかったため、ダウンロードを中止しました");
      job_.errorText2 = job_.url;
    });
    Fail();
  }

  // The temporary file's first name, "<name>_tmp" in the game folder.
  std::string TemporaryName() const { return job_.fileName + "_tmp"; }
  std::string TemporaryBaseName() const { return job_.gameFolder + TemporaryName(); }

  void Transfer() {
    std::optional<platform::WritePlace> destination =
        PrepareDestination(job_.gameFolder, NormaliseSlashes(job_.destination), job_.fileName);
    if (!destination) {
      job_.errorText1 = GetCatalogText("エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)");
      job_.errorText2 = job_.destination;
      return Fail();
    }
    if (!job_.keepInMemory) {
      job_.tempFile = CreateTemporaryFile(job_.gameFolder, TemporaryBaseName());
      if (job_.tempFile.fd < 0) {
        job_.errorText1 = GetCatalogText("ネット接続エラー：一時ファイルが作成できませんでした");
        job_.errorText2 = TemporaryBaseName();
        return Fail();
      }
    }
    if (job_.cancel.load()) return;
    g_runState.httpStatus.value.store(-1);

    const platform::HttpResult result = job_.request.Perform(
        RequestOptions(job_), [this](int32_t status, std::optional<int64_t> length) { return OnHeaders(status, length); },
        [this](const char* data, size_t size) { return OnBody(data, size); });
    if (job_.cancel.load()) return;
    // The last reply's code, also of a redirect that was not followed.
    if (result.status != 0) g_runState.httpStatus.value.store(result.status);
    if (result.error == platform::HttpError::NoMemory) return RefuseForMemory();
    if (!result.ok()) return Fail();

    if (!job_.localUrl && !WaitUnlessCancelled(job_, job_.afterTransferDelayMs)) return;
    if (WantsText()) job_.textResult = std::move(text_);
    if (job_.cancel.load()) return;
    if (!job_.keepInMemory) {
      const bool written = FlushToDisk(job_.tempFile.fd);
      if (job_.cancel.load()) return;
      if (!written) return Fail();
    }
    Deliver(*destination);
  }

  // The body goes to the temporary file as it arrives; only a text result
  // is kept in memory, and only up to the body's first NUL byte, which ends
  // the text.
  bool WantsText() const { return job_.resultVariable > 0; }

  bool KeepText(const char* data, size_t size) {
    if (textEnded_) return true;
    const char* nul = static_cast<const char*>(std::memchr(data, '\0', size));
    const size_t kept = nul ? static_cast<size_t>(nul - data) : size;
    textEnded_ = nul != nullptr;
    if (static_cast<int64_t>(text_.size() + kept) > job_.settings.maxTextBytes) {
      job_.errorText1 = FormatCatalogText("[ダウンロード] 文字列変数に受け取れるのは %d バイトまでです",
                                          {static_cast<int32_t>(job_.settings.maxTextBytes)});
      job_.errorText2 = job_.url;
      return false;
    }
    // Grows by half, not double: a text of unannounced length never holds
    // much more room than it uses.
    if (text_.size() + kept > text_.capacity()) text_.reserve(std::max(text_.size() + kept, text_.capacity() * 3 / 2));
    text_.append(data, kept);
    return true;
  }

  bool OnHeaders(int32_t status, std::optional<int64_t> length) {
    if (!job_.cancel.load()) g_runState.httpStatus.value.store(status);
    if (status != 200) return false;
    hasLength_ = length.has_value();
    job_.totalBytes.store(hasLength_ ? static_cast<int32_t>(*length) : DOWNLOAD_UNKNOWN_TOTAL);
    job_.receivedBytes.store(0);
    if (WantsText()) {
      const int64_t room = std::min<int64_t>(hasLength_ ? *length : kFirstReserve, job_.settings.maxTextBytes);
      text_.reserve(static_cast<size_t>(std::max<int64_t>(room, 0)));
    }
    job_.status.store(0);
    return WaitUnlessCancelled(job_, job_.settings.preReadWaitMs);
  }

  bool OnBody(const char* data, size_t size) {
    if (job_.cancel.load()) return false;
    if (!hasLength_ && received_ + static_cast<int64_t>(size) > job_.settings.maxUnannouncedBytes) return false;
    if (job_.tempFile.fd >= 0 && !WriteAll(job_.tempFile.fd, std::string_view(data, size))) return false;
    if (WantsText() && !KeepText(data, size)) return false;
    received_ += static_cast<int64_t>(size);
    const auto received = static_cast<int32_t>(received_);
    const auto elapsed = static_cast<int32_t>((SteadyMillis() - job_.startSteadyMs) / 1000);
    const int32_t perSecond = received / std::max(elapsed, 1);
    job_.receivedBytes.store(received);
    job_.elapsedSeconds.store(elapsed);
    job_.bytesPerSecond.store(perSecond);
    if (hasLength_) job_.remainingSeconds.store((job_.totalBytes.load() - received) / std::max(perSecond, 1));
    job_.status.store(0);
    return true;
  }

  void Deliver(const platform::WritePlace& destination) {
    if (job_.keepInMemory) {
      job_.status.store(1);
      return;
    }
    if (job_.resultVariable == -2) {
      // Kept in its temporary file, the download ends under the first name,
      // where the game looks for it; beside a live download of another run,
      // or where a folder holds that name, under the name it was made with.
      // It has failed only when its file is gone (moved or replaced from
      // outside).
      if (SettleKeptTemporaryFile(job_.tempFile, TemporaryName())) {
        job_.status.store(1);
        return;
      }
      job_.errorText1 = std::string(kCopyFailedText);
      job_.errorText2 = TemporaryBaseName();
      return Fail();
    }
    const bool copied = MoveTemporaryFileTo(job_.tempFile, destination);
    RemoveTemporaryFile(job_.tempFile);
    if (copied) {
      job_.status.store(1);
      return;
    }
    job_.errorText1 = std::string(kCopyFailedText);
    job_.errorText2 = destination.Path().string();
    Fail();
  }

  DownloadState& job_;
  bool hasLength_ = false;
  int64_t received_ = 0;
  std::string text_;
  bool textEnded_ = false;
};

}  // namespace

void RunDownload(DownloadState& job) { Worker(job).Run(); }
