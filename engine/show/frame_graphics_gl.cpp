// The OpenGL frame graphics of a render thread.

#include <GL/gl.h>
#include <GL/glext.h>

#include "engine/gpu/gl_extensions.h"
#include "engine/scene/projection.h"
#include "engine/show/frame_graphics.h"

namespace zt::engine {

namespace {

// The off-screen frame buffer of the export (GL names).
struct ExportTarget {
  // A GL name of 0 stands for no object; real names come from the glGen calls in ensureTarget.
  GLuint fbo = 0;
  GLuint colour = 0;
  GLuint depth = 0;
  int width = 0;
  int height = 0;
};

// Owns at most one export target, which ensureTarget builds on demand and freeExportTarget
// deletes. loadExtensions has to succeed before initState, which uses the entry points without a
// null test.
class OpenGLFrameGraphics final : public TFrameGraphics {
 public:
  TGpuFacts readFacts(int screenWidth, int screenHeight) override { return ReadGpuFacts(screenWidth, screenHeight); }

  bool loadExtensions(const gl::ContextProvider& provider) override { return LoadGLExtensions(provider); }

  void initState() override {
    glShadeModel(GL_SMOOTH);
    glClearColor(0, 0, 0, 0.5f);
    const gl::GlEntryPoints* ext = GLExtensions();
    glEnableClientState(GL_VERTEX_ARRAY);
    // Enabling the texture coordinate array acts on the selected client unit, so it is done once
    // for each of the two units. Unit 0 comes last and stays selected for the calls that follow.
    ext->glClientActiveTexture(GL_TEXTURE1);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    ext->glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
  }

  void beginFrame(const TFrameSetUp& frame) override {
    // The whole target, so that the bars take the panel's colour.
    glClearColor(frame.clear.x, frame.clear.y, frame.clear.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(frame.x, frame.y, frame.width, frame.height);
    glMatrixMode(GL_PROJECTION);
    // The cast makes this a floating-point division: 1920 by 1080 gives about 1.78, where integers
    // would give 1. A height of at least 1 keeps the divisor from being zero.
    glLoadMatrixd(SceneProjectionMatrix(double(frame.width) / frame.height).data());
    // The model-view stack is left current, so matrix calls made while drawing the scene build on
    // the view matrix.
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(SceneViewMatrix().data());
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
  }

  void readPixels(int x, int y, int width, int height, std::uint8_t* bgra) override {
    // With alignment 1 the rows follow each other without padding, as the width x height x 4
    // buffer requires. An alignment of 8 would pad a row of 3 pixels from 12 bytes to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
  }

  void flush() override { glFlush(); }

  void recoverState() override {
    for (const GLenum mode : {GLenum(GL_MODELVIEW), GLenum(GL_PROJECTION), GLenum(GL_TEXTURE)}) {
      const GLenum depthName = mode == GL_MODELVIEW    ? GLenum(GL_MODELVIEW_STACK_DEPTH)
                               : mode == GL_PROJECTION ? GLenum(GL_PROJECTION_STACK_DEPTH)
                                                       : GLenum(GL_TEXTURE_STACK_DEPTH);
      glMatrixMode(mode);
      // The value stays 1 if the query fails, and then nothing is popped.
      GLint depth = 1;
      glGetIntegerv(depthName, &depth);
      // A depth of 1 is the bottom matrix, and popping that would raise an underflow error. A
      // depth of 3 pops twice.
      for (; depth > 1; --depth) glPopMatrix();
    }
    glMatrixMode(GL_MODELVIEW);
    for (int plane = 0; plane < 4; ++plane) glDisable(GLenum(GL_CLIP_PLANE0 + plane));
    // Frame buffer 0 is the window's own.
    if (const gl::GlEntryPoints* ext = GLExtensions()) ext->glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    // glGetError can hold several flags and clears one per call, so it is asked until none is
    // left.
    while (glGetError() != GL_NO_ERROR) {
    }
  }

  bool bindExportTarget(int width, int height) override {
    if (!ensureTarget(width, height)) return false;
    // Needed after a fresh build as well as a reuse, because ensureTarget binds frame buffer 0
    // again once it has built a target.
    GLExtensions()->glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, target_->fbo);
    return true;
  }

  void unbindExportTarget() override {
    if (const gl::GlEntryPoints* ext = GLExtensions()) ext->glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  }

  void freeExportTarget() override {
    if (!target_) return;
    // Deleting needs the entry points; the record is dropped either way, so the next ensureTarget
    // builds anew.
    if (const gl::GlEntryPoints* ext = GLExtensions()) {
      GLuint buffers[2] = {target_->colour, target_->depth};
      ext->glDeleteRenderbuffersEXT(2, buffers);
      GLuint fbo = target_->fbo;
      ext->glDeleteFramebuffersEXT(1, &fbo);
    }
    target_.reset();
  }

 private:
  // Reuses the target only when both dimensions match; otherwise the old one is freed before the
  // new one is built. On failure no target is kept.
  bool ensureTarget(int width, int height) {
    if (target_ && target_->width == width && target_->height == height) return true;
    freeExportTarget();
    const gl::GlEntryPoints* ext = GLExtensions();
    if (ext == nullptr) return false;
    auto target = std::make_unique<ExportTarget>();
    target->width = width;
    target->height = height;
    GLuint names[2] = {0, 0};
    ext->glGenFramebuffersEXT(1, names);
    target->fbo = names[0];
    // Overwrites the array that held the frame buffer's name, which is already saved in
    // target->fbo.
    ext->glGenRenderbuffersEXT(2, names);
    target->colour = names[0];
    target->depth = names[1];
    ext->glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, target->fbo);
    ext->glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, target->colour);
    ext->glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGBA8, width, height);
    ext->glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                                      target->colour);
    // Depth with stencil where the driver packs them, depth alone otherwise.
    ext->glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, target->depth);
    ext->glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH24_STENCIL8_EXT, width, height);
    // A driver that refuses the packed format raises an error here. The fallback then gives the
    // same, still bound renderbuffer a storage of plain 24-bit depth.
    const bool packed = glGetError() == GL_NO_ERROR;
    if (!packed) ext->glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, width, height);
    ext->glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                      target->depth);
    // The one packed buffer serves both attachments; with plain depth there is no stencil to
    // attach.
    if (packed) {
      ext->glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                        target->depth);
    }
    ext->glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    const GLenum status = ext->glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    ext->glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    // Stored before the status is judged, so that freeExportTarget can delete the GL names of an
    // incomplete target.
    target_ = std::move(target);
    if (status != GL_FRAMEBUFFER_COMPLETE_EXT) {
      freeExportTarget();
      return false;
    }
    return true;
  }

  // Null until an export target is made. Destroying this record does not delete the GL objects;
  // freeExportTarget does that, with the context current.
  std::unique_ptr<ExportTarget> target_;
};

}  // namespace

std::shared_ptr<TFrameGraphics> MakeOpenGLFrameGraphics() { return std::make_shared<OpenGLFrameGraphics>(); }

}  // namespace zt::engine
