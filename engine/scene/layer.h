#pragma once
// The base of every element of a slide's 3D scene.
//
// Scene conventions shared by all layers: the camera looks from (0, 0, -10)
// towards the origin with up (0, -1, 0), so +x is right and +y is down on the
// screen and +z goes away from the camera. A layer's base depth `z` is -5; its
// own meshes are built around the origin in x and y at depth `z`. The screen
// box handed to the layers is the rectangle of world x and y that the viewport
// shows at depth -5 (min is the top-left corner).
//
// A layer owns its key frames and the CPU meshes that the picture layers
// build; the meshes are placed in the geometry containers of both GPU slots
// and addressed by one batch each. It converts between key-frame values
// (world units) and rectangles in fractions of the screen, which the
// application and the project document use to place layers.
//
// No lock: every operation runs inside the show's lock, on the UI thread
// (creation, editing, createGeometry) or on the render thread of a GPU slot
// (update, updateScreen, updateGeometry, render, wasLoad, AddRef, Release).
// The per-slot last-applied values keep the two slots' mesh copies apart.
//
// Key frames never receive a non-finite value through a layer: a write of NaN
// or infinity is dropped, and placements whose divisor is 0 leave the value
// unwritten.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/gpu/aabb2.h"
#include "engine/gpu/geometry.h"
#include "engine/gpu/geometry_batch.h"
#include "engine/animation/key_frames.h"

namespace zt::engine {

// The role names of layers (TLayer::name), stored in documents.
inline constexpr std::string_view kLayerRoleImage = "image";
inline constexpr std::string_view kLayerRoleBackground = "background";
inline constexpr std::string_view kLayerRoleCamera = "camera";
inline constexpr std::string_view kLayerRoleRamka = "ramka";

// Which class a layer object is. Set once by the most derived constructor;
// the slide, the project document and the application test kinds by it.
enum class TLayerKind : std::uint8_t {
  Image,       // TLayerImage: photos and pictures
  Background,  // TLayerBackground
  Camera,      // TLayerCamera
  Rectangle,   // TLayerRectangle
  Triangle,    // TLayerTriangle
  Ellipse,     // TLayerEllipce
  Star,        // TLayerStar
  Ramka,       // TLayerRamka: the decorative frame
  Text,        // TLayerText: extruded 3D text
  OrvBackground,
  OrvClipart,
  OrvText,
  Orv3DText,
  OrvRectangle,
  OrvTriangle,
  OrvEllipse,
  OrvStar,
  OrvShape,
};

// renderLevel values: drawn first, ordinary layers, drawn last.
inline constexpr int kRenderLevelBackground = -1;
inline constexpr int kRenderLevelNormal = 100000;
inline constexpr int kRenderLevelRamka = 200000;

inline constexpr double kLayerBaseDepth = -5.0;

class TLayer {
 public:
  virtual ~TLayer();
  TLayer(const TLayer&) = delete;
  TLayer& operator=(const TLayer&) = delete;

  TLayerKind kind() const { return kind_; }
  // True only for the camera layer, whose key frames move the whole scene
  // drawn after it.
  virtual bool isCamera() const { return false; }

  // --- virtual operations -------------------------------------------------

  // Copies the layer's settings and key frames from el: the box, z, level,
  // name, key frames, global alpha, proportion, mask and blur switches,
  // alias, shape parameters, the picture, plate and mask sizes, the stored
  // index settings, w ... ph and StyleType. The screen box, fTranslateX,
  // batches, meshes and the last-applied alphas are not copied: the copy
  // builds its own meshes.
  virtual void Copy(const TLayer& el);
  // A new default layer of the same kind.
  virtual std::unique_ptr<TLayer> Allocate() const = 0;
  // Draw the layer and its shadow on the render thread of aGpuNum.
  virtual void render(int aGpuNum) = 0;
  virtual void renderShadow(int aGpuNum) = 0;
  // Draws `geom` in immediate mode (as a triangle strip).
  virtual void renderGeometry(int aGpuNum);
  // Refreshes the meshes of one GPU slot before drawing; nothing here.
  virtual void updateGeometry(int aGpuNum, const TAABB2& screenBox);
  // Builds the meshes; nothing here.
  virtual void createGeometry(bool aFirstLoad);
  // Take and drop texture references in the manager of aGpuNum; nothing here.
  virtual void AddRef(int aGpuNum);
  virtual void Release(int aGpuNum);
  // A layer no holder takes (its slide is not about to be drawn) may free
  // what it placed in the geometry containers; remakeDroppedGeometry places
  // it again before the layer is drawn. Nothing here.
  virtual void dropUndrawnGeometry();
  virtual void remakeDroppedGeometry();
  // Whether every picture of the layer is resident on aGpuNum; false here.
  virtual bool wasLoad(double aTime, int aGpuNum);
  virtual bool isTransparent() = 0;
  // The viewport (aX, aY, aWidth, aHeight) and window size; nothing here.
  virtual void resize(int aX, int aY, int aWidth, int aHeight, int aWindowWidth, int aWindowHeight);
  // Nothing (no kind replaces it).
  virtual void deleteKeyFrame(int aNum);

  // --- ordinary operations ------------------------------------------------

  // Copies the seven batches of the picture meshes from el.
  void CopyBatches(const TLayer& el);
  // The start of every createGeometry: clears the meshes and `aabb`,
  // computes w, h, wm, hm, wb, hb (each 0 when its texture size is 0) and pw,
  // ph (0 without a picture size). With aFirstLoad also eases the values for
  // time 0 and makes every value's last-applied value on both slots equal to
  // its current value.
  void init(bool aFirstLoad);
  // aabb := the box of the vertices of mGeomBorder and geom, made symmetric
  // about 0 in x and in y.
  void CalcAABB();
  void update(double aTime, double aBeginTime, double aEndTime);

  double GetKeyFrameValue(TKeyFrameValues aId) const;
  // Writes into the selected key frame. AngleOXY is first brought towards
  // -180..180 (above 180 minus 360, then below -180 plus 360, once each). A
  // non-finite value is not written.
  void SetKeyFrameValue(TKeyFrameValues aId, double aValue);
  // Current value differs from the value last applied on that slot.
  bool IsKeyFrameValueNew(TKeyFrameValues aId, int aGpuNum) const;
  void UpdateOldValue(TKeyFrameValues aId, int aGpuNum);
  // Reading answers 0 for a slot or index outside the tables; writing does
  // nothing for those nor for a non-finite value.
  double GetKeyFrameOldValue(TKeyFrameValues aId, int aGpuNum) const;
  void SetKeyFrameOldValue(TKeyFrameValues aId, int aGpuNum, double aValue);

  void setGlobalAlpha(double aValue) { mGlobalAlpha = aValue; }

  // Applies every waiting placement (IsFoundNewPosition) of the key frames,
  // in list order: the rectangle NewPosition (fractions of the screen)
  // becomes TranslateX/Y and ScaleX/Y for the screen box; TranslateZ and
  // ScaleZ stay. A scale whose layer-box side is not positive stays as it
  // was. The slide calls it for every layer at the start of each frame.
  void updateScreen(const TAABB2& screenBox);
  // The layer's rectangle in fractions of the screen, from the selected key
  // frame or, when none is selected, from the current eased values.
  TFloatRect GetCurrentPosition(const TAABB2& screenBox);
  // The same from key frame KeyFrameIndex; all zero outside the list.
  TFloatRect GetPosition(int KeyFrameIndex, const TAABB2& screenBox);
  // Screen-relative placement of the key-frame list's LayerScale and
  // LayerTranslate from its switches.
  void updateScrean(const TAABB2& screenBox);

  // --- fields -------------------------------------------------------------

  TAABB2 mScreenAabb;  // the screen box a full-screen layer was last built for
  TAABB2 aabb;         // the layer's own box in world x, y; symmetric about 0
  double z = kLayerBaseDepth;
  int renderLevel = kRenderLevelNormal;
  std::string name;  // the role: "image", "background", "camera", "ramka", ...
  TKeyFrames mKeyFrames;
  double mGlobalAlpha = 1.0;  // overall opacity, set by the slide during transitions
  int StyleType = -1;         // part of a slide style the layer plays; -1 none
  double fTranslateX = 0;     // extra x offset added to TranslateX when placed
  bool mSaveProportion = false;

  TGeometryBatch mBorderBatch, mBorderAliasBatch, mBackgroundBatch, mBackgroundAliasBatch, mGeometryBatch,
      mGeometryBatchAlias, mShadowBatch, mShadowBatchAlias, mDirkaBatch, mDirkaShadowBatch,
      mBackgroundShadowBatch, mGeometryZBatch, mGeometryZAliasBatch;

  TGeometry geom;                   // the picture
  TGeometry geomAlias;              // 3D text only
  TGeometry mGeomBackground;        // the plate behind the picture
  TGeometry mGeomBackgroundAlias;   // 3D text only
  TGeometry mGeomDirka;             // the mask window of the picture
  TGeometry mGeomBorder;            // the border band
  TGeometry mGeomBorderAlias;       // 3D text only
  TGeometry mGeomZ;                 // 3D text only
  TGeometry mGeomZAlias;            // 3D text only
  TGeometry mGeomShadow;            // the shadow
  TGeometry mGeomDirkaShadow;       // the shadow of the mask window
  TGeometry mGeomBackgroundShadow;  // the shadow of the plate

  bool mCheckMask = false;                       // with a mask, also draw the picture outside the window
  bool blur = true;                              // soft picture edge
  std::uint32_t alias = 0;                       // stored setting: alias of replacement pictures
  double radius1 = 0, radius2 = 0, radius3 = 0;  // shape parameters; radius3 the corner radius
  int numPoints = 0;                             // outline points of shapes and of the picture outline
  std::uint32_t mWidth = 0, mHeight = 0;         // the picture's size in pixels
  std::uint32_t mWidth2 = 0, mHeight2 = 0;       // its texture's size
  std::uint32_t mBackgroundWidth = 0, mBackgroundHeight = 0, mBackgroundWidth2 = 0, mBackgroundHeight2 = 0;
  std::uint32_t mMaskWidth = 0, mMaskHeight = 0, mMaskWidth2 = 0, mMaskHeight2 = 0;
  int mOpaqueIndices = 0, mOpaqueShadowIndices = 0;  // stored settings
  std::array<double, kGpuSlotCount> mLastAlpha{};                // Alpha * mGlobalAlpha last applied per slot
  double w = 0, h = 0;                               // used part of the picture's texture
  double wm = 0, hm = 0;  // used part of the mask's texture (its edge pixels left out)
  double wb = 0, hb = 0;  // used part of the plate's texture
  double pw = 0, ph = 0;  // half extents of the picture's quad (half diagonal 1)
  TFloatRect LastPosition;

 protected:
  explicit TLayer(TLayerKind aKind);
  // For the most derived constructor of a kind built on another kind's
  // class, after its base's constructor set the base's kind.
  void setKind(TLayerKind aKind) { kind_ = aKind; }

 private:
  TLayerKind kind_;
};

}  // namespace zt::engine
