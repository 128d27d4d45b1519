#pragma once
// The meshes of the picture layers of a show being opened, built on a helper
// thread (one kept from one opening to the next) while the reader goes on
// reading: in a show of photos they are
// most of the work of opening it, and each layer's meshes depend on that
// layer alone.
//
// While a TLayerGeometryBatch lives on a thread, LoadSlideFromXML on that
// thread hands it every plain picture layer it reads instead of building the
// layer's geometry at once. HandOver lets the helper (when a second CPU is
// usable) start on the layers added so far, and places those the helper has
// built by then; Finish builds what is left on both threads and then places
// the rest of the meshes in the geometry containers. Placing is always on
// the calling thread, in reading order. Without a helper Finish builds them
// all there. Layers of every other kind are built as they are read, as they
// are without a batch. Nested batches hand their layers to the outermost.
//
// Add reserves the layer's meshes on the reader's thread: the helper then
// only computes them. Memory the helper allocated would come from its own
// pool and be freed into it from the reader's thread, while the reader's
// own has just been freed with the show being replaced.

#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/mesh_memory.h"

namespace zt::engine {

class TLayer;
class TLayerImage;

class TLayerGeometryBatch {
 public:
  TLayerGeometryBatch();
  // Finish, with any failure swallowed (the layers it could not build stay
  // unbuilt).
  ~TLayerGeometryBatch();
  TLayerGeometryBatch(const TLayerGeometryBatch&) = delete;
  TLayerGeometryBatch& operator=(const TLayerGeometryBatch&) = delete;

  // The outermost batch of this thread; nullptr when there is none.
  static TLayerGeometryBatch* current();

  // The layer must live until Finish.
  void Add(TLayerImage& Layer);

  // Keeps the mesh buffers of a layer about to be freed (of the show being
  // replaced) for the layers Add reserves: its meshes are left empty.
  void Recycle(TLayer& Layer);

  // The layers added so far may be built on the helper from now on: until
  // Finish the caller neither reads nor writes them. The layers the helper
  // has built by now are placed, in reading order, as far as they follow the
  // last one placed.
  void HandOver();

  // Asked now and then while Finish works on this thread (it may let the
  // user interface process its events); false stops Finish.
  using TGoOn = std::function<bool()>;

  // Builds every layer added so far and places the meshes of those built.
  // A failure (std::bad_alloc) of one layer stops the building: the layers
  // not yet started stay unbuilt, the others are placed, and the failure is
  // raised again. GoOn, when given, is asked once per a few layers; when it
  // answers false the rest is abandoned (see Abandon) and Finish gives
  // false. True when everything was placed.
  bool Finish(const TGoOn& GoOn = {});

  // Stops the building where it is, for layers about to be freed unused
  // (an opening the user stopped): the helper ends with the piece it is on
  // and nothing more is placed (placing is most of the cost of a mesh); the
  // layers, built or not, are then freed as layers never built are. Never
  // throws.
  void Abandon() noexcept;

 private:
  struct TWork;

  // Sets the helper (the thread kept for building meshes) to work when a
  // second CPU is usable and it is not at work yet; false when there is none.
  bool startHelper();
  // Ends the helper's work: builds what is left on this thread too (asking
  // GoOn now and then; false stops the building) and waits for the helper
  // to leave it. False when GoOn stopped it.
  bool drain(const TGoOn& GoOn);
  // drain without a question. Never throws.
  void drainQuietly() noexcept;
  // Places the built layers that follow the last one placed.
  void placeBuiltRun();

  bool installed_ = false;
  std::vector<TLayerImage*> added_;  // not handed over yet
  TMeshMemory kept_;                 // buffers of the layers recycled
  std::unique_ptr<TWork> work_;      // shared with the helper
};

}  // namespace zt::engine
