#pragma once
// The textured layer of a slide: photos, clip-art, the pictures of 2D text and
// of shapes, and (through its descendants) backgrounds, frames, shapes and 3D
// text. It draws a picture on a quad with a soft, anti-aliased edge, with an
// optional plate picture behind it, an optional mask picture that shows the
// picture only through a movable window, an optional border band in a colour
// and a soft shadow offset from the layer.
//
// All of it is seven meshes built as rings of one outline and placed in the
// geometry containers of both GPU slots (one batch serves both). Each slot
// refreshes its own copy in updateGeometry, only when a key-frame value or the
// opacity changed since that slot last applied them. Drawing is fixed-function
// OpenGL: texture unit 0 carries the picture or the plate, unit 1 the mask;
// blending and the alpha test are set by the slide.
//
// The seven meshes (c the soft-edge factor, sc ShadowContur, B Border; A is
// Alpha * mGlobalAlpha):
//   geom                   quad, rings 1/c 1/c 1, colour (mColor, AlphaImage*A), last ring clear
//   mGeomDirka             quad, rings 0 1/c,     colour (mColor, AlphaImage*A)   - the mask window
//   mGeomBackground        quad, rings 0 1/c,     colour (mColor, A)              - the plate
//   mGeomBorder            quad, rings 1/c B/c B, colour (ConturColor, A), last ring clear
//   mGeomShadow            outline, rings 0 1/sc 1, (ShadowColor, ShadowColorW*A), last ring clear
//   mGeomDirkaShadow       quad, rings 0 1/sc,    (ShadowColor, ShadowColorW*A)   - refreshed, never drawn
//   mGeomBackgroundShadow  outline, rings 0 1/sc 1, as the shadow, plate texture coordinates
// A soft-edge factor or ShadowContur below 1e-6 (0 from a document) counts as
// 1e-6, so no ring is ever infinite.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/playback_clock.h"
#include "engine/base/screen_place.h"
#include "engine/scene/layer.h"
#include "engine/scene/mesh_memory.h"
#include "engine/scene/taken_pictures.h"
#include "engine/gpu/texture_id.h"
#include "engine/gpu/vectors.h"

namespace zt::engine {

// The used parts of a picture layer's picture and plate textures (w, h, wb,
// hb) its plate's texture coordinates are made from.
using TPlateParts = std::array<double, 4>;

class TLayerImage : public TLayer {
 public:
  // No meshes yet, colour white, corner radius 0.05 with 100 outline points,
  // Alpha of the first key frame 1, no pictures, name "image", proportions
  // kept.
  TLayerImage();

  void Copy(const TLayer& el) override;
  std::unique_ptr<TLayer> Allocate() const override;
  void render(int aGpuNum) override;
  // Draws the shadow pass, unless the shadow's opacity as last placed in the
  // slot's meshes is 0 (the default): such a pass changes no pixel.
  void renderShadow(int aGpuNum) override;
  void renderGeometry(int aGpuNum) override;
  void updateGeometry(int aGpuNum, const TAABB2& screenBox) override;
  void createGeometry(bool aFirstLoad) override;
  // A reference more on each valid picture of the layer (pictures()) in the
  // texture manager of aGpuNum; Release gives back what the slot's oldest
  // such take referenced, whatever pictures the layer has by then.
  void AddRef(int aGpuNum) override;
  void Release(int aGpuNum) override;
  // Without a holder on any slot, the seven placed meshes are freed in both
  // slots' containers: the layer keeps only the picture's and the shadow's
  // ring templates (and its box), which is what loading builds them from,
  // and not even the shadow's when it is the rounded outline its values
  // make.
  // A holder's take, or drawing the layer, places them again as loading
  // does, and each slot applies its values to them anew, so the layer
  // draws what it drew before. Kept are the meshes of a layer whose mask
  // window follows its values only while they are placed (a mask on a
  // layer of another role than the picture) and of kinds that place their
  // meshes otherwise (remadeFromTemplates).
  void dropUndrawnGeometry() override;
  void remakeDroppedGeometry() override;
  bool geometryDropped() const { return geometryDropped_; }
  // The pictures a holder's reference covers: the picture, the mask and the
  // plate.
  virtual std::vector<TID> pictures() const;
  // After a change of the layer's pictures: the references its holders took
  // move onto the pictures it has now.
  void retakePictures();
  // References held on a slot (takes not yet given back).
  std::size_t heldTakes(int aGpuNum) const { return taken_.takes(aGpuNum); }
  // Each of picture, mask and plate is absent or resident in the texture
  // manager of aGpuNum; stops at the first that is not (which it requests).
  bool wasLoad(double aTime, int aGpuNum) override;
  // Alpha * mGlobalAlpha != 1, else the transparency bit of the picture's
  // texture-format key; false without a picture.
  bool isTransparent() override;
  // Stores the viewport and window size; mFirstRender := 1.
  void resize(int aX, int aY, int aWidth, int aHeight, int aWindowWidth, int aWindowHeight) override;

  // Registers the picture at aPath (a file path or a generated-picture
  // description) with the texture manager of slot 0 and, when that gives a
  // valid handle, of slot 1; keeps the handle and the picture and texture
  // sizes. True when the handle is valid.
  virtual bool loadImage(const std::string& aPath, std::uint32_t aMinFilter, std::uint32_t aMagFilter,
                         std::uint32_t aWrap, std::uint32_t aBytesType);
  virtual void setColor(const TVector3& aColor) { mColor = aColor; }
  // Pushes the model-view matrix and places the layer by its current eased
  // values: scaled about the origin, turned about its centre at depth z
  // (AngleOXY about z, then AngleOYZ about x, then AngleOXZ about y), moved
  // by the translation. afterRender pops it.
  virtual void beforeRender();
  virtual void afterRender();

  // Builds the seven meshes from a quad (4 vertices: the picture) and an
  // outline (the shadow's shape) and places them in both slots' containers:
  // in place where a batch of the same size exists, anew otherwise.
  void loading(const std::vector<TCustomVertex>& quad, const std::vector<TCustomVertex>& outline);

  // This class's createGeometry in its two steps, for a caller building many
  // layers at once. buildPictureMeshes reads and writes nothing but this
  // layer (so different layers may be built on different threads at the
  // same time); placeMeshes then puts the meshes in the geometry containers
  // and marks the layer built, on one thread.
  void buildPictureMeshes();
  void placeMeshes();
  // Gives the seven meshes the room buildPictureMeshes fills, so that
  // building them allocates nothing more: a caller building many layers on
  // a helper thread reserves them first on its own thread, whose freed
  // memory (of the show being replaced) is at hand, where the helper's
  // would be fresh memory the system has to map in. With a memory, its
  // kept buffers serve where they fit.
  void reserveMeshes(TMeshMemory* Memory = nullptr);
  // Moves the buffers of the seven meshes of a layer about to be freed into
  // the memory (its meshes are left empty).
  static void keepMeshMemory(TLayer& Layer, TMeshMemory& Memory);
  // Whether the shadow's meshes in the slot's container carry any opacity.
  bool castsShadow(int aGpuNum) const;
  // The shadow pass itself, drawn whatever its opacity.
  void renderShadowPass(int aGpuNum);
  // One pass of render (aShadow false) or renderShadow (true).
  void DoRender(bool aShadow, const TID& aId, const TGeometryBatch& aBatch, const TGeometryBatch& aBatchAlias,
                const TGeometryBatch& aBackgroundBatch, int aGpuNum);
  // Does nothing.
  void setPosAndSize(double aX, double aY, double aWidth, double aHeight);

  // The automatic soft-edge factor for the screen box: about 1.2 % of the
  // screen beyond the picture's edge, from the layer's box and scale; 1
  // without blur or with a mask.
  double edgeFactor(const TAABB2& screenBox) const;

  TID mTextureId;     // the picture, texture unit 0
  TID mBackgroundId;  // the plate drawn behind the picture
  TID mMaskId;        // the mask, texture unit 1
  TVector3 mColor{1, 1, 1};
  bool mWasCreate = false;  // meshes built and placed
  std::atomic<int> mFirstRender{0};
  TScreenPlace mScreen;  // the viewport inside the window and the window size

 protected:
  explicit TLayerImage(TLayerKind aKind);

  // The picture's quad (x0, y0), (x1, y0), (x1, y1), (x0, y1) at depth z,
  // with the picture's and the mask's texture coordinates of the corners and
  // the colour (mColor, alpha).
  std::vector<TCustomVertex> pictureQuad(double x0, double y0, double x1, double y1, float alpha) const;
  // Copies the viewport values of another picture layer.
  void copyViewport(const TLayerImage& el);
  // Whether the placed meshes are what loading builds from the two ring
  // templates (so that dropUndrawnGeometry may free them); true here.
  virtual bool remadeFromTemplates() const { return true; }

 private:
  // The meshes of loading, without placing them.
  void buildMeshes(const std::vector<TCustomVertex>& quad, const std::vector<TCustomVertex>& outline);
  // The raw edge factor C before blur and mask decide whether it applies.
  double rawEdgeFactor(const TAABB2& screenBox) const;
  // Colours of the seven meshes from the values v (current or last applied);
  // gives the shadow's opacity as its vertices carry it.
  float setMeshColors(const TKeyFrameValueArray& v);
  // The shape with the plate's texture coordinates in place of the picture's.
  std::vector<TCustomVertex> plateCoordinates(std::vector<TCustomVertex> shape,
                                              const std::vector<TCustomVertex>& quad) const;

  // Once placed in the containers, the seven meshes keep their ring
  // templates and indices but not their vertices: the containers' copies
  // hold them. updateGeometry takes a slot's copy back as the base of its
  // edits and lets it go again after: every ring it changes is computed
  // from its template, and the others hold what loading built, alike in the
  // copies of both slots.
  void releasePlacedVertices();
  // The seven meshes with their batches, in the order they are placed.
  std::array<std::pair<TGeometryBatch*, TGeometry*>, TMeshMemory::kMeshes> placingOrder();
  // The vertices of every placed mesh from the copy of the slot's container
  // (slot 0's when the slot has none); false when there is none to take.
  bool takePlacedVertices(int aGpuNum);
  bool verticesPlaced_ = false;

  // A layer no holder takes pictures for (a slide the preview and the
  // editor are not about to draw) keeps, of its placed meshes, only the
  // picture's and the shadow's ring templates and the picture's indices:
  // every other template is one of those two (the plate's with the plate's
  // texture coordinates) and indices follow from a template's size and ring
  // count, so they are remade from them before the next edit. Dropped only
  // when the remade ones are what the meshes hold, so the layer draws as
  // before when it comes back.
  void dropDerivedMeshParts();
  void remakeDerivedMeshParts();
  bool derivedMeshPartsDropped_ = false;
  TPlateParts droppedPlateParts_{};  // w, h, wb, hb when they were dropped
  bool geometryDropped_ = false;  // the placed meshes were freed (dropUndrawnGeometry)
  bool droppedWasCreate_ = false;  // mWasCreate when they were
  bool outlineDropped_ = false;    // and the shadow's template, the rounded outline
  // The rounded rectangle of numPoints points (the quad with fewer) that
  // the picture's meshes are made from.
  std::vector<TCustomVertex> roundedOutline(const std::vector<TCustomVertex>& quad) const;

  // The shadow's vertex opacity in each slot's container.
  std::array<float, kGpuSlotCount> shadowOpacity_{};

  TTakenPictures taken_;
};

}  // namespace zt::engine
