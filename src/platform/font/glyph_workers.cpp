#include "platform/font/glyph_workers.h"

#include <algorithm>
#include <new>
#include <string>
#include <unordered_map>

namespace platform {

struct GlyphWorkers::Worker {
  FreeTypeLibrary library;
  GlyphRenderer renderer{library};
  std::unordered_map<uint32_t, std::unique_ptr<LoadedFace>> faces;  // null: would not open

  // The worker's own opening of a face; null when it would not open.
  const LoadedFace* Open(const BatchFace& face) {
    auto [it, added] = faces.try_emplace(face.id);
    if (added) {
      std::string error;
      it->second = face.face->OpenAgain(library, error);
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

void GlyphWorkers::TakeJobs(const std::function<void(GlyphJob&)>& render) {
  for (size_t at = next_.fetch_add(1); at < jobs_.size(); at = next_.fetch_add(1)) render(jobs_[at]);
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
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || (open_ && batch_ != seen); });
      if (stopping_) return;
      seen = batch_;
      faces = batchFaces_;
    }
    // Faces are opened before joining the batch: the calling thread renders
    // meanwhile and never waits for a worker to open a face.
    for (const BatchFace& face : faces) worker->Open(face);
    {
      const std::lock_guard lock(mutex_);
      if (!open_ || batch_ != seen) continue;  // the batch was done without this worker
      ++workersInBatch_;
    }
    TakeJobs([&](GlyphJob& job) {
      const LoadedFace* face = worker->Open({job.faceId, job.face});
      if (!face) return;
      try {
        job.glyph = worker->renderer.Render(*face, job.codePoint, style_);
        job.rendered = true;
      } catch (const std::bad_alloc&) {
        // Left for the calling thread, where running out of memory is an
        // error the program can see.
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
    batchFaces_.clear();
    for (const GlyphJob& job : jobs) {
      const bool listed = std::any_of(batchFaces_.begin(), batchFaces_.end(),
                                      [&](const BatchFace& face) { return face.id == job.faceId; });
      if (!listed) batchFaces_.push_back({job.faceId, job.face});
    }
    next_.store(0);
    open_ = true;
    ++batch_;
  }
  wake_.notify_all();
  {
    // However the calling thread leaves, the batch is closed first: when its
    // jobs are taken, wait for the workers still rendering theirs, and close
    // it to those that come only now, so none touches the jobs once they are
    // handed back.
    struct CloseBatch {
      GlyphWorkers& workers;
      ~CloseBatch() {
        workers.next_.store(workers.jobs_.size());
        std::unique_lock lock(workers.mutex_);
        workers.finished_.wait(lock, [&] { return workers.workersInBatch_ == 0; });
        workers.open_ = false;
        workers.jobs_ = {};
      }
    } close{*this};
    TakeJobs(renderOwn);
  }
  for (GlyphJob& job : jobs) {
    if (!job.rendered) renderOwn(job);
  }
}

}  // namespace platform
