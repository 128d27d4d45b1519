/*
 * Builds an off-screen OpenGL context in steps: a shared, counted EGL display, a configuration, a
 * context, a pbuffer, and then a check of what the driver really gave. Each handle is stored in
 * its member as soon as it exists, so a failure at a later step can go through the same teardown
 * as a normal end. Teardown runs in the opposite direction and gives the display back last. The
 * display and its user count are process-wide and guarded by a mutex; the other state belongs to
 * one object and has no lock.
 */
#include "platform/gl/egl_pbuffer_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/gl/gl_entry_points.h"

namespace zt::gl {

namespace {

// Reading the error also resets it to EGL_SUCCESS, and it describes the latest EGL call on this
// thread. The text must therefore be fetched once, right after the call that failed.
std::string eglErrorText() {
  const EGLint code = eglGetError();
  const char* name = nullptr;
  switch (code) {
    case EGL_SUCCESS:
      name = "EGL_SUCCESS";
      break;
    case EGL_NOT_INITIALIZED:
      name = "EGL_NOT_INITIALIZED";
      break;
    case EGL_BAD_ACCESS:
      name = "EGL_BAD_ACCESS";
      break;
    case EGL_BAD_ALLOC:
      name = "EGL_BAD_ALLOC";
      break;
    case EGL_BAD_ATTRIBUTE:
      name = "EGL_BAD_ATTRIBUTE";
      break;
    case EGL_BAD_CONFIG:
      name = "EGL_BAD_CONFIG";
      break;
    case EGL_BAD_CONTEXT:
      name = "EGL_BAD_CONTEXT";
      break;
    case EGL_BAD_DISPLAY:
      name = "EGL_BAD_DISPLAY";
      break;
    case EGL_BAD_MATCH:
      name = "EGL_BAD_MATCH";
      break;
    case EGL_BAD_PARAMETER:
      name = "EGL_BAD_PARAMETER";
      break;
    case EGL_BAD_SURFACE:
      name = "EGL_BAD_SURFACE";
      break;
    default:
      break;
  }
  if (name != nullptr) return name;
  char buffer[32];
  // Codes without a case above still give a usable message: EGL_CONTEXT_LOST comes out as "EGL
  // error 0x300E".
  std::snprintf(buffer, sizeof buffer, "EGL error 0x%04X", unsigned(code));
  return buffer;
}

// The surfaceless display is one per process and shared by every context;
// it is initialised for the first user and terminated after the last one, so
// one context's end never pulls the display from under another thread.
std::mutex gDisplayLock;
EGLDisplay gDisplay = EGL_NO_DISPLAY;
int gDisplayUsers = 0;

// Returns an empty string on success and the reason otherwise. The count grows only on success, so
// after a failed first attempt the next caller starts again from the beginning. With two users the
// count goes 0, 1, 2 and the second one just reuses the display; each success needs one
// releaseDisplay().
std::string acquireDisplay(EGLDisplay& display) {
  std::lock_guard<std::mutex> lock(gDisplayLock);
  if (gDisplayUsers == 0) {
    // Asking without a display gives the client extensions, which can be read before anything is
    // initialised. The answer is null where EGL does not support that query.
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (client == nullptr || !hasGlExtension(client, "EGL_MESA_platform_surfaceless")) {
      return "EGL offers no surfaceless platform (EGL_MESA_platform_surfaceless)";
    }
    const auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) return "EGL offers no eglGetPlatformDisplayEXT";
    const EGLDisplay candidate =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (candidate == EGL_NO_DISPLAY) return "eglGetPlatformDisplayEXT failed: " + eglErrorText();
    EGLint major = 0, minor = 0;
    if (!eglInitialize(candidate, &major, &minor)) return "eglInitialize failed: " + eglErrorText();
    // Published only once initialised, so a later user never picks up a display that failed to
    // start.
    gDisplay = candidate;
  }
  ++gDisplayUsers;
  display = gDisplay;
  return {};
}

void releaseDisplay() {
  std::lock_guard<std::mutex> lock(gDisplayLock);
  // With two users the first release leaves 1 and keeps the display; the second reaches 0 and
  // terminates it.
  if (gDisplayUsers > 0 && --gDisplayUsers == 0) {
    eglTerminate(gDisplay);
    gDisplay = EGL_NO_DISPLAY;
  }
}

}  // namespace

EglPbufferContext::EglPbufferContext(EglPbufferOptions options) : options_(options) {}

EglPbufferContext::~EglPbufferContext() { destroy(); }

// Undoes a half-finished create(). Callers build the message before this runs, so the EGL calls
// made by the teardown cannot replace the error code it quotes.
Status EglPbufferContext::fail(const std::string& what) {
  destroy();
  return glFailure(what);
}

Status EglPbufferContext::create() {
  // Returned directly and not through fail(), which would destroy the working context.
  if (context_ != nullptr) return glFailure("the context exists already");
  if (!eglBindAPI(EGL_OPENGL_API)) return glFailure("eglBindAPI(EGL_OPENGL_API) failed: " + eglErrorText());

  EGLDisplay display = EGL_NO_DISPLAY;
  if (std::string error = acquireDisplay(display); !error.empty()) return glFailure(error);
  display_ = display;
  // Set before the first use of fail(), so that from here on a failure also gives back this
  // object's share of the display.
  holdsDisplay_ = true;

  // Pairs of name and value, ended by EGL_NONE. Negative options are held to 0. With samples 4 the
  // list asks for one sample buffer and at least 4 samples; with 0 it asks for neither.
  EGLint configAttribs[] = {
      EGL_SURFACE_TYPE,
      EGL_PBUFFER_BIT,
      EGL_RENDERABLE_TYPE,
      EGL_OPENGL_BIT,
      EGL_RED_SIZE,
      8,
      EGL_GREEN_SIZE,
      8,
      EGL_BLUE_SIZE,
      8,
      EGL_ALPHA_SIZE,
      8,
      EGL_DEPTH_SIZE,
      std::max(0, options_.depthBits),
      EGL_STENCIL_SIZE,
      std::max(0, options_.stencilBits),
      EGL_SAMPLE_BUFFERS,
      options_.samples > 0 ? 1 : 0,
      EGL_SAMPLES,
      std::max(0, options_.samples),
      EGL_NONE,
  };
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(display, configAttribs, &config, 1, &count)) {
    return fail("eglChooseConfig failed: " + eglErrorText());
  }
  // Finding no match is not an error for eglChooseConfig: it succeeds with a count of 0, so this
  // needs its own test.
  if (count < 1) {
    return fail(options_.samples > 0
                    ? "no EGL configuration with " + std::to_string(options_.samples) + " samples"
                    : std::string("no EGL configuration for desktop OpenGL in a pbuffer"));
  }
  config_ = config;

  // Desktop OpenGL, compatibility profile: the renderer draws with the fixed
  // function pipeline.
  const char* displayExtensions = eglQueryString(display, EGL_EXTENSIONS);
  // The profile attributes come from this extension, and an EGL without it may reject them. The
  // plain list then leaves the choice to the driver, and the check at the end of create() looks at
  // the result.
  const bool canAskProfile =
      displayExtensions != nullptr && hasGlExtension(displayExtensions, "EGL_KHR_create_context");
  const EGLint profileAttribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK_KHR,
                                   EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT_KHR, EGL_NONE};
  const EGLint plainAttribs[] = {EGL_NONE};
  const EGLContext context =
      eglCreateContext(display, config, EGL_NO_CONTEXT, canAskProfile ? profileAttribs : plainAttribs);
  if (context == EGL_NO_CONTEXT) return fail("eglCreateContext failed: " + eglErrorText());
  context_ = context;

  // Held to at least 1 by 1, so options of 0 by 0 still give a drawable; drawableSize() reports
  // the surface's size, not the options.
  const EGLint surfaceAttribs[] = {EGL_WIDTH, std::max(1, options_.width), EGL_HEIGHT,
                                   std::max(1, options_.height), EGL_NONE};
  const EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttribs);
  if (surface == EGL_NO_SURFACE) return fail("eglCreatePbufferSurface failed: " + eglErrorText());
  surface_ = surface;

  if (!makeCurrent().ok()) return fail("eglMakeCurrent failed: " + eglErrorText());

  // Needs the context to be current, so it follows makeCurrent().
  const GlInfo info = readGlInfo(*this);
  if (!info.available) return fail("the new context answers no GL_VERSION");
  if (info.parsed.es) return fail("the new context is OpenGL ES, not desktop OpenGL: " + info.version);
  // Profiles exist from OpenGL 3.2 on; an older context has no mask to query and skips this test.
  if (info.parsed.atLeast(3, 2)) {
    GLint mask = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    if ((mask & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT) == 0) {
      return fail("the new context has no compatibility profile: " + info.version);
    }
  }
  return {};
}

// Handles any partly built state, because each handle is tested before use. Clearing the members
// makes a second call harmless, which matters as fail() and the destructor both come here.
void EglPbufferContext::destroy() {
  if (display_ != nullptr) {
    // EGL puts off destroying a context that is still current, so it is unbound first. A different
    // context current on this thread is left alone.
    if (context_ != nullptr && eglGetCurrentContext() == context_) {
      eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (surface_ != nullptr) eglDestroySurface(display_, surface_);
    if (context_ != nullptr) eglDestroyContext(display_, context_);
  }
  surface_ = nullptr;
  context_ = nullptr;
  config_ = nullptr;
  display_ = nullptr;
  // The flag makes the shared count drop once per successful acquire, and after the surface and
  // context are gone, since this may terminate the display.
  if (holdsDisplay_) {
    holdsDisplay_ = false;
    releaseDisplay();
  }
}

Status EglPbufferContext::makeCurrent() {
  if (context_ == nullptr || surface_ == nullptr) return glFailure("no context was created");
  // The API binding is per thread; binding again costs nothing and keeps a
  // context made current on this thread a desktop one.
  if (!eglBindAPI(EGL_OPENGL_API)) return glFailure("eglBindAPI(EGL_OPENGL_API) failed: " + eglErrorText());
  if (eglMakeCurrent(display_, surface_, surface_, context_) != EGL_TRUE)
    return glFailure("eglMakeCurrent failed: " + eglErrorText());
  return Status::success();
}

void EglPbufferContext::doneCurrent() {
  // Does nothing when another context is current, so it cannot unbind one that belongs to someone
  // else.
  if (display_ != nullptr && context_ != nullptr && eglGetCurrentContext() == context_) {
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
}

Status EglPbufferContext::swapBuffers() {
  if (surface_ == nullptr) return glFailure("no context was created");
  // EGL defines the swap as having no effect on a pbuffer, so this neither shows anything nor
  // waits.
  if (eglSwapBuffers(display_, surface_) != EGL_TRUE) return glFailure("eglSwapBuffers failed: " + eglErrorText());
  return Status::success();
}

Status EglPbufferContext::setSwapInterval(int interval) {
  if (display_ == nullptr) return glFailure("no context was created");
  // EGL applies the interval to the surface of the current context, so the context should be
  // current here.
  if (eglSwapInterval(display_, interval) != EGL_TRUE) return glFailure("eglSwapInterval failed: " + eglErrorText());
  return Status::success();
}

ProcAddress EglPbufferContext::getProcAddress(const char* name) const {
  if (name == nullptr) return nullptr;
  return reinterpret_cast<ProcAddress>(eglGetProcAddress(name));
}

DrawableSize EglPbufferContext::drawableSize() const {
  if (surface_ == nullptr) return {};
  EGLint width = 0, height = 0;
  // A failed query gives the same {0, 0} as having no surface.
  if (!eglQuerySurface(display_, surface_, EGL_WIDTH, &width) ||
      !eglQuerySurface(display_, surface_, EGL_HEIGHT, &height)) {
    return {};
  }
  return {width, height};
}

}  // namespace zt::gl
