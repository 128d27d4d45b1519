#pragma once
// Small scene pieces shared by the handle and slide tests: a layer that
// records what is asked of it, and a view that maps world x and y straight
// onto window pixels with rows from the top, so that expected boxes can be
// read off the layer's values.

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/layer.h"
#include "engine/scene/projection.h"

namespace zt::engine::testing {

class RecordingLayer : public TLayer {
 public:
  // A layer whose own box is (-halfWidth, -halfHeight)..(halfWidth, halfHeight).
  explicit RecordingLayer(std::string aName = "image", float halfWidth = 100, float halfHeight = 50,
                          std::vector<std::string>* aLog = nullptr)
      : TLayer(TLayerKind::Image), log(aLog) {
    name = std::move(aName);
    aabb.clear();
    aabb.expandBy(-halfWidth, -halfHeight);
    aabb.expandBy(halfWidth, halfHeight);
  }

  std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<RecordingLayer>(); }
  void render(int aGpuNum) override { note("render", aGpuNum); }
  void renderShadow(int aGpuNum) override { note("shadow", aGpuNum); }
  bool isTransparent() override { return false; }
  bool wasLoad(double, int) override {
    ++wasLoadCalls;
    return loaded;
  }
  void resize(int aX, int aY, int aWidth, int aHeight, int aWindowWidth, int aWindowHeight) override {
    resized = {aX, aY, aWidth, aHeight, aWindowWidth, aWindowHeight};
  }
  void createGeometry(bool aFirstLoad) override { createdWith.push_back(aFirstLoad); }
  bool isCamera() const override { return camera; }

  // Sets a value of the first key frame and eases the list so that the
  // current value follows.
  void set(TKeyFrameValues id, double value) {
    mKeyFrames.GetItems(0)->KeyFrameValue[id] = value;
    settle();
  }
  double keyValue(TKeyFrameValues id) { return mKeyFrames.GetItems(0)->KeyFrameValue[id]; }
  // The play head on the first key frame.
  void settle() { update(0, 0, 5); }

  std::vector<std::string>* log;
  bool loaded = true;
  bool camera = false;
  int wasLoadCalls = 0;
  std::vector<int> resized;
  std::vector<bool> createdWith;

 private:
  void note(const char* what, int aGpuNum) {
    if (log != nullptr) log->push_back(name + ":" + what + ":" + std::to_string(aGpuNum));
  }
};

// World (x, y) at any depth in -8..8 lands on window column x and row y
// (rows from the top), in a window of the given size.
inline TViewState pixelView(int width, int height) {
  TViewState view;
  view.modelView = IdentityMatrix();
  view.projection = OrthoMatrix(0, width, height - 1, -1, -8, 8);
  view.viewport = {0, 0, width, height};
  return view;
}

}  // namespace zt::engine::testing
