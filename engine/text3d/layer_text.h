#pragma once
// The extruded 3D text of a slide. Its meshes come from the vector fonts:
// the glyphs' ready-made front faces (geom), side walls extruded from their
// contours (mGeomZ), outline lines for smooth edges (geomAlias, mGeomZAlias),
// an optional band along the contours (mGeomBorder, mGeomBorderAlias), an
// optional underline and an optional plate behind the text
// (mGeomBackground, mGeomBackgroundAlias). Four forms bend the text by
// FormValue1/FormValue2; the faces may be lit from the direction of the
// LightDirPhi/LightDirTheta angles; a soft silhouette is rendered into a
// texture and drawn as a shadow plane behind the text.
//
// Units: glyph coordinates have y up, world coordinates y down, so every
// glyph y is negated. The front face lies at depth z, the back of the
// extrusion at z + fZ (farther from the camera). Glyphs are scaled so that
// their vertical extent is fHigh * 6 / 768 world units.
//
// The CPU building (createGeometry and its helpers) needs no GL. Only when
// the GPU slots' geometry containers exist are the meshes made drawable:
// the plate placed in the containers, the rest packed into the layer's one
// drawn mesh (TTextMesh), which then is their only copy. updateGeometry (with the shadow texture) and render run on the
// render thread of their slot with its context current; everything runs
// inside the show's lock.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/gpu/aabb2.h"
#include "engine/gpu/geometry.h"
#include "engine/gpu/texture.h"
#include "engine/gpu/vectors.h"
#include "engine/scene/layer_image.h"
#include "engine/text3d/text_mesh.h"
#include "engine/text3d/vector_fonts.h"

namespace zt::engine {

inline constexpr std::string_view kLayerRoleText = "text";

enum TLayerTextAlignment : std::uint8_t {
  TLayerTextAlignmentSimple,  // left
  TLayerTextAlignmentCenter,
  TLayerTextAlignmentRight,
};

enum TLayerTextForm : std::uint8_t {
  TLayerTextFormSimple,  // straight
  TLayerTextFormSin,     // wave
  TLayerTextFormVipukl,  // bulge
  TLayerTextFormIzgib,   // bend
};

// What findVisibleSide sees.
inline constexpr int kVisibleSideFront = 0;  // the front face from the front
inline constexpr int kVisibleSideBack = 1;   // the text from behind: the face drawn at the back
inline constexpr int kVisibleSideNone = 2;   // edge-on: no face

// The line break of the text.
inline constexpr char16_t kTextLineBreak = u'\r';

using TVector2Array = std::vector<TVector2>;
using TVector3Array = std::vector<TVector3>;

class TLayerText : public TLayerImage {
 public:
  // "New Text" in the bold style of the first vector font, centred, 0.2
  // deep, 60 px high on a 768-pixel screen; ShadowContur of the selected key
  // frame 1.03.
  TLayerText();
  ~TLayerText() override;

  void Copy(const TLayer& el) override;
  std::unique_ptr<TLayer> Allocate() const override;
  void render(int aGpuNum) override;
  void renderShadow(int aGpuNum) override;
  void updateGeometry(int aGpuNum, const TAABB2& screenBox) override;
  void createGeometry(bool aFirstLoad) override;
  // The picture layer's references, and the shadow's texture is freed when
  // the last holder gives them back.
  void AddRef(int aGpuNum) override;
  void Release(int aGpuNum) override;
  // Every key frame's picture and the plate.
  std::vector<TID> pictures() const override;
  bool wasLoad(double aTime, int aGpuNum) override;
  // The picture becomes the first key frame's picture, on both slots.
  bool loadImage(const std::string& aPath, std::uint32_t aMinFilter, std::uint32_t aMagFilter,
                 std::uint32_t aWrap, std::uint32_t aBytesType) override;

  // The meshes as drawn on both slots, made where the GPU slot 0 exists
  // (empty elsewhere, where nothing is drawn). There it is the only copy of
  // the text's meshes: geom, geomAlias, mGeomZ, mGeomZAlias, mGeomBorder
  // and mGeomBorderAlias are emptied (meshesDropped) until a change of the
  // layer's values needs them again.
  const TTextMesh& drawnMesh() const { return mesh_; }
  bool meshesDropped() const { return meshesDropped_; }
  // Builds the dropped meshes again from the description, as the last
  // build left them (straight, uncoloured, with the band last applied).
  void remakeMeshes();

  // Which face the current GL matrices show (kVisibleSide...); captures the
  // viewport and matrices.
  int findVisibleSide();

  // --- building helpers (no GL) ----------------------------------------

  // Appends a glyph mesh: each vertex (p.x + s * gx, p.y - s * gy, z +
  // depth), normal (0, 0, -1); aIndices rebased by the mesh's vertex count.
  void addGeometry(TGeometry& aGeom, const TFontGeometry& aGlyph, std::span<const std::uint16_t> aIndices,
                   const TVector2& aPen, double aScale, double aDepth = 0) const;
  // The band of width aWidth (glyph units) along one contour, into
  // mGeomBorder and mGeomBorderAlias; contours of fewer than two edges get
  // none.
  void ExtendBorder(const TFontGeometry& aContour, double aWidth, double aScaleX, double aScaleY, double aMoveX,
                    double aMoveY, double aMoveZ);
  // One edge X1 -> X2 of the band and its corner at X2 towards X3, from the
  // band's running inner point L (moved on to the corner's).
  void AddCornerBorderDouble(const TVector2& X1, const TVector2& X2, const TVector2& X3, TVector2& L,
                             double aWidth, double aScaleX, double aScaleY, double aMoveX, double aMoveY,
                             double aMoveZ);
  // Side walls and their outline lines of one contour placed at aPen.
  void addSideWalls(const TFontGeometry& aContour, const TVector2& aPen, double aScale, bool aUnderline);
  // Bends aGeom from its saved base positions by the current form.
  void ChangeForm(TGeometry& aGeom, const TVector3Array& aBase) const;
  // Colours every vertex (Color, a), times max(0, -normal . fLightDir) with
  // lighting.
  void CalcLighting(TGeometry& aGeom, const TVector3& Color) const;
  // The plate from the centred text box.
  void loadBackground(const TAABB2& aBox);
  // Whether a band of this Border is drawn; none is built while it is not
  // (a band of Border 1 has no width and lies on the faces' edges).
  static bool bandDrawn(double aBorder) { return aBorder != 1; }
  // The light direction of the current angles.
  TVector3 lightDirection() const;
  // The side of the shadow texture for a viewport side: the largest power of
  // two below it, at most 512.
  static int shadowTextureSide(int aViewportSide);
  void useColor();
  void useTextureAndColor();
  void lerpTexture0AndTexture1() {}

  // --- fields -----------------------------------------------------------

  std::string fText = "New Text";  // UTF-8; a carriage return starts a new line
  std::string fFont;               // family (plain style's name) of the vector font
  float fZ = 0.2f;                 // extrusion depth in world units
  TLayerTextAlignment fAlignment = TLayerTextAlignmentCenter;
  float fShadowZ = 1.5f;  // distance of the shadow plane behind the back face
  bool fBold = true;
  bool fItalic = false;
  bool fUnderline = false;
  std::uint32_t fHigh = 60;  // text height in pixels of a 768-pixel-high screen
  double fSpacingY = 1.0;
  float fScaleX = 6, fScaleY = 6;  // the screen box's size as last seen by updateGeometry
  bool fFirstLoad = true;          // the shadow texture is not made since the last build
  double fScaleCharX = 0, fScaleCharY = 0;
  double fMoveAllX = 0, fMoveAllY = 0;  // twice the built text box's centre before centring
  int fShadowRef = 0;
  int fShadowWidth = 512, fShadowHeight = 512;
  std::unique_ptr<TTexture> fShadow;
  bool fUseShadow = false;
  bool fUseLighting = false;
  TVector3 fLightDir{0, 0, 1};
  TLayerTextForm fForm = TLayerTextFormSimple;
  bool fBackground = false;
  double fBackgroundValueX = 1.9, fBackgroundValueY = 1.9;
  TVector3 fColorBackground{1, 1, 1};
  TAABB2 fAabbText;  // the centred text box before deformation
  std::array<double, 16> mViewMatrix{}, mProjMatrix{};
  std::array<int, 4> mViewport{};
  TVector2Array MoveSymbol;  // pen position of every character (entry i - 1 for character i)
  // The style the meshes are built from: one of the process's fonts
  // (VectorFonts(), which outlives every layer), shared by every layer of
  // that face; null until the first build finds it.
  const TVectorFont* Font = nullptr;
  // The straight positions of the meshes, kept only while a form bends
  // them (empty while the text is straight: the meshes hold them then).
  TVector3Array fGeom, fGeomAlias, fGeomZ, fGeomZAlias, fGeomBorder, fGeomBorderAlias;

 protected:
  // The text's meshes are placed by the text itself, not built from ring
  // templates.
  bool remadeFromTemplates() const override { return false; }

 private:
  // The UTF-16 code units of fText.
  std::u16string textUnits() const;
  // The glyph of a character in Font; null without one.
  const TSymbol* symbolOf(char16_t c) const { return Font != nullptr ? FindSymbol(*Font, c) : nullptr; }
  // The band of every glyph contour with the current Border, from the saved
  // pen positions.
  void rebuildBorder(double aBorder);
  // Each base array with the mesh it bends.
  std::array<std::pair<TVector3Array*, TGeometry*>, 6> bentMeshes();
  void forgetBases();
  // The glyph meshes, band, outlines, side walls, plate and layout of the
  // description with a band of this Border, straight and uncoloured.
  void buildMeshes(double aBorder);
  // The meshes of the drawn parts, in TTextPart order.
  std::array<TGeometry*, kTextPartCount> textParts();
  // Empties the meshes the drawn mesh holds, and their bases.
  void dropMeshes();
  // Frees the room the meshes grew into while they were built.
  void compactMeshes();
  void applyForms();
  void colourMeshes(double a);
  void placeMeshes(bool aLoad);
  void makeShadowTexture(int aGpuNum);
  double overallAlpha() const;
  // The values last applied (or applied now) decide these.
  double lastBorder_ = 1;
  // The Border of the last full build, which centred the text, and whether
  // the band was built again since (from the saved pen positions).
  double builtBorder_ = 1;
  bool bandRebuilt_ = false;
  TTextMesh mesh_;
  bool meshesDropped_ = false;
};

}  // namespace zt::engine
