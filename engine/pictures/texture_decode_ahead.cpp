// The texture manager's decoding ahead of the pictures the show will ask
// for next, and the spare staging chains it reuses.
#include "engine/pictures/texture_container_group.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>

#include "engine/base/usable_cpus.h"
#include "engine/pictures/load_thread.h"
#include "engine/pictures/picture_resample.h"
#include "engine/pictures/texture_rows.h"
#include "engine/base/numeric.h"
#include "engine/base/show_lock_state.h"
#include "foundation/app_log.h"
#include "foundation/fit_rects.h"

namespace zt::engine {

using namespace texture_rows;

void TTextureContainerGroup::pruneAhead(std::uint64_t frame) {
  // The request in the slot is not asked for again while it waits: its
  // picture is kept for the loader.
  const bool requested = mImageState.load(std::memory_order_acquire) == kStagingRequested;
  const TID staged = StagedId();
  std::erase_if(ahead_, [&](const AheadEntry& e) {
    return !e.inFlight && !(requested && e.id == staged) && e.askedFrame + kAheadKeepFrames < frame;
  });
}

void TTextureContainerGroup::noteWanted(const TID& aId) {
  const std::uint64_t frame = frameCount_.load(std::memory_order_relaxed);
  {
    std::lock_guard lock(aheadLock_);
    for (AheadEntry& e : ahead_) {
      if (e.id == aId) {
        e.askedFrame = frame;
        return;
      }
    }
    pruneAhead(frame);
    if (ahead_.size() >= kMaxNotedAhead) return;
    AheadEntry entry;
    entry.id = aId;
    entry.askedFrame = frame;
    ahead_.push_back(std::move(entry));
  }
  WakeLoaderThreads();
}

bool TTextureContainerGroup::decodeAhead(std::size_t maxAhead) {
  // As many chains as can be out at once (decoded ahead, staged, uploaded)
  // are kept for the workers.
  spareChainsWanted_.store(maxAhead + 2, std::memory_order_relaxed);
  TID id;
  std::uint64_t epoch = 0;
  {
    std::lock_guard lock(aheadLock_);
    pruneAhead(frameCount_.load(std::memory_order_relaxed));
    std::size_t busy = 0;
    AheadEntry* next = nullptr;
    for (AheadEntry& e : ahead_) {
      if (e.generated) continue;
      if (e.inFlight || e.decoded) {
        ++busy;
      } else if (next == nullptr) {
        next = &e;
      }
    }
    if (next == nullptr || busy >= maxAhead) return false;
    next->inFlight = true;
    id = next->id;
    epoch = aheadEpoch_;
  }
  std::string path = mPathContainer.getPath(id);
  const bool generated = IsGeneratedPictureString(path);
  // Laid out in its texture with the mip chain here, beside the other
  // workers, so that staging it is a swap of buffers: a picture file's rows
  // are fitted straight into their place while it is decoded.
  const std::uint32_t keyWidth = getWidth(id.group), keyHeight = getHeight(id.group);
  const std::uint32_t colors = getColorNum(id.group);
  const bool keyed = keyWidth != kNoCode && keyHeight != kNoCode && colors >= 1 && colors <= 4;
  TImage laidOut;
  std::optional<TPictureRowTarget> rows;
  std::unique_ptr<TPictureBitmap> picture;
  if (!generated && !path.empty()) {
    if (keyed) {
      laidOut.mWidth = keyWidth;
      laidOut.mHeight = keyHeight;
      laidOut.mColorNum = colors;
      laidOut.mBytes = takeSpareChain(laidOut.chainBytes());
      rows = streamedRowsInto(laidOut.mBytes, colors, keyWidth, keyHeight, 0, 0);
    }
    try {
      picture = LoadRequestedBitmap(id, path, true, rows ? &*rows : nullptr);
    } catch (const std::exception& e) {
      AppLog().LogE(e);
      picture.reset();
    }
  }
  imaging::UninitialisedBytes chain;
  if (picture && picture->width() > 0 && picture->height() > 0 && colorsOfBits(picture->bits) > 0 && keyed &&
      std::uint32_t(picture->width()) <= keyWidth && std::uint32_t(picture->height()) <= keyHeight) {
    copyRows(*picture, colors, keyWidth, keyHeight, laidOut.mBytes);
    laidOut.fastCalcLods();
    chain = std::move(laidOut.mBytes);
  } else if (!laidOut.mBytes.empty()) {
    keepSpareChain(std::move(laidOut.mBytes));
  }
  {
    std::lock_guard lock(aheadLock_);
    const auto it = std::find_if(ahead_.begin(), ahead_.end(), [&](const AheadEntry& e) { return e.id == id; });
    if (it == ahead_.end() || epoch != aheadEpoch_) return true;  // forgotten meanwhile
    it->inFlight = false;
    if (path.empty()) {
      ahead_.erase(it);
    } else {
      it->generated = generated;
      it->decoded = !generated;
      it->path = std::move(path);
      it->picture = std::move(picture);
      it->chain = std::move(chain);
    }
  }
  WakeLoaderThreads();
  return !generated;
}

bool TTextureContainerGroup::takeDecodedAhead(const TID& aId, const std::string& path,
                                              std::unique_ptr<TPictureBitmap>& picture,
                                              imaging::UninitialisedBytes& chain, bool& inFlight) {
  inFlight = false;
  std::lock_guard lock(aheadLock_);
  const auto it = std::find_if(ahead_.begin(), ahead_.end(), [&](const AheadEntry& e) { return e.id == aId; });
  if (it == ahead_.end()) return false;
  if (it->inFlight) {
    inFlight = true;
    return false;
  }
  // A handle registered anew for another string since is decoded again.
  const bool usable = it->decoded && it->path == path;
  if (usable) {
    picture = std::move(it->picture);
    chain = std::move(it->chain);
  }
  ahead_.erase(it);
  return usable;
}

std::size_t TTextureContainerGroup::DecodedAheadCount() const {
  std::lock_guard lock(aheadLock_);
  return std::size_t(std::count_if(ahead_.begin(), ahead_.end(),
                                   [](const AheadEntry& e) { return e.inFlight || e.decoded; }));
}

void TTextureContainerGroup::forgetAhead() {
  std::lock_guard lock(aheadLock_);
  ahead_.clear();
  ++aheadEpoch_;
}

imaging::UninitialisedBytes TTextureContainerGroup::takeSpareChain(std::size_t bytes) {
  imaging::UninitialisedBytes chain;
  {
    std::lock_guard lock(spareLock_);
    // The smallest spare that holds the chain without growing.
    auto best = spareChains_.end();
    for (auto it = spareChains_.begin(); it != spareChains_.end(); ++it) {
      if (it->capacity() >= bytes && (best == spareChains_.end() || it->capacity() < best->capacity())) best = it;
    }
    if (best != spareChains_.end()) {
      chain = std::move(*best);
      spareChains_.erase(best);
    }
  }
  // Every byte of the chain is written by the layout: neither a spare's old
  // contents nor the bytes it grows by are cleared first.
  chain.resize(bytes);
  return chain;
}

void TTextureContainerGroup::keepSpareChain(imaging::UninitialisedBytes&& chain) {
  if (chain.capacity() > kMaxSpareChainBytes) return;
  std::lock_guard lock(spareLock_);
  const std::size_t wanted = std::max(kMinSpareChains, spareChainsWanted_.load(std::memory_order_relaxed));
  std::size_t held = 0;
  for (const auto& spare : spareChains_) held += spare.capacity();
  if (spareChains_.size() >= wanted || held + chain.capacity() > kMaxSpareBytes) {
    // The smallest one makes room for a larger one.
    auto smallest = std::min_element(spareChains_.begin(), spareChains_.end(), [](const auto& a, const auto& b) {
      return a.capacity() < b.capacity();
    });
    if (smallest == spareChains_.end() || smallest->capacity() >= chain.capacity() ||
        held - smallest->capacity() + chain.capacity() > kMaxSpareBytes)
      return;
    *smallest = std::move(chain);
    return;
  }
  spareChains_.push_back(std::move(chain));
}

std::size_t TTextureContainerGroup::SpareChainCount() {
  std::lock_guard lock(spareLock_);
  return spareChains_.size();
}

void TTextureContainerGroup::dropSpareChains() {
  std::vector<imaging::UninitialisedBytes> dropped;
  {
    std::lock_guard lock(spareLock_);
    dropped.swap(spareChains_);
  }
}

}  // namespace zt::engine
