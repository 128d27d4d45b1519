#include "engine/document/layer_geometry_batch.h"

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <new>

#include "engine/base/usable_cpus.h"
#include "engine/document/kept_thread.h"
#include "engine/scene/layer_image.h"

namespace zt::engine {
namespace {

// Fewer layers than this are built on the calling thread alone: a second
// thread would cost more than it saves.
constexpr std::size_t kLayersForHelper = 32;
// Finish asks whether to go on once per this many layers it builds or
// places (a placed layer takes about half a millisecond).
constexpr std::size_t kLayersPerQuestion = 32;

thread_local TLayerGeometryBatch* installedBatch = nullptr;

}  // namespace

// What the reader and the helper share, under the mutex.
struct TLayerGeometryBatch::TWork {
  std::mutex mutex;
  std::condition_variable wake;  // more work, or the end
  std::vector<TLayerImage*> layers;  // handed over, in reading order
  std::vector<char> built;           // per layer: its meshes are built
  std::size_t next = 0;              // the first layer nobody took yet
  std::size_t placed = 0;            // the layers before it are placed
  bool stopped = false;              // a build failed: nobody takes more
  bool ending = false;               // the helper leaves once nothing is left
  std::size_t failedAt = 0;          // the earliest failed layer, with its failure
  std::exception_ptr failure;
  bool helping = false;              // the helper is in helperLoop
  std::condition_variable left;      // the helper left helperLoop

  // Builds the next layer nobody took, with the mutex let go meanwhile;
  // false when nothing is left to take.
  bool runOne(std::unique_lock<std::mutex>& lock) {
    if (stopped || next >= layers.size()) return false;
    const std::size_t i = next++;
    TLayerImage* layer = layers[i];
    lock.unlock();
    std::exception_ptr failed;
    try {
      layer->buildPictureMeshes();
    } catch (...) {
      failed = std::current_exception();
    }
    lock.lock();
    if (failed) {
      stopped = true;
      if (!failure || i < failedAt) failure = failed, failedAt = i;
    } else {
      built[i] = 1;
    }
    return true;
  }

  void helperLoop() {
    std::unique_lock lock(mutex);
    for (;;) {
      if (runOne(lock)) continue;
      if (ending) break;
      wake.wait(lock);
    }
    // The work may be gone as soon as the lock is let go.
    helping = false;
    left.notify_all();
  }
};

TLayerGeometryBatch::TLayerGeometryBatch() {
  if (installedBatch != nullptr) return;
  installedBatch = this;
  installed_ = true;
}

TLayerGeometryBatch::~TLayerGeometryBatch() {
  try {
    Finish();
  } catch (...) {
    // What could be built is placed; the rest stays unbuilt.
  }
  drainQuietly();
  if (installed_) installedBatch = nullptr;
}

TLayerGeometryBatch* TLayerGeometryBatch::current() { return installedBatch; }

void TLayerGeometryBatch::Add(TLayerImage& Layer) {
  Layer.reserveMeshes(&kept_);
  added_.push_back(&Layer);
}

void TLayerGeometryBatch::Recycle(TLayer& Layer) { TLayerImage::keepMeshMemory(Layer, kept_); }

bool TLayerGeometryBatch::startHelper() {
  if (work_ != nullptr) return true;
  if (UsableCpuCount() < 2) return false;
  TKeptThread* thread = TKeptThread::ForMeshes();
  if (thread == nullptr) return false;  // no thread to be had: all of it here
  auto work = std::make_unique<TWork>();
  TWork* shared = work.get();
  shared->helping = true;
  try {
    thread->Post([shared] { shared->helperLoop(); });
  } catch (const std::bad_alloc&) {
    return false;
  }
  work_ = std::move(work);
  return true;
}

void TLayerGeometryBatch::HandOver() {
  if (added_.empty()) return;
  if (work_ == nullptr && (added_.size() < kLayersForHelper || !startHelper())) return;
  {
    std::lock_guard lock(work_->mutex);
    work_->layers.insert(work_->layers.end(), added_.begin(), added_.end());
    work_->built.resize(work_->layers.size(), 0);
  }
  work_->wake.notify_one();
  added_.clear();
  placeBuiltRun();
}

// The layers the helper built, from the first not placed on as long as they
// follow each other, are placed now rather than at the end: their vertices
// go from the layers into the containers' copies while the show is still
// being read, and the next layers' meshes are reserved in the room they
// leave. Kept to the end, every layer's vertices would be alive at once and
// leave that much freed memory scattered between the layers' lasting parts.
void TLayerGeometryBatch::placeBuiltRun() {
  std::vector<TLayerImage*> run;
  {
    std::lock_guard lock(work_->mutex);
    if (work_->stopped) return;  // Finish raises the failure
    while (work_->placed < work_->next && work_->built[work_->placed]) run.push_back(work_->layers[work_->placed++]);
  }
  for (TLayerImage* layer : run) layer->placeMeshes();
}

bool TLayerGeometryBatch::drain(const TGoOn& GoOn) {
  if (work_ == nullptr) return true;
  TWork& w = *work_;
  bool goingOn = true;
  {
    std::unique_lock lock(w.mutex);
    w.ending = true;
    w.wake.notify_one();
    for (std::size_t n = 1; w.runOne(lock); ++n) {
      if (!GoOn || n % kLayersPerQuestion != 0) continue;
      lock.unlock();
      goingOn = GoOn();
      lock.lock();
      if (!goingOn) {
        w.stopped = true;
        break;
      }
    }
  }
  // The helper ends with the piece it is on.
  std::unique_lock lock(w.mutex);
  w.left.wait(lock, [&w] { return !w.helping; });
  return goingOn;
}

void TLayerGeometryBatch::drainQuietly() noexcept {
  try {
    (void)drain({});
  } catch (...) {
    // drain without a question throws nothing.
  }
}

bool TLayerGeometryBatch::Finish(const TGoOn& GoOn) {
  std::vector<TLayerImage*> layers;
  std::vector<char> built;
  std::exception_ptr failure;
  std::size_t placed = 0;  // placed while the show was read
  if (work_ != nullptr) {
    HandOver();
    if (!drain(GoOn)) {
      Abandon();
      return false;
    }
    layers = std::move(work_->layers);
    built = std::move(work_->built);
    failure = work_->failure;
    placed = work_->placed;
    work_.reset();
  }
  // What was never handed over is built here, in order; a failure stops it.
  const std::size_t handed = layers.size();
  layers.insert(layers.end(), added_.begin(), added_.end());
  added_.clear();
  built.resize(layers.size(), 0);
  std::size_t asked = 0;
  const auto goingOn = [&] { return !GoOn || ++asked % kLayersPerQuestion != 0 || GoOn(); };
  if (!failure) {
    try {
      for (std::size_t i = handed; i < layers.size(); ++i) {
        if (!goingOn()) return false;
        layers[i]->buildPictureMeshes();
        built[i] = 1;
      }
    } catch (...) {
      failure = std::current_exception();
    }
  }
  for (std::size_t i = placed; i < layers.size(); ++i) {
    if (!built[i]) continue;
    if (!goingOn()) return false;
    layers[i]->placeMeshes();
  }
  if (failure) std::rethrow_exception(failure);
  return true;
}

void TLayerGeometryBatch::Abandon() noexcept {
  if (work_ != nullptr) {
    {
      std::lock_guard lock(work_->mutex);
      work_->stopped = true;
    }
    drainQuietly();
    work_.reset();
  }
  added_.clear();
}

}  // namespace zt::engine
