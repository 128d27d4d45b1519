#pragma once
// The meshes of the picture layers of a show being opened, built together
// once every slide is read, on two threads: in a show of photos they are
// most of the work of opening it, and each layer's meshes depend on that
// layer alone.
//
// While a TLayerGeometryBatch lives on a thread, LoadSlideFromXML on that
// thread hands it every plain picture layer it reads instead of building the
// layer's geometry at once; Finish (and the destructor, for what is left)
// builds them and then places them in the geometry containers, one thread,
// in reading order. Layers of every other kind are built as they are read,
// as they are without a batch. Nested batches hand their layers to the
// outermost.

#include <vector>

namespace zt::engine {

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

  // Builds every layer added so far and places the meshes of those built.
  // A failure (std::bad_alloc) leaves the layers not yet built unbuilt and
  // is raised again once the others are placed.
  void Finish();

 private:
  bool installed_ = false;
  std::vector<TLayerImage*> layers_;
};

}  // namespace zt::engine
