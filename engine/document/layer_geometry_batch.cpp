#include "engine/document/layer_geometry_batch.h"

#include <exception>
#include <system_error>
#include <thread>

#include "engine/base/usable_cpus.h"
#include "engine/scene/layer_image.h"

namespace zt::engine {
namespace {

// Fewer layers than this are built on the calling thread alone: a second
// thread would cost more than it saves.
constexpr std::size_t kLayersForHelper = 32;

thread_local TLayerGeometryBatch* installedBatch = nullptr;

// Builds layers[from, to) in order; gives the end of the run built and keeps
// the failure that stopped it.
std::size_t buildRange(const std::vector<TLayerImage*>& layers, std::size_t from, std::size_t to,
                       std::exception_ptr& failure) {
  std::size_t i = from;
  try {
    for (; i < to; ++i) layers[i]->buildPictureMeshes();
  } catch (...) {
    failure = std::current_exception();
  }
  return i;
}

}  // namespace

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
  if (installed_) installedBatch = nullptr;
}

TLayerGeometryBatch* TLayerGeometryBatch::current() { return installedBatch; }

void TLayerGeometryBatch::Add(TLayerImage& Layer) { layers_.push_back(&Layer); }

void TLayerGeometryBatch::Finish() {
  const std::vector<TLayerImage*> layers = std::move(layers_);
  layers_.clear();
  const std::size_t n = layers.size();

  // The helper builds the second half while this thread builds the first.
  std::size_t half = n;
  std::size_t helperEnd = n;
  std::exception_ptr helperFailure;
  std::thread helper;
  if (n >= kLayersForHelper && UsableCpuCount() > 1) {
    half = n / 2;
    try {
      helper = std::thread([&] { helperEnd = buildRange(layers, half, n, helperFailure); });
    } catch (const std::system_error&) {
      half = n;  // no thread to be had: all of it here
    }
  }
  std::exception_ptr failure;
  const std::size_t firstEnd = buildRange(layers, 0, half, failure);
  if (helper.joinable()) helper.join();

  // A failure in either half stops the building there: the layers before it
  // in each half are built and placed, as when building stops part way.
  for (std::size_t i = 0; i < firstEnd; ++i) layers[i]->placeMeshes();
  if (firstEnd == half)
    for (std::size_t i = half; i < helperEnd; ++i) layers[i]->placeMeshes();
  if (failure) std::rethrow_exception(failure);
  if (helperFailure) std::rethrow_exception(helperFailure);
}

}  // namespace zt::engine
