// The GL side of the 3D text: drawing, the shadow texture and the visible
// side. Runs on the render thread of a GPU slot with its context current.

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>

#include "engine/gpu/gl_extensions.h"
#include "engine/scene/projection.h"
#include "engine/text3d/layer_text.h"
#include "engine/text3d/slot_resources.h"

namespace zt::engine {

namespace {

using text3d::container;
using text3d::textures;

void activeTexture(GLenum unit) {
  if (const gl::GlEntryPoints* ext = GLExtensions()) ext->glActiveTextureARB(unit);
}

void drawBatch(int aGpuNum, const TGeometryBatch& batch) {
  if (!IsValidBatch(batch)) return;
  if (TGeometryContainer* c = container(aGpuNum)) c->Render(batch);
}

// Snapshot of the depth test and the depth write mask, so that the drawing code can change both
// and hand the caller's settings back.
struct DepthState {
  GLboolean test = GL_FALSE;
  GLboolean writes = GL_TRUE;
  static DepthState current() {
    DepthState s;
    s.test = glIsEnabled(GL_DEPTH_TEST);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &s.writes);
    return s;
  }
  void restore() const {
    if (test) {
      glEnable(GL_DEPTH_TEST);
    } else {
      glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(writes);
  }
};

}  // namespace

// Leaves unit 0 active, which the code after it relies on. With texturing off on both units the
// vertex colours show as they are.
void TLayerText::useColor() {
  activeTexture(GL_TEXTURE1);
  glDisable(GL_TEXTURE_2D);
  activeTexture(GL_TEXTURE0);
  glDisable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}

void TLayerText::useTextureAndColor() {
  activeTexture(GL_TEXTURE0);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void TLayerText::renderShadow(int) {}

// Projects three corners of the text box at depth z and takes the sign of the triangle's area on
// screen to tell whether the front faces the viewer. If not, the same test at z + fZ decides
// between the back and neither side. It uses the matrices current in GL, so it must run before
// render shifts the faces, and it stores them in the layer.
int TLayerText::findVisibleSide() {
  TViewport viewport{};
  glGetIntegerv(GL_VIEWPORT, viewport.data());
  glGetDoublev(GL_MODELVIEW_MATRIX, mViewMatrix.data());
  glGetDoublev(GL_PROJECTION_MATRIX, mProjMatrix.data());
  mViewport = viewport;
  const auto turn = [&](double depth) {
    TPoint3d c[3];
    const TPoint3d corners[3] = {{aabb.min.x, aabb.min.y, depth}, {aabb.max.x, aabb.max.y, depth},
                                 {aabb.max.x, aabb.min.y, depth}};
    for (int k = 0; k < 3; ++k) {
      // A corner that cannot be projected counts as area 0: not the front, and at the far depth no
      // visible side.
      if (!ProjectPoint(corners[k], mViewMatrix, mProjMatrix, viewport, c[k])) return 0.0;
      // GL counts window y from the bottom; the sign test needs it from the top.
      c[k].y = viewport[3] - c[k].y;
    }
    // c0, c3, c1 in the order of the corners above.
    const double ax = c[2].x - c[0].x, ay = c[2].y - c[0].y;
    const double bx = c[1].x - c[0].x, by = c[1].y - c[0].y;
    // With the corners at (10, 10), (30, 20) and (30, 10) on screen this is 20 * 10 - 0 * 20 =
    // 200, the front.
    return ax * by - ay * bx;
  };
  if (turn(z) > 0) return kVisibleSideFront;
  return turn(z + fZ) >= 0 ? kVisibleSideNone : kVisibleSideBack;
}

// Draws the text in the shadow colour into a corner of the framebuffer and copies that into
// fShadow. The colour buffer is cleared before and after, so this has to run before anything of
// the frame is drawn.
void TLayerText::makeShadowTexture(int aGpuNum) {
  if (GLExtensions() == nullptr || container(aGpuNum) == nullptr) return;
  const int viewW = mScreen.width.load(), viewH = mScreen.height.load();
  fShadowWidth = shadowTextureSide(viewW);
  fShadowHeight = shadowTextureSide(viewH);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  if (fShadow->isValid()) fShadow->deallocate();
  fShadow->allocate(std::uint32_t(fShadowWidth), std::uint32_t(fShadowHeight), 4, GL_LINEAR, GL_LINEAR,
                    GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, GL_RGBA, true, 0);
  glBindTexture(GL_TEXTURE_2D, GLuint(bound));

  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  GLfloat clear[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  const DepthState depth = DepthState::current();
  glViewport(0, 0, fShadowWidth, fShadowHeight);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(-fScaleX / 2.0, fScaleX / 2.0, -fScaleY / 2.0, fScaleY / 2.0, -100, 100);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // With -y up, the smallest y ends in the top row of the texture; the quad in render gives v = 1
  // to -hy to match.
  const TMatrix4d look = LookAtMatrix({0, 0, z + fZ - fShadowZ}, {0, 0, z + fZ}, {0, -1, 0});
  glLoadMatrixd(look.data());
  activeTexture(GL_TEXTURE1);
  glDisable(GL_TEXTURE_2D);
  activeTexture(GL_TEXTURE0);
  glDisable(GL_TEXTURE_2D);
  // The mesh carries lit colours; with the array off, the one glColor4d of each pass colours it
  // instead.
  glDisableClientState(GL_COLOR_ARRAY);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  const double r = GetKeyFrameValue(KeyFrameValueShadowColorX), g = GetKeyFrameValue(KeyFrameValueShadowColorY),
               b = GetKeyFrameValue(KeyFrameValueShadowColorZ);
  // A contour value of 1 gives no spread. At 3, S is 2: four faint copies 2 units out, four
  // stronger ones 1 unit out, then the solid text last so that no copy covers it.
  const double S = GetKeyFrameValue(KeyFrameValueShadowContur) - 1;
  const auto pass = [&](double dx, double dy, double alpha) {
    glColor4d(r, g, b, alpha);
    glPushMatrix();
    glTranslated(dx, dy, 0);
    mesh_.draw(TTextPart::Walls);
    mesh_.draw(TTextPart::Faces);
    glPopMatrix();
  };
  for (const auto& [step, alpha] : {std::pair{S, 0.3}, std::pair{S / 2, 0.6}}) {
    pass(step, 0, alpha);
    pass(-step, 0, alpha);
    pass(0, step, alpha);
    pass(0, -step, alpha);
  }
  pass(0, 0, 1.0);
  if (fShadow->isValid()) {
    fShadow->bind();
    fShadow->copyScrean();
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    glDisable(GL_TEXTURE_2D);
  }
  glEnableClientState(GL_COLOR_ARRAY);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  glClearColor(clear[0], clear[1], clear[2], clear[3]);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  depth.restore();
}

// Draws the plate, the shadow plane, the walls, the faces and the band in that order, which alone
// layers a flat or translucent text, as its depth test is off. A GL error pending on entry or
// raised by beforeRender skips the drawing.
void TLayerText::render(int aGpuNum) {
  if (!mWasCreate || GLExtensions() == nullptr || !IsGpuSlot(aGpuNum)) return;
  const auto slot = std::size_t(aGpuNum);
  const DepthState entry = DepthState::current();
  const bool translucent = mLastAlpha[slot] <= 0.99;
  if (fZ == 0 || translucent) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
  }
  if (glGetError() != GL_NO_ERROR) {
    entry.restore();
    return;
  }
  glDisable(GL_LIGHTING);
  beforeRender();
  if (glGetError() != GL_NO_ERROR) {
    afterRender();
    entry.restore();
    return;
  }
  glEnable(GL_LINE_SMOOTH);
  activeTexture(GL_TEXTURE1);
  glDisable(GL_TEXTURE_2D);
  activeTexture(GL_TEXTURE0);
  TTextureContainerGroup* manager = textures(aGpuNum);
  const auto bind = [&](const TID& id) { return manager != nullptr && manager->bind(id); };
  GLboolean writes = GL_TRUE;

  // The plate.
  if (fBackground) {
    // With no picture to bind, texturing goes off and the plate shows its vertex colour.
    if (!(IsValidID(mBackgroundId) && bind(mBackgroundId))) glDisable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    drawBatch(aGpuNum, mBackgroundBatch);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
    // The outline goes over the plate without writing depth. The mask is saved rather than assumed
    // to be on, as a flat or translucent text runs with writes off.
    glDepthMask(GL_FALSE);
    drawBatch(aGpuNum, mBackgroundAliasBatch);
    glDepthMask(writes);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  }

  // The shadow plane.
  fUseShadow = GetKeyFrameValue(KeyFrameValueShadowColorW) > 0;
  if (fUseShadow && fUseLighting && fShadow->isValid()) {
    fShadow->bind();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4d(1, 1, 1, GetKeyFrameValue(KeyFrameValueShadowColorW));
    // The plane lies fShadowZ beyond the far end of the text and covers the same fScaleX by
    // fScaleY area that makeShadowTexture rendered.
    const double d = z + fZ + fShadowZ, hx = fScaleX / 2.0, hy = fScaleY / 2.0;
    glBegin(GL_QUADS);
    glTexCoord2d(0, 1);
    glVertex3d(-hx, -hy, d);
    glTexCoord2d(1, 1);
    glVertex3d(hx, -hy, d);
    glTexCoord2d(1, 0);
    glVertex3d(hx, hy, d);
    glTexCoord2d(0, 0);
    glVertex3d(-hx, hy, d);
    glEnd();
  }

  // Side walls.
  if (fZ > 0) {
    useColor();
    // Only walls turned to the viewer are drawn. Culling goes off again because the faces must
    // show from either side.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    mesh_.draw(TTextPart::Walls);
    glDisable(GL_CULL_FACE);
    if (!translucent) {
      glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
      glDepthMask(GL_FALSE);
      mesh_.draw(TTextPart::WallOutline);
      glDepthMask(writes);
    }
  }

  // The face picture: one image, or a cross-fade of two.
  activeTexture(GL_TEXTURE0);
  const TID current = mKeyFrames.LayerCurrentImage, next = mKeyFrames.LayerNextImage;
  bool placeholder = false;
  bool crossFade = false;
  if (IsValidID(current)) {
    if (!bind(current)) {
      placeholder = true;
    } else if (IsValidID(next) && !(next == current)) {
      // Unit 0 must pass the current picture on unchanged, so that unit 1 can mix it with the next
      // one.
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
      activeTexture(GL_TEXTURE1);
      if (bind(next)) {
        crossFade = true;
        const GLfloat t = GLfloat(mKeyFrames.CurrentTime);
        const GLfloat constant[4] = {t, t, t, t};
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        for (GLenum combine : {GL_COMBINE_RGB, GL_COMBINE_ALPHA}) glTexEnvi(GL_TEXTURE_ENV, combine, GL_INTERPOLATE);
        // GL_INTERPOLATE gives source0 * t + source1 * (1 - t): the next picture, on unit 1,
        // against the current one from unit 0. At CurrentTime 0.25 a quarter of the next picture
        // shows.
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GL_CONSTANT);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_ALPHA, GL_CONSTANT);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_ALPHA, GL_SRC_ALPHA);
        glDisableClientState(GL_COLOR_ARRAY);
        glColor4f(1, 1, 1, 1);
      } else {
        placeholder = true;
      }
      activeTexture(GL_TEXTURE0);
    } else {
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
  } else {
    useColor();
  }
  // A picture that cannot be bound, current or next, gives half-transparent black faces. The
  // colour array stays off through the band too, which then takes the same colour.
  if (placeholder) {
    glDisableClientState(GL_COLOR_ARRAY);
    glColor4f(0, 0, 0, 0.5f);
  }
  (void)crossFade;

  const int side = findVisibleSide();
  if (side != kVisibleSideNone) {
    if (side == kVisibleSideBack) {
      glPushMatrix();
      glTranslated(0, 0, fZ);
    }
    mesh_.draw(TTextPart::Faces);
    const bool depthOn = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    if (depthOn) {
      glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
      glDisable(GL_DEPTH_TEST);
      glDepthMask(GL_FALSE);
    }
    mesh_.draw(TTextPart::FaceOutline);
    if (depthOn) {
      glEnable(GL_DEPTH_TEST);
      glDepthMask(writes);
    }
    if (side == kVisibleSideBack) glPopMatrix();
  }

  // The band.
  if (bandDrawn(GetKeyFrameValue(KeyFrameValueBorder)) && !mesh_.empty(TTextPart::Band)) {
    activeTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    activeTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
    // The cross-fade switches the colour array off; the band needs its own lit colours back.
    if (!placeholder) glEnableClientState(GL_COLOR_ARRAY);
    mesh_.draw(TTextPart::Band);
    const bool depthOn = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    // With the test off GL writes no depth either, so the mask needs no saving here.
    glDisable(GL_DEPTH_TEST);
    mesh_.draw(TTextPart::BandOutline);
    if (depthOn) glEnable(GL_DEPTH_TEST);
  }

  // Undoes the combine mode the cross-fade leaves on unit 1, which would otherwise mix into
  // whatever is drawn next.
  activeTexture(GL_TEXTURE1);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glDisable(GL_TEXTURE_2D);
  activeTexture(GL_TEXTURE0);
  glEnableClientState(GL_COLOR_ARRAY);
  afterRender();
  entry.restore();
  glDisable(GL_LINE_SMOOTH);
  if (glGetError() == GL_NO_ERROR) useTextureAndColor();
}

}  // namespace zt::engine
