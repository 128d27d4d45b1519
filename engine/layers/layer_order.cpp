/*
 * Changes the drawing order by rewriting renderLevel and then sorting the slide. A move swaps
 * levels with the nearest neighbour, while bringing to the front assigns a level above the others;
 * both hold the show's lock from reading the levels to the end of the sort. The background look-up
 * goes by kind alone and takes no lock.
 */
#include "engine/layers/layer_order.h"

#include <algorithm>
#include <utility>

#include "engine/layers/optional_show_lock.h"
#include "engine/layers/orv_layers.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"

namespace zt::engine {

namespace {

// Applied to the moved layer as well as to its candidates, so a frame, background or camera layer
// neither moves nor gives up its level.
bool takesPart(const TLayer& layer) { return layer.kind() != TLayerKind::Ramka && layer.renderLevel > 0; }

// The neighbour to exchange with: below (the highest level under the
// layer's) or above (the lowest over it); the first of equal candidates.
TLayer* neighbour(const TLayer& layer, const TSlide& slide, bool below) {
  TLayer* best = nullptr;
  for (int i = 0; i < slide.Count(); ++i) {
    TLayer* other = slide.GetItems(i);
    if (other == nullptr || other == &layer || !takesPart(*other)) continue;
    const int level = other->renderLevel;
    // Equal levels are skipped, since swapping them would change nothing. With levels 1, 3, 3 and
    // 5, moving the layer at 5 down skips none of the others, and the strict comparison below
    // keeps the first 3; the two layers then hold 3 and 5.
    if (below ? level >= layer.renderLevel : level <= layer.renderLevel) continue;
    if (best == nullptr || (below ? level > best->renderLevel : level < best->renderLevel)) best = other;
  }
  return best;
}

void moveLayer(TLayer* Layer, TSlide* Slide, bool below) {
  if (Layer == nullptr || Slide == nullptr) return;
  TOptionalShowLock lock(SlideShow.load());
  if (takesPart(*Layer)) {
    if (TLayer* other = neighbour(*Layer, *Slide, below)) std::swap(Layer->renderLevel, other->renderLevel);
  }
  // Runs even when no levels were exchanged, so a move at either end of the order still leaves the
  // slide sorted.
  Slide->Sort();
}

}  // namespace

void MoveLayerDown(TLayer* Layer, TSlide* Slide) { moveLayer(Layer, Slide, true); }

void MoveLayerUp(TLayer* Layer, TSlide* Slide) { moveLayer(Layer, Slide, false); }

void BringLayerToFront(TLayer* Layer, TSlide* Slide) {
  if (Layer == nullptr || Slide == nullptr) return;
  TOptionalShowLock lock(SlideShow.load());
  if (!takesPart(*Layer)) return;
  // Starting at 0 means that layers with a level of 0 or less cannot raise the result, so they
  // need no test of their own in the loop.
  int highest = 0;
  for (int i = 0; i < Slide->Count(); ++i) {
    const TLayer* other = Slide->GetItems(i);
    if (other == nullptr || other == Layer || other->kind() == TLayerKind::Ramka) continue;
    highest = std::max(highest, other->renderLevel);
  }
  if (highest <= 0) return;
  // The layer itself was left out of the search, so repeated calls don't push its level up: with
  // the others at 7 at most, it gets 8 each time.
  Layer->renderLevel = highest + 1;
  Slide->Sort();
}

TOrvLayerBackground* FindBackgroundLayer(const TSlide* Slide) {
  if (Slide == nullptr) return nullptr;
  for (int i = 0; i < Slide->Count(); ++i) {
    TLayer* layer = Slide->GetItems(i);
    if (layer != nullptr && layer->kind() == TLayerKind::OrvBackground) return static_cast<TOrvLayerBackground*>(layer);
  }
  return nullptr;
}

}  // namespace zt::engine
