#include "platform/font/glyph_workers.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace platform {

struct GlyphWorkers::Worker {
  FreeTypeLibrary library;
  GlyphRenderer renderer{library};
  std::unordered_map<uint32_t, std::unique_ptr<LoadedFace>> faces;  // null: would not open

  // The worker's own opening of a job's face; null when it would not open.
  const LoadedFace* FaceOf(const GlyphJob& job) {
    auto [it, added] = faces.try_emplace(job.faceId);
    if (added) {
      std::string error;
      it->second = LoadedFace::Open(library, job.face->source(), error);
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
    while (static_cast<int>(workers_.size()) < workerCount_) workers_.push_back(std::make_unique<Worker>());
  } catch (const std::exception&) {
    // FreeType would not start another library: fewer workers.
  }
  try {
    for (auto& worker : workers_) threads_.emplace_back([this, w = worker.get()] { Run(*w); });
  } catch (const std::system_error&) {
    // No more threads: those started share the work.
  }
  workers_.resize(threads_.size());
  workerCount_ = static_cast<int>(threads_.size());
}

void GlyphWorkers::TakeJobs(const std::function<void(GlyphJob&)>& render) {
  for (size_t at = next_.fetch_add(1); at < jobs_.size(); at = next_.fetch_add(1)) render(jobs_[at]);
}

void GlyphWorkers::Run(Worker& worker) {
  uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || (open_ && batch_ != seen); });
      if (stopping_) return;
      seen = batch_;
      ++workersInBatch_;
    }
    TakeJobs([&](GlyphJob& job) {
      if (const LoadedFace* face = worker.FaceOf(job)) {
        job.glyph = worker.renderer.Render(*face, job.codePoint, style_);
        job.rendered = true;
      }
    });
    {
      const std::lock_guard lock(mutex_);
      --workersInBatch_;
    }
    finished_.notify_one();
  }
}

void GlyphWorkers::Render(std::span<GlyphJob> jobs, const GlyphStyle& style, GlyphRenderer& own) {
  auto renderOwn = [&](GlyphJob& job) {
    job.glyph = own.Render(*job.face, job.codePoint, style);
    job.rendered = true;
  };
  if (threads_.empty() && workerCount_ > 0) Start();
  if (threads_.empty() || jobs.size() < 2) {
    for (GlyphJob& job : jobs) renderOwn(job);
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    jobs_ = jobs;
    style_ = style;
    next_.store(0);
    open_ = true;
    ++batch_;
  }
  wake_.notify_all();
  TakeJobs(renderOwn);
  {
    // Every job is taken; wait for the workers still rendering theirs, and
    // close the batch to those that wake only now, so none touches the jobs
    // once they are handed back.
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return workersInBatch_ == 0; });
    open_ = false;
    jobs_ = {};
  }
  for (GlyphJob& job : jobs) {
    if (!job.rendered) renderOwn(job);
  }
}

}  // namespace platform
