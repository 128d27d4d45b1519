#pragma once
// The workers that make the photo browser's pictures: a thumbnail for each
// picture file and a composite for each sub-folder of the folder shown.
//
// The browser hands over the work of a folder as one generation (a number
// that grows with every folder change) and the items still without a
// picture; the workers take them in order, the ones on screen first (prefer),
// decode each through the decoder and deliver (generation, index, picture)
// from the worker's thread. The receiver drops deliveries of an older
// generation, so a folder never gets a picture meant for the one before.
// Nothing here waits for the receiver, and the receiver never waits for a
// decode: new work replaces the pending list at once, and stop() lets each
// worker finish the item in its hands.
//
// A decoder that throws or gives an empty picture gets the fallback picture
// for a file (the picture of an unreadable file), and the workers go on.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/raster/bitmap32.h"

namespace zt::app {

struct TPreviewJob {
  int index = -1;
  std::string path;     // the picture file, or the sub-folder with a final "/"
  bool folder = false;  // a sub-folder's composite
  // The picture a sub-folder's composite starts from.
  std::shared_ptr<const raster::Bitmap32> folderImage;
};

class TPreviewLoader {
 public:
  using Decoder = std::function<raster::Bitmap32(const TPreviewJob& job)>;
  using Delivery = std::function<void(std::int64_t generation, const TPreviewJob& job, raster::Bitmap32 picture)>;

  // workers threads (at least 1) start at once and wait for work.
  TPreviewLoader(unsigned workers, Decoder decoder, Delivery delivery, raster::Bitmap32 fallback);
  ~TPreviewLoader();
  TPreviewLoader(const TPreviewLoader&) = delete;
  TPreviewLoader& operator=(const TPreviewLoader&) = delete;

  // Replaces the pending work by jobs, in their order, for generation.
  void setWork(std::int64_t generation, std::vector<TPreviewJob> jobs);
  // Drops the pending work (a fill is under way).
  void pause();
  // Reorders the pending work of generation: the jobs from index first on,
  // in index order, then those before it.
  void prefer(std::int64_t generation, int first);
  // No more work; each worker finishes its item and ends. Idempotent.
  void stop();

  unsigned workers() const { return unsigned(threads_.size()); }
  // Jobs still waiting (not taken by a worker).
  std::size_t pending() const;
  // The decoder, replaceable while no work is pending (tests).
  void setDecoder(Decoder decoder);

 private:
  void run();

  Decoder decoder_;
  Delivery delivery_;
  raster::Bitmap32 fallback_;
  mutable std::mutex lock_;
  std::condition_variable wake_;
  std::deque<TPreviewJob> jobs_;
  std::int64_t generation_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace zt::app
