/*
 * Lays out a text glyph by glyph, builds its extruded meshes on the CPU and hands them over for
 * drawing. createGeometry runs the full path: straight meshes centred on the origin, then bending,
 * colouring and placing. Once placed, the CPU meshes are emptied, so a later change of values
 * first rebuilds them from the text, font and border. updateGeometry compares the key frame values
 * and the screen box with those last applied, and picks a full build, a recolouring or only a new
 * shadow. Pen positions and the centring offset outlive the meshes, so the band can be rebuilt
 * alone.
 */
#include "engine/text3d/layer_text.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/text3d/slot_resources.h"
#include "foundation/utf16.h"

namespace zt::engine {

namespace {

using text3d::container;
using text3d::textures;

// Texts whose glyphs are lower than this (glyph units) count as flat: there
// is no height to scale them by.
constexpr double kMinGlyphHeight = 1e-3;

// The extent of a font's glyph faces over the characters of a text.
struct GlyphExtent {
  // The limits start crossed over, so a text without glyph vertices has an extent of -20000 and
  // counts as flat.
  double minY = 10000, maxY = -10000;
  // The negated comparison also makes a NaN extent flat, which a plain "less than" would let
  // through.
  bool flat() const { return !(maxY - minY >= kMinGlyphHeight); }
};

}  // namespace

TLayerText::TLayerText() : TLayerImage(TLayerKind::Text) {
  renderLevel = kRenderLevelNormal;
  name = kLayerRoleText;
  if (const std::string& font = DefaultVectorFontName(); !font.empty()) fFont = font;
  if (TKeyFrame* selected = mKeyFrames.GetCurrent()) selected->KeyFrameValue[KeyFrameValueShadowContur] = 1.03;
  fShadow = std::make_unique<TTexture>();
}

TLayerText::~TLayerText() = default;

std::unique_ptr<TLayer> TLayerText::Allocate() const { return std::make_unique<TLayerText>(); }

void TLayerText::Copy(const TLayer& el) {
  TLayerImage::Copy(el);
  // A source of another layer kind gives only what the base class copies; the text fields then
  // keep their values.
  const auto* t = dynamic_cast<const TLayerText*>(&el);
  if (t == nullptr || t == this) return;
  fText = t->fText;
  fFont = t->fFont;
  fZ = t->fZ;
  fAlignment = t->fAlignment;
  fShadowZ = t->fShadowZ;
  fBold = t->fBold;
  fItalic = t->fItalic;
  fUnderline = t->fUnderline;
  fHigh = t->fHigh;
  fSpacingY = t->fSpacingY;
  fScaleX = t->fScaleX;
  fScaleY = t->fScaleY;
  fFirstLoad = t->fFirstLoad;
  fScaleCharX = t->fScaleCharX;
  fScaleCharY = t->fScaleCharY;
  fMoveAllX = t->fMoveAllX;
  fMoveAllY = t->fMoveAllY;
  fShadowRef = t->fShadowRef;
  fShadowWidth = t->fShadowWidth;
  fShadowHeight = t->fShadowHeight;
  fUseShadow = t->fUseShadow;
  fUseLighting = t->fUseLighting;
  fLightDir = t->fLightDir;
  fForm = t->fForm;
  fBackground = t->fBackground;
  fBackgroundValueX = t->fBackgroundValueX;
  fBackgroundValueY = t->fBackgroundValueY;
  fColorBackground = t->fColorBackground;
  MoveSymbol = t->MoveSymbol;
  fGeom = t->fGeom;
  fGeomAlias = t->fGeomAlias;
  fGeomZ = t->fGeomZ;
  fGeomZAlias = t->fGeomZAlias;
  fGeomBorder = t->fGeomBorder;
  fGeomBorderAlias = t->fGeomBorderAlias;
}

// Slot 0 decides the result: its id and sizes are the ones kept, and slot 1 loads the same path
// only after slot 0 succeeded. The id goes into the first key frame even when it is invalid, so a
// failed load also replaces the former picture.
bool TLayerText::loadImage(const std::string& aPath, std::uint32_t aMinFilter, std::uint32_t aMagFilter,
                           std::uint32_t aWrap, std::uint32_t aBytesType) {
  TTextureContainerGroup* slot0 = textures(0);
  if (slot0 == nullptr) return false;
  std::uint32_t width = mWidth, height = mHeight, width2 = mWidth2, height2 = mHeight2;
  const TID id = slot0->loadTexture(aPath, aMinFilter, aMagFilter, aWrap, aBytesType, false, 0, 0, width, height,
                                    width2, height2);
  mWidth = width;
  mHeight = height;
  mWidth2 = width2;
  mHeight2 = height2;
  if (TKeyFrame* first = mKeyFrames.GetItems(0)) first->KeyFrameImage = id;
  if (IsValidID(id)) {
    if (TTextureContainerGroup* slot1 = textures(1)) {
      slot1->loadTexture(aPath, aMinFilter, aMagFilter, aWrap, aBytesType, false, 0, 0, width, height, width2,
                         height2);
    }
  }
  retakePictures();
  return IsValidID(id);
}

void TLayerText::AddRef(int aGpuNum) {
  ++fShadowRef;
  TLayerImage::AddRef(aGpuNum);
}

void TLayerText::Release(int aGpuNum) {
  --fShadowRef;
  // Only the last holder frees the shadow texture; the validity test skips one that was not made
  // or is already gone.
  if (fShadowRef <= 0 && fShadow && fShadow->isValid()) fShadow->deallocate();
  TLayerImage::Release(aGpuNum);
}

std::vector<TID> TLayerText::pictures() const {
  std::vector<TID> ids;
  for (int i = 0; i < mKeyFrames.Count(); ++i) ids.push_back(mKeyFrames.GetItems(i)->KeyFrameImage);
  ids.push_back(mBackgroundId);
  return ids;
}

bool TLayerText::wasLoad(double aTime, int aGpuNum) {
  // The base class's answer is not used; the result rests on the picture checks below. Key frames
  // without a valid picture are passed over, and the first picture that fails to load ends the
  // check.
  TLayerImage::wasLoad(aTime, aGpuNum);
  TTextureContainerGroup* manager = textures(aGpuNum);
  if (manager == nullptr) return false;
  for (int i = 0; i < mKeyFrames.Count(); ++i) {
    const TID& id = mKeyFrames.GetItems(i)->KeyFrameImage;
    if (IsValidID(id) && !manager->load(id, aGpuNum)) return false;
  }
  return IsValidID(mBackgroundId) ? manager->load(mBackgroundId, aGpuNum) : true;
}

// Layout works per UTF-16 code unit, so a character outside the basic plane counts as two entries,
// each looked up as a glyph on its own.
std::u16string TLayerText::textUnits() const { return utf8ToUtf16(fText); }

double TLayerText::overallAlpha() const {
  return GetKeyFrameValue(KeyFrameValueAlpha) * GetKeyFrameValue(KeyFrameValueAlphaImage) * mGlobalAlpha;
}

void TLayerText::createGeometry(bool aFirstLoad) {
  init(aFirstLoad);
  // Makes the next updateGeometry render the shadow again, since the silhouette of the old meshes
  // no longer fits.
  fFirstLoad = true;
  if (aFirstLoad) {
    mColor = TVector3{float(GetKeyFrameValue(KeyFrameValueColorX)), float(GetKeyFrameValue(KeyFrameValueColorY)),
                      float(GetKeyFrameValue(KeyFrameValueColorZ))};
  }
  const double border = GetKeyFrameValue(KeyFrameValueBorder);
  buildMeshes(border);
  // Kept for remakeMeshes, which must repeat this build with the same border to get the same
  // centring.
  builtBorder_ = border;
  bandRebuilt_ = false;
  const double a = overallAlpha();
  applyForms();
  fLightDir = lightDirection();
  colourMeshes(a);
  // The new meshes carry this alpha for both slots, so neither slot takes it for a change on its
  // next update.
  mLastAlpha.fill(a);
  compactMeshes();
  // Comes last because it may empty the glyph meshes; bending, colouring and trimming need them
  // filled.
  placeMeshes(true);
  mWasCreate = true;
}

void TLayerText::buildMeshes(double border) {
  // When the lookup finds no font, the one from the previous build stays in use; if there was none
  // either, symbolOf returns null for each character and the text builds empty.
  if (const TVectorFont* font = FindVectorFont(VectorFonts(), fFont, fBold, fItalic)) Font = font;
  const std::u16string units = textUnits();
  const double a = overallAlpha();

  GlyphExtent extent;
  for (char16_t c : units) {
    if (c == kTextLineBreak) continue;
    if (const TSymbol* sym = symbolOf(c)) {
      for (const TVector2& v : sym->Triangles.Vertices) {
        extent.minY = std::min(extent.minY, double(v.y));
        extent.maxY = std::max(extent.maxY, double(v.y));
      }
    }
  }
  // One entry more than there are characters: entry i - 1 is where character i starts, and the
  // last entry is the pen after the final character.
  MoveSymbol.assign(units.size() + 1, TVector2{});
  // A text without glyphs (or of flat ones only) has no height to scale by:
  // it builds empty meshes and no plate.
  const double s = extent.flat() ? 0.0 : fHigh * 6.0 / (768.0 * (extent.maxY - extent.minY));
  fScaleCharX = fScaleCharY = s;

  // Line layout.
  if (s > 0) {
    // Shifts one finished line, its end entry included, within the box width fScaleX. For a box of
    // 6 and a line of 4, right alignment moves it by 2 and centring by 1; a line wider than the
    // box gets a negative shift and sticks out on the left.
    const auto align = [&](std::size_t first, std::size_t last, double width) {
      double shift = 0;
      if (fAlignment == TLayerTextAlignmentRight) shift = fScaleX - width;
      if (fAlignment == TLayerTextAlignmentCenter) shift = (fScaleX - width) / 2;
      for (std::size_t k = first; k <= last; ++k) MoveSymbol[k].x = float(MoveSymbol[k].x + shift);
    };
    double x = 0, y = 0;
    std::size_t lineFirst = 0;
    for (std::size_t i = 1; i <= units.size(); ++i) {
      const char16_t c = units[i - 1];
      if (c == kTextLineBreak) {
        // The line must be aligned before x is reset, as x is its width. Entry i then becomes the
        // start of the next line, which belongs to that line's own alignment.
        align(lineFirst, i - 1, x);
        x = 0;
        y += (extent.maxY - extent.minY) * s * fSpacingY;
        lineFirst = i;
      } else if (const TSymbol* sym = symbolOf(c)) {
        // A character without a glyph does not move the pen, so its neighbours close up.
        x += sym->Metrics.gmCellIncX * s;
      }
      MoveSymbol[i] = TVector2{float(x), float(y)};
    }
    // The last line has no break after it to trigger its alignment.
    align(lineFirst, units.size(), x);
  }

  // Faces, underline, band, outline and side walls per character.
  lastBorder_ = border;
  if (s > 0) {
    for (std::size_t i = 1; i <= units.size(); ++i) {
      const char16_t c = units[i - 1];
      if (c == kTextLineBreak) continue;
      const TSymbol* sym = symbolOf(c);
      if (sym == nullptr) continue;
      const TVector2 p = MoveSymbol[i - 1];
      const auto& tri = sym->Triangles.Indices;
      // Only whole triangles are taken: of 10 indices the first 9 are used.
      addGeometry(geom, sym->Triangles, std::span(tri).first(tri.size() / 3 * 3), p, s);
      const double advance = sym->Metrics.gmCellIncX;
      if (fUnderline) {
        TCustomVertex v[4];
        // The bar lies 5 to 7 glyph units below the baseline and is as wide as the character's
        // advance, so the bars of neighbouring characters join into one line.
        const double xs[4] = {p.x, p.x + s * advance, p.x + s * advance, p.x};
        const double ys[4] = {p.y + 7 * s, p.y + 7 * s, p.y + 5 * s, p.y + 5 * s};
        for (int k = 0; k < 4; ++k) {
          v[k].position = TVector3{float(xs[k]), float(ys[k]), float(z)};
          v[k].normal = TVector3{0, 0, -1};
        }
        geom.add(v[0], v[1], v[2], v[3]);
      }
      std::vector<const TFontGeometry*> contours;
      for (const TFontGeometry& g : sym->PlusPolygons) contours.push_back(&g);
      for (const TFontGeometry& g : sym->MinusPolygons) contours.push_back(&g);
      if (bandDrawn(border)) {
        // The border is a factor around 1 and the width is what exceeds it: 1.5 gives a band of
        // 0.5 glyph units.
        for (const TFontGeometry* g : contours) ExtendBorder(*g, border - 1, s, s, p.x, p.y, 0);
      }
      TFontGeometry underline;
      if (fUnderline) {
        // The same bar as the quad above, in glyph coordinates with y up. Taken in pairs, the
        // indices outline only its bottom and top edges; lines at the short ends would show as
        // seams between characters. It joins the contours after the band loop, so the underline
        // gets no band.
        underline.Vertices = {{0, -7}, {float(advance), -7}, {float(advance), -5}, {0, -5}};
        underline.Indices = {0, 1, 2, 3};
        contours.push_back(&underline);
      }
      for (const TFontGeometry* g : contours) {
        // Outline indices are read in pairs, so an odd last one is dropped.
        addGeometry(geomAlias, *g, std::span(g->Indices).first(g->Indices.size() / 2 * 2), p, s);
        addSideWalls(*g, p, s, g == &underline);
      }
    }
  }

  // Box and centring.
  aabb.clear();
  // Faces and band alone decide the box; walls and outlines are left out.
  for (const TGeometry* mesh : {&mGeomBorder, &geom}) {
    for (const TCustomVertex& v : mesh->vertices) aabb.expandBy(v.position);
  }
  const bool empty = geom.vertices.empty() && mGeomBorder.vertices.empty();
  // cx and cy are sums of both limits, that is, twice the centre. A box from 1 to 3 in a width of
  // 6 gives cx 4 and fTranslateX (4 - 6) / 2 = -1, the way from the middle of the screen box to
  // the text. An empty text uses fScaleX so that this offset is 0.
  const double cx = empty ? fScaleX : double(aabb.min.x) + aabb.max.x;
  const double cy = empty ? 0.0 : double(aabb.min.y) + aabb.max.y;
  fTranslateX = (cx - fScaleX) / 2;
  fMoveAllX = cx;
  fMoveAllY = cy;
  TAABB2 centred;
  if (!empty) {
    centred.expandBy(float(aabb.min.x - cx / 2), float(aabb.min.y - cy / 2));
    centred.expandBy(float(aabb.max.x - cx / 2), float(aabb.max.y - cy / 2));
    loadBackground(centred);
  }

  const float dx = float(-cx / 2), dy = float(-cy / 2);
  // All six meshes move by the same amount, or walls, outlines and band would part from the faces.
  for (TGeometry* mesh : {&geom, &geomAlias, &mGeomZ, &mGeomZAlias, &mGeomBorder, &mGeomBorderAlias}) {
    for (TCustomVertex& v : mesh->vertices) {
      v.position.x += dx;
      v.position.y += dy;
    }
  }
  for (TGeometry* mesh : {&mGeomBorder, &mGeomBorderAlias}) {
    for (TCustomVertex& v : mesh->vertices) v.position.z = float(z);
  }
  const double bw = double(centred.max.x) - centred.min.x, bh = double(centred.max.y) - centred.min.y;
  for (TGeometry* mesh : {&geom, &geomAlias}) {
    for (TCustomVertex& v : mesh->vertices) {
      // Texture coordinates run from 0 at the left and top of the centred box to w and h at its
      // far sides; a box without width or height gets 0 instead of a division by zero. They are
      // set before any bending, so a picture bends along with the text.
      const float u = bw > 0 ? float((v.position.x - centred.min.x) * w / bw) : 0.0f;
      const float t = bh > 0 ? float((v.position.y - centred.min.y) * h / bh) : 0.0f;
      v.texCoord = v.texCoord2 = TVector2{u, t};
    }
  }
  for (TGeometry* mesh : {&geom, &geomAlias, &mGeomZAlias, &mGeomBorder, &mGeomBorderAlias}) {
    for (TCustomVertex& v : mesh->vertices) v.color.w = float(a);
  }
  // The meshes are built straight: any bent positions of the last build
  // are stale.
  forgetBases();
  aabb.clear();
  for (const TGeometry* mesh : {&mGeomBorder, &geom}) {
    for (const TCustomVertex& v : mesh->vertices) aabb.expandBy(v.position);
  }
  // Stays the box of the straight text, while applyForms later recomputes aabb from the bent
  // positions.
  fAabbText = aabb;
}

// Repeats the last full build with its own border, because the band is part of the box that
// centres the text. If the band was changed afterwards, from 1.03 to 1.5 say, the build runs with
// 1.03 and the 1.5 band then replaces the first. The applied border is saved beforehand since
// buildMeshes overwrites lastBorder_.
void TLayerText::remakeMeshes() {
  if (!meshesDropped_) return;
  const double applied = lastBorder_;
  buildMeshes(builtBorder_);
  if (bandRebuilt_) rebuildBorder(applied);
  meshesDropped_ = false;
}

std::array<TGeometry*, kTextPartCount> TLayerText::textParts() {
  return {&geom, &geomAlias, &mGeomZ, &mGeomZAlias, &mGeomBorder, &mGeomBorderAlias};
}

void TLayerText::dropMeshes() {
  for (TGeometry* mesh : textParts()) {
    // Swapping with an empty vector gives the memory back, which clear alone would not do.
    std::vector<TCustomVertex>().swap(mesh->vertices);
    std::vector<std::int32_t>().swap(mesh->indices);
  }
  forgetBases();
  meshesDropped_ = true;
}

std::array<std::pair<TVector3Array*, TGeometry*>, 6> TLayerText::bentMeshes() {
  return {{{&fGeom, &geom},
           {&fGeomAlias, &geomAlias},
           {&fGeomZ, &mGeomZ},
           {&fGeomZAlias, &mGeomZAlias},
           {&fGeomBorder, &mGeomBorder},
           {&fGeomBorderAlias, &mGeomBorderAlias}}};
}

void TLayerText::forgetBases() {
  for (const auto& [base, mesh] : bentMeshes()) TVector3Array().swap(*base);
}

void TLayerText::compactMeshes() {
  for (TGeometry* mesh : {&geom, &geomAlias, &mGeomZ, &mGeomZAlias, &mGeomBorder, &mGeomBorderAlias,
                          &mGeomBackground, &mGeomBackgroundAlias}) {
    mesh->vertices.shrink_to_fit();
    mesh->indices.shrink_to_fit();
  }
  MoveSymbol.shrink_to_fit();
}

void TLayerText::applyForms() {
  // A mesh keeps its straight positions apart only while it is bent: an
  // empty base means the mesh's own positions are the straight ones.
  const bool straight = fForm == TLayerTextFormSimple;
  for (const auto& [base, mesh] : bentMeshes()) {
    if (straight) {
      if (base->empty()) continue;
      // Returning to the straight form: the saved positions go back into the mesh before the base
      // is freed.
      ChangeForm(*mesh, *base);
      TVector3Array().swap(*base);
      continue;
    }
    // Positions are saved only while the base is empty. Saving them again from a bent mesh would
    // bend the text twice at the next change.
    if (base->empty() && !mesh->vertices.empty()) {
      base->reserve(mesh->vertices.size());
      for (const TCustomVertex& v : mesh->vertices) base->push_back(v.position);
    }
    ChangeForm(*mesh, *base);
  }
  aabb.clear();
  for (const TGeometry* mesh : {&mGeomBorder, &geom}) {
    for (const TCustomVertex& v : mesh->vertices) aabb.expandBy(v.position);
  }
}

void TLayerText::colourMeshes(double a) {
  const auto value = [&](TKeyFrameValues id) { return float(GetKeyFrameValue(id)); };
  const TVector3 side{value(KeyFrameValueColorZX), value(KeyFrameValueColorZY), value(KeyFrameValueColorZZ)};
  const TVector3 band{value(KeyFrameValueConturColorX), value(KeyFrameValueConturColorY),
                      value(KeyFrameValueConturColorZ)};
  (void)a;
  CalcLighting(geom, mColor);
  CalcLighting(geomAlias, mColor);
  CalcLighting(mGeomZ, side);
  CalcLighting(mGeomZAlias, side);
  CalcLighting(mGeomBorder, band);
  CalcLighting(mGeomBorderAlias, band);
}

// Only the plate goes into the geometry containers; the six text meshes are packed into mesh_. The
// mesh's vertices and indices must be final here, as the text meshes are dropped at the end.
void TLayerText::placeMeshes(bool aLoad) {
  const struct {
    TGeometryBatch* batch;
    const TGeometry* mesh;
    GLenum type;
  } meshes[] = {
      {&mBackgroundBatch, &mGeomBackground, GL_TRIANGLE_STRIP},
      {&mBackgroundAliasBatch, &mGeomBackgroundAlias, GL_LINES},
  };
  TGeometryContainer* slot0 = container(0);
  TGeometryContainer* slot1 = container(1);
  for (const auto& m : meshes) {
    if (!aLoad) {
      // Without aLoad, a plate that already has a batch is refreshed and no new one is made.
      if (IsValidBatch(*m.batch)) TGeometryContainer::UpdateBoth(slot0, slot1, *m.batch, *m.mesh);
      continue;
    }
    if (slot0 == nullptr) continue;
    // With nothing to draw, the batch is reset so that it no longer counts as valid.
    if (m.mesh->indices.empty()) {
      InitBatch(*m.batch);
      continue;
    }
    // Validity is tested first, so the container is asked only about the size of a batch it has.
    // Equal byte sizes allow writing in place; otherwise the mesh is loaded anew.
    const bool sameSize = IsValidBatch(*m.batch) &&
                          std::size_t(slot0->SizeOfIndices(*m.batch)) == m.mesh->sizeOfIndices() &&
                          std::size_t(slot0->SizeOfVertices(*m.batch)) == m.mesh->sizeOfVertices();
    if (sameSize) {
      TGeometryContainer::UpdateBoth(slot0, slot1, *m.batch, *m.mesh);
    } else {
      *m.batch = slot0->Load(*m.mesh, m.type, GL_DYNAMIC_DRAW);
      // The batch kept is the one slot 0 returned; the result of slot 1 is not used.
      if (slot1 != nullptr) slot1->Load(*m.mesh, m.type, GL_DYNAMIC_DRAW);
    }
  }
  // Where the text is drawn, the drawn mesh is its only copy: the meshes
  // are built again from the description when a change needs them.
  if (slot0 == nullptr) {
    mesh_.clear();
    return;
  }
  std::array<const TGeometry*, kTextPartCount> parts{};
  std::ranges::copy(textParts(), parts.begin());
  // The drawn mesh must take the parts over before dropMeshes empties them.
  mesh_.assign(parts);
  dropMeshes();
}

// Replaces only the band and leaves faces and walls alone. For a border of 1 the loop does not
// run, so the band ends up empty.
void TLayerText::rebuildBorder(double aBorder) {
  mGeomBorder.clear();
  mGeomBorderAlias.clear();
  const std::u16string units = textUnits();
  // The bound on MoveSymbol guards against a text that has grown since the last build: characters
  // without a saved pen position get no band.
  for (std::size_t i = 1; bandDrawn(aBorder) && i <= units.size() && i < MoveSymbol.size(); ++i) {
    const char16_t c = units[i - 1];
    if (c == kTextLineBreak) continue;
    const TSymbol* sym = symbolOf(c);
    if (sym == nullptr) continue;
    // Pen positions are stored uncentred, so the offset buildMeshes applied to the vertices is
    // subtracted here too; otherwise the band would sit beside the faces.
    const double mx = MoveSymbol[i - 1].x - fMoveAllX / 2, my = MoveSymbol[i - 1].y - fMoveAllY / 2;
    for (const auto* list : {&sym->PlusPolygons, &sym->MinusPolygons}) {
      for (const TFontGeometry& g : *list) ExtendBorder(g, aBorder - 1, fScaleCharX, fScaleCharY, mx, my, 0);
    }
  }
  // The new band is straight: applyForms bends it from its own positions.
  TVector3Array().swap(fGeomBorder);
  TVector3Array().swap(fGeomBorderAlias);
  lastBorder_ = aBorder;
  bandRebuilt_ = true;
}

void TLayerText::updateGeometry(int aGpuNum, const TAABB2& screenBox) {
  // The slot test also protects the index into mLastAlpha below.
  if (!mWasCreate || !IsGpuSlot(aGpuNum)) return;
  const auto slot = std::size_t(aGpuNum);
  const double sw = double(screenBox.max.x) - screenBox.min.x;
  const double sh = double(screenBox.max.y) - screenBox.min.y;
  bool transformChanged = false;
  for (int i = 0; i <= KeyFrameValueScaleZ; ++i) {
    if (IsKeyFrameValueNew(TKeyFrameValues(i), aGpuNum)) transformChanged = true;
  }
  // Moving, turning or scaling needs no new meshes: the values are only recorded as seen, before
  // the next loop, which starts at KeyFrameValueScaleZ itself, looks for changes.
  if (transformChanged) {
    for (int i = 0; i <= KeyFrameValueScaleZ; ++i) UpdateOldValue(TKeyFrameValues(i), aGpuNum);
  }
  bool valuesChanged = false;
  for (std::size_t i = KeyFrameValueScaleZ; i < kKeyFrameValueCount; ++i) {
    if (IsKeyFrameValueNew(TKeyFrameValues(i), aGpuNum)) valuesChanged = true;
  }
  const double a = overallAlpha();
  // Compared apart from the key frame values because mGlobalAlpha is a factor of it and can change
  // on its own.
  if (a != mLastAlpha[slot]) {
    mLastAlpha[slot] = a;
    valuesChanged = true;
  }
  // Has to be found out before the branch below records all values as seen, or a changed light
  // angle or shadow colour would go unnoticed.
  bool shadowChanged = false;
  for (TKeyFrameValues id : {KeyFrameValueLightDirPhi, KeyFrameValueLightDirTheta, KeyFrameValueShadowContur,
                             KeyFrameValueShadowColorX, KeyFrameValueShadowColorY, KeyFrameValueShadowColorZ,
                             KeyFrameValueShadowColorW}) {
    if (IsKeyFrameValueNew(id, aGpuNum)) shadowChanged = true;
  }
  // The tolerance absorbs rounding: 6 to 6.00005 is no change, 6 to 6.001 rebuilds the text, whose
  // line alignment depends on the width.
  const bool sizeChanged = std::fabs(sw - fScaleX) > 0.0001 || std::fabs(sh - fScaleY) > 0.0001;
  if (valuesChanged || sizeChanged) {
    if (sizeChanged) {
      fScaleX = float(sw);
      fScaleY = float(sh);
      createGeometry(false);
    } else {
      // The meshes were emptied when last placed, so they are needed again before anything can be
      // recoloured.
      remakeMeshes();
      fLightDir = lightDirection();
      mColor = TVector3{float(GetKeyFrameValue(KeyFrameValueColorX)),
                        float(GetKeyFrameValue(KeyFrameValueColorY)),
                        float(GetKeyFrameValue(KeyFrameValueColorZ))};
      // The band follows its width as well as its switch.
      const double border = GetKeyFrameValue(KeyFrameValueBorder);
      // Must stand before the loop that records the values, since it asks whether
      // KeyFrameValueContur is new.
      if (IsKeyFrameValueNew(KeyFrameValueContur, aGpuNum) || border != lastBorder_) rebuildBorder(border);
      for (std::size_t i = 0; i < kKeyFrameValueCount; ++i) UpdateOldValue(TKeyFrameValues(i), aGpuNum);
      colourMeshes(a);
      // The plate's alpha leaves out KeyFrameValueAlphaImage, which overallAlpha includes, so
      // fading the picture fades the text but not the plate.
      const TVector4 plate{fColorBackground.x, fColorBackground.y, fColorBackground.z,
                           float(GetKeyFrameValue(KeyFrameValueAlpha) * mGlobalAlpha)};
      for (TGeometry* mesh : {&mGeomBackground, &mGeomBackgroundAlias}) {
        for (TCustomVertex& v : mesh->vertices) v.color = plate;
      }
      // Remade meshes are straight, so the form is applied again, also to a new band.
      applyForms();
      compactMeshes();
      // In place where the counts stayed; a band of a new width is placed anew.
      placeMeshes(true);
    }
  }
  // fFirstLoad covers a rebuild in this very call: createGeometry sets it, so a new size renews
  // the shadow even when no shadow value changed.
  if (shadowChanged || fFirstLoad) {
    for (TKeyFrameValues id : {KeyFrameValueLightDirPhi, KeyFrameValueLightDirTheta, KeyFrameValueShadowContur,
                               KeyFrameValueShadowColorX, KeyFrameValueShadowColorY, KeyFrameValueShadowColorZ,
                               KeyFrameValueShadowColorW}) {
      UpdateOldValue(id, aGpuNum);
    }
    // A shadow colour with alpha 0 turns the shadow off. The texture is rendered only with
    // lighting on as well, and needs this slot's GL context to be current.
    fUseShadow = GetKeyFrameValue(KeyFrameValueShadowColorW) > 0;
    fFirstLoad = false;
    if (fUseShadow && fUseLighting) makeShadowTexture(aGpuNum);
  }
}

}  // namespace zt::engine
