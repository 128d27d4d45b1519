/*
 * Runs a pool of threads over one queue of picture jobs, tagged with a generation number. Callers
 * swap, clear or reorder the queue under lock_, and each worker takes the front job, decodes it
 * and hands the result on with the lock released. Work already taken is not recalled, so a result
 * can arrive after newer work was set.
 */
#include "app/browser/core/preview_loader.h"

#include <algorithm>
#include <utility>

namespace zt::app {

TPreviewLoader::TPreviewLoader(unsigned workers, Decoder decoder, Delivery delivery, raster::Bitmap32 fallback)
    : decoder_(std::move(decoder)), delivery_(std::move(delivery)), fallback_(std::move(fallback)) {
  for (unsigned i = 0; i < std::max(1u, workers); ++i) threads_.emplace_back([this] { run(); });
}

TPreviewLoader::~TPreviewLoader() { stop(); }

void TPreviewLoader::setWork(std::int64_t generation, std::vector<TPreviewJob> jobs) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    generation_ = generation;
    jobs_.assign(std::make_move_iterator(jobs.begin()), std::make_move_iterator(jobs.end()));
  }
  wake_.notify_all();
}

void TPreviewLoader::pause() {
  std::lock_guard<std::mutex> hold(lock_);
  jobs_.clear();
}

void TPreviewLoader::prefer(std::int64_t generation, int first) {
  std::lock_guard<std::mutex> hold(lock_);
  if (generation != generation_) return;
  // With first = 5, indexes 2, 5, 7, 3 become 5, 7, 2, 3.
  std::stable_sort(jobs_.begin(), jobs_.end(), [first](const TPreviewJob& a, const TPreviewJob& b) {
    const bool aLater = a.index < first, bLater = b.index < first;
    if (aLater != bLater) return bLater;
    return a.index < b.index;
  });
}

void TPreviewLoader::stop() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  // A second call finds no joinable thread and returns.
  for (std::thread& thread : threads_)
    if (thread.joinable()) thread.join();
}

std::size_t TPreviewLoader::pending() const {
  std::lock_guard<std::mutex> hold(lock_);
  return jobs_.size();
}

void TPreviewLoader::setDecoder(Decoder decoder) {
  std::lock_guard<std::mutex> hold(lock_);
  decoder_ = std::move(decoder);
}

void TPreviewLoader::run() {
  for (;;) {
    TPreviewJob job;
    std::int64_t generation = 0;
    Decoder decoder;
    {
      std::unique_lock<std::mutex> hold(lock_);
      wake_.wait(hold, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      // Job, generation and decoder are taken under one lock, so a setWork in between cannot tag
      // an old job with the new number.
      job = std::move(jobs_.front());
      jobs_.pop_front();
      generation = generation_;
      decoder = decoder_;
    }
    raster::Bitmap32 picture;
    try {
      picture = decoder(job);
    } catch (...) {
      picture = raster::Bitmap32();
    }
    // An empty folder composite is delivered empty; only files get the fallback.
    if (picture.empty() && !job.folder) picture = fallback_;
    try {
      delivery_(generation, job, std::move(picture));
    } catch (...) {
      // A receiver that failed loses this picture only.
    }
  }
}

}  // namespace zt::app
