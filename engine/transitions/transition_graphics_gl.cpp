// The OpenGL state of the transition passes.

#include <GL/gl.h>
#include <GL/glext.h>

#include "engine/gpu/gl_extensions.h"
#include "engine/gpu/texture.h"
#include "engine/transitions/transition_renderer.h"

namespace zt::engine {

namespace {

void activeTexture(GLenum unit) {
  const gl::GlEntryPoints* gl = GLExtensions();
  if (gl != nullptr && gl->glActiveTextureARB != nullptr) gl->glActiveTextureARB(unit);
}

class OpenGLTransitionGraphics final : public TTransitionGraphics {
 public:
  explicit OpenGLTransitionGraphics(TTexture& capture) : capture_(capture) {}

  void prepareCapture(const TCaptureTarget& target) override { PrepareCaptureTexture(capture_, target); }
  void beginCapture(int width, int height) override { BeginRenderToTexture(width, height); }
  void endCapture(const TCaptureTarget& target, int width, int height) override {
    EndRenderToTexture(capture_, target, width, height);
  }

  void drawBackground(const TAABB2& box, const TVector3& colour) override {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    activeTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    activeTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
    glColor4f(colour.x, colour.y, colour.z, 1);
    const GLfloat z = -5;
    glBegin(GL_QUADS);
    glVertex3f(box.min.x, box.min.y, z);
    glVertex3f(box.max.x, box.min.y, z);
    glVertex3f(box.max.x, box.max.y, z);
    glVertex3f(box.min.x, box.max.y, z);
    glEnd();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
  }

  void bindCapture() override {
    activeTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    activeTexture(GL_TEXTURE0);
    capture_.bind();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  }

  void beginMaskUnits() override {
    activeTexture(GL_TEXTURE0);
    capture_.bind();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    activeTexture(GL_TEXTURE1);
  }

  void maskCombiner(double P) override {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, P < 0.5 ? GL_SUBTRACT : GL_ADD);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_ALPHA, GL_PRIMARY_COLOR);
    glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, 1);
  }

  void endMaskUnits() override {
    activeTexture(GL_TEXTURE1);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_TEXTURE_2D);
    activeTexture(GL_TEXTURE0);
  }

  void depthOff() override {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
  }
  void depthOn() override {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
  }

  void pushTransform(const TMatrix4d& transform) override {
    glPushMatrix();
    glMultMatrixd(transform.data());
  }
  void popTransform() override { glPopMatrix(); }

 private:
  TTexture& capture_;
};

}  // namespace

std::unique_ptr<TTransitionGraphics> MakeOpenGLTransitionGraphics(TTexture& capture) {
  return std::make_unique<OpenGLTransitionGraphics>(capture);
}

}  // namespace zt::engine
