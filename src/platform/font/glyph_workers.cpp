#include "platform/font/glyph_workers.h"

#include "platform/system/memory_refusal.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <string>
#include <unordered_map>

#include "platform/system/step_stops.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// How long the calling thread waits for a job a worker took before it
// renders the job itself, when it has not rendered one of this batch to
// measure by.
constexpr Clock::duration kDefaultPatience = std::chrono::microseconds(500);

}  // namespace

struct GlyphWorkers::Worker {
  FreeTypeLibrary library;
  GlyphRenderer renderer{library};
  std::unordered_map<uint32_t, std::unique_ptr<LoadedFace>> faces;  // null: would not open

  // The worker's own opening of a face; null when it would not open.
  const LoadedFace* Open(uint32_t id, const LoadedFace& face) {
    auto [it, added] = faces.try_emplace(id);
    if (added) {
      std::string error;
      it->second = face.OpenAgain(library, error);
    }
    return it->second.get();
  }
};

int GlyphWorkers::ForThisMachine() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 0, 3);
}

GlyphWorkers::GlyphWorkers(int workers) : workerCount_(std::max(0, workers)) {}

GlyphWorkers::~GlyphWorkers() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void GlyphWorkers::Start() {
  try {
    while (static_cast<int>(threads_.size()) < workerCount_) threads_.emplace_back([this] { Run(); });
  } catch (const std::system_error&) {
    // No more threads: those started share the work.
  }
  workerCount_ = static_cast<int>(threads_.size());
}

bool GlyphWorkers::TakeTask(uint64_t batch, Task& task) {
  if (!open_ || batch_ != batch || next_ >= jobs_.size()) return false;
  const GlyphJob& job = jobs_[next_];
  task = {next_++, job.faceId, job.face, job.codePoint};
  return true;
}

void GlyphWorkers::HandIn(uint64_t batch, size_t at, RenderedGlyph& glyph) {
  if (!open_ || batch_ != batch || jobs_[at].rendered) return;
  jobs_[at].glyph = std::move(glyph);
  jobs_[at].rendered = true;
}

void GlyphWorkers::Run() {
  // The worker's FreeType objects are made on its own thread, so that
  // starting the workers costs the calling thread little.
  std::unique_ptr<Worker> worker;
  try {
    worker = std::make_unique<Worker>();
  } catch (const std::exception&) {
    return;  // FreeType would not start another library: the others share the work
  }
  uint64_t seen = 0;
  std::vector<BatchFace> faces;
  GlyphStyle style;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || (open_ && batch_ != seen); });
      if (stopping_) return;
      seen = batch_;
      // A request for memory that fails on this thread leaves the batch's
      // jobs to the calling thread, which renders every one not handed in
      // and sees there that memory ran out.
      if (!RanWithinMemory([&] {
            faces = batchFaces_;
            style = style_;
          }))
        continue;
    }
    (void)RanWithinMemory([&] { RunBatch(*worker, seen, faces, style); });
  }
}

void GlyphWorkers::RunBatch(Worker& worker, uint64_t seen, const std::vector<BatchFace>& faces,
                            const GlyphStyle& style) {
  // Faces are opened before taking a job: the calling thread renders
  // meanwhile.
  for (const BatchFace& face : faces) worker.Open(face.id, *face.face);
  for (;;) {
    Task task;
    {
      const std::lock_guard lock(mutex_);
      if (!TakeTask(seen, task)) return;
    }
    const LoadedFace* face = worker.Open(task.faceId, *task.face);
    if (!face) continue;  // the calling thread renders it
    RenderedGlyph glyph;
    if (!RanWithinMemory([&] { glyph = worker.renderer.Render(*face, task.codePoint, style); }))
      continue;  // the calling thread renders it, where running out of memory is seen
    {
      const std::lock_guard lock(mutex_);
      HandIn(seen, task.at, glyph);
    }
    handedIn_.notify_one();
  }
}

void GlyphWorkers::Render(std::span<GlyphJob> jobs, const GlyphStyle& style, GlyphRenderer& own) {
  if (threads_.empty() && workerCount_ > 0) Start();
  if (threads_.empty() || jobs.size() < 2) {
    for (GlyphJob& job : jobs) {
      if (StopBeforeStep(StoppableWork::GlyphRender)) return;
      job.glyph = own.Render(*job.face, job.codePoint, style);
      job.rendered = true;
    }
    return;
  }
  // Asked before the batch is posted, so that no worker starts on a batch
  // the program is to end before.
  if (StopBeforeStep(StoppableWork::GlyphRender)) return;
  uint64_t batch = 0;
  {
    const std::lock_guard lock(mutex_);
    jobs_ = jobs;
    next_ = 0;
    style_ = style;
    batchFaces_.clear();
    for (const GlyphJob& job : jobs) {
      const bool listed = std::any_of(batchFaces_.begin(), batchFaces_.end(),
                                      [&](const BatchFace& face) { return face.id == job.faceId; });
      if (!listed) batchFaces_.push_back({job.faceId, job.face});
    }
    open_ = true;
    batch = ++batch_;
  }
  wake_.notify_all();
  // However this thread leaves, the batch is over when it does: no worker
  // touches the jobs after that.
  struct EndBatch {
    GlyphWorkers& workers;
    ~EndBatch() {
      const std::lock_guard lock(workers.mutex_);
      workers.open_ = false;
      workers.jobs_ = {};
    }
  } end{*this};

  Clock::duration ownTime{};
  int ownCount = 0;
  auto renderHere = [&](const Task& task) {
    const auto start = Clock::now();
    RenderedGlyph glyph = own.Render(*task.face, task.codePoint, style);
    ownTime += Clock::now() - start;
    ++ownCount;
    const std::lock_guard lock(mutex_);
    HandIn(batch, task.at, glyph);
  };
  for (;;) {
    Task task;
    {
      const std::lock_guard lock(mutex_);
      if (!TakeTask(batch, task)) break;
    }
    renderHere(task);
    if (StopBeforeStep(StoppableWork::GlyphRender)) return;
  }
  // Every job is taken; those still out are waited for a while, then
  // rendered here.
  const Clock::duration patience = ownCount > 0 ? 2 * ownTime / ownCount : kDefaultPatience;
  for (size_t at = 0; at < jobs.size(); ++at) {
    {
      std::unique_lock lock(mutex_);
      if (handedIn_.wait_for(lock, patience, [&] { return jobs[at].rendered; })) continue;
    }
    if (StopBeforeStep(StoppableWork::GlyphRender)) return;
    renderHere({at, jobs[at].faceId, jobs[at].face, jobs[at].codePoint});
  }
}

}  // namespace platform
