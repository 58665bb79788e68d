#pragma once
// Renders the cold glyphs of one string on several threads. An outlined
// glyph takes tens of microseconds to stroke and rasterise, so a line of
// new characters is worth sharing out. FreeType objects are never shared
// between threads: each worker owns a FreeType library, its own opening of
// every face it is handed and its own GlyphRenderer, and the calling thread
// renders with its own. A glyph's pixels depend only on the face file, the
// character and the style, so every thread gives the bytes the calling
// thread would. Results land in the jobs' own slots: the batch's order is
// kept whatever thread rendered what.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "platform/font/glyph_renderer.h"
#include "platform/font/loaded_face.h"
#include "platform/font/rendered_glyph.h"

namespace platform {

struct GlyphJob {
  uint32_t faceId = 0;              // the face store's number of the face
  const LoadedFace* face = nullptr;  // the calling thread's opening of it
  char32_t codePoint = 0;
  RenderedGlyph glyph;  // the result
  bool rendered = false;
};

class GlyphWorkers {
 public:
  // Worker threads besides the calling thread; 0 renders every batch on the
  // calling thread. Threads start with the first batch.
  explicit GlyphWorkers(int workers);
  ~GlyphWorkers();
  GlyphWorkers(const GlyphWorkers&) = delete;
  GlyphWorkers& operator=(const GlyphWorkers&) = delete;

  // One worker fewer than the machine's cores, at most three: the calling
  // thread renders too, and a line rarely has enough new glyphs to keep more
  // threads busy. None on a single core.
  static int ForThisMachine();

  int WorkerCount() const { return workerCount_; }

  // Renders every job in `style`, the calling thread with `own`. Returns when
  // all are rendered. A job a worker could not render (its face would not
  // open there) is rendered by the calling thread.
  void Render(std::span<GlyphJob> jobs, const GlyphStyle& style, GlyphRenderer& own);

 private:
  struct Worker;
  // A face the batch's jobs name, for the workers to open before they join.
  struct BatchFace {
    uint32_t id = 0;
    const LoadedFace* face = nullptr;
  };

  void Start();
  void Run();
  // Takes jobs of the current batch until none are left.
  void TakeJobs(const std::function<void(GlyphJob&)>& render);

  int workerCount_;
  std::vector<std::thread> threads_;

  std::mutex mutex_;
  std::condition_variable wake_;      // a batch was posted, or the workers are to stop
  std::condition_variable finished_;  // a worker left the batch
  uint64_t batch_ = 0;                // number of the posted batch
  bool stopping_ = false;
  bool open_ = false;       // workers may join the posted batch
  int workersInBatch_ = 0;  // workers that joined it and have not left
  std::span<GlyphJob> jobs_;
  std::vector<BatchFace> batchFaces_;
  GlyphStyle style_;
  std::atomic<size_t> next_{0};  // the next job to take
};

}  // namespace platform
