/*
 * Runs one download at a time on a worker thread and hands its outcome to the calling thread.
 * Start checks the request, fills a shared DownloadState and launches the worker; Poll then copies
 * the worker's atomic figures, joins it once finished, and delivers the text or reports the
 * failure. A finished, failed or stopped download ends in EndJob, which lowers the wait flag
 * raised in Start. The worker is given only the job, so it can outlive this object after a detach.
 */
#include "net/download.h"

#include <chrono>
#include <system_error>

#include "catalogue/message_catalog.h"
#include "net/download_names.h"
#include "platform/kit.h"
#include "runtime/error_reporter.h"
#include "runtime/game_folders.h"
#include "runtime/text_conversion.h"
#include "runtime/char_code_types.h"
#include "runtime/vizu_ini.h"
#include "state/startup_globals.h"
#include "state/system_state.h"

Vizu_Download g_download;

namespace {

constexpr int32_t kStopFirstWaitMs = 5;
constexpr int32_t kStopWorkerWaitMs = 300;

int64_t SteadyMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

Vizu_Download::Vizu_Download(Vizu_Download&& other) noexcept { *this = std::move(other); }

Vizu_Download& Vizu_Download::operator=(Vizu_Download&& other) noexcept {
  if (this == &other) return *this;
  // Assigning over a joinable std::thread would end the program, so the old worker is let go
  // first.
  if (worker_.joinable()) worker_.detach();
  progress = other.progress;
  location = other.location;
  startStamps = other.startStamps;
  settings = std::move(other.settings);
  // The source is left idle, so its Poll and Stop do nothing to the moved job.
  running_ = std::exchange(other.running_, false);
  job_ = std::move(other.job_);
  worker_ = std::move(other.worker_);
  waitFlag_ = std::move(other.waitFlag_);
  resultVariable_ = other.resultVariable_;
  resultInVizuCodePage_ = other.resultInVizuCodePage_;
  values_ = other.values_;
  return *this;
}

Vizu_Download::~Vizu_Download() {
  if (job_) job_->cancel.store(true), job_->request.Cancel();
  if (worker_.joinable()) worker_.detach();
}

bool Vizu_Download::Start(std::string url, std::string destination, bool keepInMemory, int32_t resultVariable,
                          DownloadWaitToken waitFlag, bool post, std::string requestText, bool resultInVizuCodePage) {
  if (running_) return false;
  running_ = true;
  waitFlag_ = std::move(waitFlag);
  // Raised before the checks, because each failure below goes through Fail, which lowers it. Start
  // returns true then too; false means only that a download is already running.
  SetDownloadWait(waitFlag_, 1);
  auto job = std::make_shared<DownloadState>();
  job->url = url;
  job->keepInMemory = keepInMemory;
  job->post = post;
  job->requestText = std::move(requestText);
  job->localUrl = IsLocalUrl(url);
  resultInVizuCodePage_ = resultInVizuCodePage;

  if (DestinationLeavesGameFolder(destination)) {
    if (g_testPlay != 0) {
      Fail(GetCatalogText("[ダウンロード] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。"),
           GetCatalogText("エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)"),
           TheDownloadHost().BuildErrorLocation());
    } else {
      Fail({}, {}, {});
    }
    return true;
  }
  job->fileName = FileNameFromUrl(url);
  if (job->fileName.empty()) {
    Fail(GetCatalogText("URLにファイル名が指定されていません"), "URL : " + url, {});
    return true;
  }
  job->destination = std::move(destination);
  job->resultVariable = resultVariable;
  resultVariable_ = resultVariable;
  values_ = Values{0, 0, 0, 0, 0, DOWNLOAD_RUNNING};
  job->startSteadyMs = SteadyMillis();

  // Local addresses skip the throttle. The wait is computed after this start is recorded, and it
  // blocks the calling thread.
  if (!job->localUrl) {
    const int32_t now = g_system.playSeconds;
    RecordDownloadStart(startStamps, now);
    const int32_t wait = StartThrottleMs(startStamps, now);
    if (wait > 0 && platform::HasKit()) platform::TheKit().clock().SleepMillis(wait);
    job->afterTransferDelayMs = AfterTransferDelayMs(startStamps, now);
  }
  job->gameFolder = GameFolder();
  if (!job->gameFolder.empty() && !job->gameFolder.ends_with('/')) job->gameFolder += '/';
  job->proxy = g_proxy;
  job->proxyPort = g_proxyPort;
  job->settings = settings;
  job->status.store(DOWNLOAD_RUNNING);
  job_ = job;
  try {
    // The lambda holds its own reference to the job, so the state lives until a detached worker
    // ends. worker_ is not joinable here, as Poll and Stop join or detach it before running_ is
    // cleared.
    worker_ = std::thread([job] { RunDownload(*job); });
  } catch (const std::system_error&) {
    Fail({}, {}, {});
  }
  return true;
}

// The texts may be references into job_, as from Poll, so EndJob, which drops the job, has to come
// last. Three empty texts fail silently.
void Vizu_Download::Fail(const std::string& text1, const std::string& text2, const std::string& text3) {
  if (!text1.empty() || !text2.empty() || !text3.empty()) ReportError(true, text1, text2, text3);
  // The worker has ended (or never started): it removed its own temporary
  // file, unless a "-2" download finished and then failed to be delivered.
  if (job_ && !job_->keepInMemory) RemoveTemporaryFile(job_->tempFile);
  values_.total = -1;
  values_.received = -1;
  values_.status = DOWNLOAD_IDLE_OR_FAILED;
  EndJob();
}

void Vizu_Download::EndJob() {
  running_ = false;
  SetDownloadWait(waitFlag_, 0);
  waitFlag_.reset();
  job_.reset();
}

// Without a job the last values stay, so Poll goes on publishing the final figures, -1 after a
// failure.
void Vizu_Download::Snapshot() {
  if (!job_) return;
  values_.received = job_->receivedBytes.load();
  values_.total = job_->totalBytes.load();
  values_.perSecond = job_->bytesPerSecond.load();
  values_.elapsed = job_->elapsedSeconds.load();
  values_.remaining = job_->remainingSeconds.load();
  values_.status = job_->status.load();
}

void Vizu_Download::Poll() {
  // Whether the worker has ended is read before its values, so the values
  // of an ended worker are its last ones.
  const bool ended = job_ && job_->finished.load();
  Snapshot();
  progress = {values_.received, values_.total == DOWNLOAD_UNKNOWN_TOTAL ? -1 : values_.total,
              values_.perSecond, values_.elapsed, values_.remaining, values_.status};
  if (!running_ || !ended) return;
  if (worker_.joinable()) worker_.join();
  if (values_.status != DOWNLOAD_DONE) {
    Fail(job_->errorText1, job_->errorText2, {});
    return;
  }
  // Delivered before EndJob, which drops the job holding the text and releases whoever waits on
  // the flag. A variable number of 0 or less delivers nothing.
  if (resultVariable_ > 0) DeliverText();
  EndJob();
}

void Vizu_Download::DeliverText() {
  // The text is taken over, not copied, and converted in its own buffer: a
  // long one is never held twice here.
  std::string text = std::move(job_->textResult);
  if (resultInVizuCodePage_) AnsiToUtf8InPlace(text, GameLocaleName());
  TheDownloadHost().StoreTextResult(resultVariable_, std::move(text), location);
}

void Vizu_Download::Stop() {
  if (!running_ || !job_) return;
  if (job_->finished.load()) return;  // the next Poll delivers it
  job_->cancel.store(true);
  job_->request.Cancel();
  std::this_thread::sleep_for(std::chrono::milliseconds(kStopFirstWaitMs));
  // Blocks the caller for about 305 ms at most, 5 plus 300, looking every 2 ms.
  const int64_t deadline = SteadyMillis() + kStopWorkerWaitMs;
  while (!job_->finished.load() && SteadyMillis() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  if (job_->finished.load()) worker_.join();
  else worker_.detach();  // it ends at its next look at `cancel`, removing its own file
  values_.total = -1;
  values_.received = -1;
  values_.status = DOWNLOAD_IDLE_OR_FAILED;
  // Index 5 is the status in the order Poll fills; the -1 figures reach progress at the next Poll.
  progress[5] = DOWNLOAD_IDLE_OR_FAILED;
  EndJob();
}
