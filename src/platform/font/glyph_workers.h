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
#include <condition_variable>
#include <cstdint>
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

  // Renders every job in `style`, the calling thread with `own`, and returns
  // when all are rendered. The calling thread never waits long on a worker:
  // a job a worker has not handed in after about twice the time the calling
  // thread takes for one (the worker was put aside by a busy machine, or its
  // face would not open there) is rendered by the calling thread too, and
  // the first result handed in is kept; both are the same bytes. Before
  // each glyph it renders, the calling thread asks whether a termination
  // signal has come: then the batch ends at once, workers finish only the
  // glyph each has in hand, and the jobs left are not `rendered`.
  void Render(std::span<GlyphJob> jobs, const GlyphStyle& style, GlyphRenderer& own);

 private:
  struct Worker;
  // A face the batch's jobs name, for the workers to open before they join.
  struct BatchFace {
    uint32_t id = 0;
    const LoadedFace* face = nullptr;
  };
  // What a thread renders for a job, copied out of it.
  struct Task {
    size_t at = 0;
    uint32_t faceId = 0;
    const LoadedFace* face = nullptr;
    char32_t codePoint = 0;
  };

  void Start();
  void Run();
  // A worker's part of batch `seen`: opens its faces, then renders jobs
  // until none is left.
  void RunBatch(Worker& worker, uint64_t seen, const std::vector<BatchFace>& faces, const GlyphStyle& style);
  // The next job of batch `batch` nobody has taken; false when there is none
  // or the batch is over. Called with mutex_ held.
  bool TakeTask(uint64_t batch, Task& task);
  // Stores a glyph rendered for batch `batch` unless the batch is over or
  // another thread handed the job in first. Called with mutex_ held.
  void HandIn(uint64_t batch, size_t at, RenderedGlyph& glyph);

  int workerCount_;
  std::vector<std::thread> threads_;

  // Everything below is guarded by mutex_. The jobs belong to the calling
  // thread: workers touch them only under the lock, and only while the batch
  // is open, so the calling thread may hand them back as soon as all are in.
  std::mutex mutex_;
  std::condition_variable wake_;    // a batch was posted, or the workers are to stop
  std::condition_variable handedIn_;  // a worker handed a glyph in
  uint64_t batch_ = 0;              // number of the posted batch
  bool open_ = false;               // the posted batch is not over
  bool stopping_ = false;
  std::span<GlyphJob> jobs_;
  size_t next_ = 0;  // the first job nobody has taken
  GlyphStyle style_;
  std::vector<BatchFace> batchFaces_;
};

}  // namespace platform
