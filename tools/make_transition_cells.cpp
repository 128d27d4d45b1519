// Draws the pictures of the storyboard's transition cells into the program
// folder given as the only argument:
//
//   Resources/Skin[/2x]/TimeLineEffects<group>/<index>.png
//   Resources/Transitions/{Standard,3D,Gradient,Dual}/<k>.png
//
// The second set are the thumbnails of the transitions page, 113 x 85, one
// per item of its four browsers, numbered from 1 without gaps (a browser
// stops at the first missing number).
//
// Group 1 holds the 24 standard kinds, the 12 3D kinds and the cell of no
// transition (36); group 2 the 44 gradient masks; group 3 the 23 kinds that
// pass through the background colour. Each picture is one frame of its
// transition between two small pictures of our own, taken a little before
// halfway (a background kind at the same point of its way out of the first
// picture), drawn on the CPU: the engine decides the frame and walks its passes
// (DecideTransitionFrame, DrawTransitionFrame), the show's own meshes give
// the geometry, and the passes here draw triangles into raster bitmaps.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "controls/widgets/storyboard_skin.h"
#include "engine/gpu/geometry.h"
#include "engine/scene/projection.h"
#include "engine/scene/slide.h"
#include "engine/scene/slide_animation.h"
#include "engine/scene/transition_groups.h"
#include "engine/show/slide_container.h"
#include "engine/show/transition_meshes.h"
#include "engine/transitions/transition_frame.h"
#include "engine/transitions/transition_renderer.h"
#include "platform/imaging/image_writer.h"
#include "platform/raster/bitmap32.h"
#include "platform/raster/color.h"
#include "platform/shell/file_replacement.h"
#include "transition_mask_shapes.h"

namespace {

using namespace zt::engine;
using zt::raster::Bitmap32;
using zt::raster::Color32;

// The kinds of the cells of groups 1 and 3, in the order of their pictures.
constexpr const auto& kRunCells = TransitionRun;
constexpr const auto& kBackgroundCells = TransitionsDual;

constexpr double kOpaque = 1.0;
// The thumbnails of the transitions page.
constexpr int kBrowserThumbWidth = 113;
constexpr int kBrowserThumbHeight = 85;
constexpr TVector3 kBackground{0.08f, 0.09f, 0.11f};

Color32 colourOf(double r, double g, double b) {
  const auto byte = [](double v) { return std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  return zt::raster::color32(byte(r), byte(g), byte(b));
}

// The two slides: a warm evening with a sun and hills, a cool day with a
// lake and a white sail.
Bitmap32 firstPicture(int w, int h) {
  Bitmap32 b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double fx = (x + 0.5) / w, fy = (y + 0.5) / h;
      double r = 0.98, g = 0.55 - 0.35 * fy, bl = 0.2 + 0.25 * fy;
      if (std::hypot(fx - 0.68, (fy - 0.38) * h / w) < 0.13) r = 1, g = 0.9, bl = 0.45;
      if (fy > 0.7 - 0.12 * std::sin(fx * 5.0)) r = 0.35, g = 0.12, bl = 0.18;
      b.pixel(x, y) = colourOf(r, g, bl);
    }
  }
  return b;
}

Bitmap32 secondPicture(int w, int h) {
  Bitmap32 b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double fx = (x + 0.5) / w, fy = (y + 0.5) / h;
      double r = 0.35 + 0.3 * fy, g = 0.62 + 0.25 * fy, bl = 0.95;
      if (fy > 0.58) r = 0.05, g = 0.35 + 0.2 * (fy - 0.58), bl = 0.55;
      if (fy > 0.25 && fy < 0.62 && std::abs(fx - 0.3) < (fy - 0.25) * 0.5) r = g = bl = 0.97;
      if (fy > 0.85) r = 0.1, g = 0.55, bl = 0.2;
      b.pixel(x, y) = colourOf(r, g, bl);
    }
  }
  return b;
}

// Where a texture coordinate pair samples a picture, in its pixels.
enum class Mapping {
  TopDown,  // u, v in 0..1, v downwards (the slides and the masks)
  Capture,  // u = tw * fraction, v from the bottom in units of the padded height
};

struct Texture {
  const Bitmap32* picture = nullptr;
  Mapping mapping = Mapping::TopDown;
  int width2 = 1, height2 = 1;  // the padded size of a capture
};

struct Rgba {
  double r = 0, g = 0, b = 0, a = 0;
};

Rgba sample(const Texture& t, double u, double v) {
  const Bitmap32& p = *t.picture;
  double x, y;
  if (t.mapping == Mapping::TopDown) {
    x = u * p.width();
    y = v * p.height();
  } else {
    x = u * t.width2;
    y = p.height() - v * t.height2;
  }
  // Bilinear, clamped at the edges.
  x -= 0.5;
  y -= 0.5;
  const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  const double ax = x - x0, ay = y - y0;
  Rgba out;
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 2; ++i) {
      const int sx = std::clamp(x0 + i, 0, p.width() - 1), sy = std::clamp(y0 + j, 0, p.height() - 1);
      const double wgt = (i ? ax : 1 - ax) * (j ? ay : 1 - ay);
      const Color32 c = p.pixel(sx, sy);
      out.r += wgt * zt::raster::redOf(c) / 255.0;
      out.g += wgt * zt::raster::greenOf(c) / 255.0;
      out.b += wgt * zt::raster::blueOf(c) / 255.0;
      out.a += wgt * zt::raster::alphaOf(c) / 255.0;
    }
  }
  return out;
}

// A vertex on its way to the target: clip coordinates and what is
// interpolated.
struct ClipVertex {
  double x, y, z, w;
  double u, v, u2, v2;
  Rgba colour;
};

enum class Shading {
  Colour,       // the vertex colour alone
  Modulate,     // the texture times the vertex colour
  MaskCombine,  // the texture's colour; alpha: mask -/+ the vertex alpha
};

// Triangles drawn with the fixed-function steps the passes use: the camera,
// the model-view stack, perspective-correct interpolation, face culling,
// an alpha test that drops what is fully transparent, and "over" blending.
class CpuGraphics final : public TTransitionGraphics {
 public:
  CpuGraphics(Bitmap32& frame, double aspect) : frame_(frame), target_(&frame) {
    projection_ = SceneProjectionMatrix(aspect);
    stack_.push_back(SceneViewMatrix());
    clear(frame);
  }

  // What the scene draws with.
  Shading shading = Shading::Colour;
  Texture texture;
  Texture mask;
  double maskSign = 1;
  bool cull = false;
  std::uint32_t culledFace = 0;

  Bitmap32& target() { return *target_; }
  const Bitmap32& capture() const { return capture_; }
  const TCaptureTarget& captureTarget() const { return captureTarget_; }

  void triangle(const TCustomVertex& a, const TCustomVertex& b, const TCustomVertex& c) {
    const ClipVertex v[3] = {toClip(a), toClip(b), toClip(c)};
    for (const ClipVertex& p : v) {
      if (p.w < 1e-6) return;  // behind the eye: never in these scenes
    }
    Bitmap32& dst = *target_;
    const int W = dst.width(), H = dst.height();
    double sx[3], sy[3];
    for (int i = 0; i < 3; ++i) {
      sx[i] = (v[i].x / v[i].w + 1) * 0.5 * W;
      sy[i] = (v[i].y / v[i].w + 1) * 0.5 * H;  // window y, up
    }
    const double area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
    if (std::abs(area) < 1e-12) return;
    if (cull) {
      const bool front = area > 0;  // counter-clockwise on the window
      if ((culledFace == kGlBack && !front) || (culledFace == kGlFront && front)) return;
    }
    const int minX = std::max(0, int(std::floor(std::min({sx[0], sx[1], sx[2]}))));
    const int maxX = std::min(W - 1, int(std::ceil(std::max({sx[0], sx[1], sx[2]}))));
    const int minY = std::max(0, int(std::floor(std::min({sy[0], sy[1], sy[2]}))));
    const int maxY = std::min(H - 1, int(std::ceil(std::max({sy[0], sy[1], sy[2]}))));
    for (int wy = minY; wy <= maxY; ++wy) {
      const double py = wy + 0.5;
      for (int wx = minX; wx <= maxX; ++wx) {
        const double px = wx + 0.5;
        double l[3];
        l[0] = ((sx[1] - px) * (sy[2] - py) - (sx[2] - px) * (sy[1] - py)) / area;
        l[1] = ((sx[2] - px) * (sy[0] - py) - (sx[0] - px) * (sy[2] - py)) / area;
        l[2] = 1 - l[0] - l[1];
        if (l[0] < 0 || l[1] < 0 || l[2] < 0) continue;
        double iw = 0;
        for (int i = 0; i < 3; ++i) iw += l[i] / v[i].w;
        const auto at = [&](auto member) {
          double s = 0;
          for (int i = 0; i < 3; ++i) s += l[i] * member(v[i]) / v[i].w;
          return s / iw;
        };
        Rgba vc{at([](const ClipVertex& p) { return p.colour.r; }), at([](const ClipVertex& p) { return p.colour.g; }),
                at([](const ClipVertex& p) { return p.colour.b; }), at([](const ClipVertex& p) { return p.colour.a; })};
        Rgba out = vc;
        if (shading != Shading::Colour) {
          const Rgba t = sample(texture, at([](const ClipVertex& p) { return p.u; }),
                                at([](const ClipVertex& p) { return p.v; }));
          if (shading == Shading::Modulate) {
            out = {t.r * vc.r, t.g * vc.g, t.b * vc.b, t.a * vc.a};
          } else {
            const Rgba m = sample(mask, at([](const ClipVertex& p) { return p.u2; }),
                                  at([](const ClipVertex& p) { return p.v2; }));
            out = {t.r, t.g, t.b, std::clamp(m.r + maskSign * vc.a, 0.0, 1.0)};
          }
        }
        if (!(out.a > 0)) continue;
        blend(dst.pixel(wx, H - 1 - wy), out);
      }
    }
  }

  // TTransitionGraphics
  void prepareCapture(const TCaptureTarget& target) override { captureTarget_ = target; }
  void beginCapture(int width, int height) override {
    scratch_.setSize(std::max(width, 1), std::max(height, 1));
    clear(scratch_);
    target_ = &scratch_;
  }
  void endCapture(const TCaptureTarget& target, int, int) override {
    captureTarget_ = target;
    capture_ = scratch_;
    target_ = &frame_;
    clear(frame_);
  }
  void drawBackground(const TAABB2& box, const TVector3& colour) override {
    shading = Shading::Colour;
    quad(box, {colour.x, colour.y, colour.z, kOpaque});
  }
  void bindCapture() override {
    shading = Shading::Modulate;
    texture = {&capture_, Mapping::Capture, captureTarget_.width2, captureTarget_.height2};
  }
  void beginMaskUnits() override {
    texture = {&capture_, Mapping::Capture, captureTarget_.width2, captureTarget_.height2};
  }
  void maskCombiner(double P) override {
    shading = Shading::MaskCombine;
    maskSign = P < 0.5 ? -1 : 1;
  }
  void endMaskUnits() override { shading = Shading::Modulate; }
  void depthOff() override {}
  void depthOn() override {}
  void pushTransform(const TMatrix4d& transform) override {
    stack_.push_back(MultiplyMatrices(stack_.back(), transform));
  }
  void popTransform() override {
    if (stack_.size() > 1) stack_.pop_back();
  }

  // A rectangle of the slide plane in one colour or with the bound texture.
  void quad(const TAABB2& box, const Rgba& colour) {
    const auto vertex = [&](double x, double y, double u, double v) {
      TCustomVertex p{};
      p.position = {float(x), float(y), float(kSceneLayerDepth)};
      p.texCoord = {float(u), float(v)};
      p.color = {float(colour.r), float(colour.g), float(colour.b), float(colour.a)};
      return p;
    };
    const TCustomVertex a = vertex(box.min.x, box.min.y, 0, 0), b = vertex(box.max.x, box.min.y, 1, 0);
    const TCustomVertex c = vertex(box.max.x, box.max.y, 1, 1), d = vertex(box.min.x, box.max.y, 0, 1);
    const bool wasCulling = cull;
    cull = false;
    triangle(a, b, c);
    triangle(a, c, d);
    cull = wasCulling;
  }

 private:
  static constexpr std::uint32_t kGlFront = 0x0404;
  static constexpr std::uint32_t kGlBack = 0x0405;

  static void clear(Bitmap32& b) { b.clear(colourOf(kBackground.x, kBackground.y, kBackground.z)); }

  static void blend(Color32& dst, const Rgba& src) {
    const double a = std::clamp(src.a, 0.0, 1.0);
    const auto mix = [a](double s, std::uint8_t d) { return std::clamp(s, 0.0, 1.0) * a + (d / 255.0) * (1 - a); };
    dst = colourOf(mix(src.r, zt::raster::redOf(dst)), mix(src.g, zt::raster::greenOf(dst)),
                   mix(src.b, zt::raster::blueOf(dst)));
  }

  ClipVertex toClip(const TCustomVertex& p) const {
    const TMatrix4d mvp = MultiplyMatrices(projection_, stack_.back());
    const double x = p.position.x, y = p.position.y, z = p.position.z;
    ClipVertex c{};
    c.x = mvp[0] * x + mvp[4] * y + mvp[8] * z + mvp[12];
    c.y = mvp[1] * x + mvp[5] * y + mvp[9] * z + mvp[13];
    c.z = mvp[2] * x + mvp[6] * y + mvp[10] * z + mvp[14];
    c.w = mvp[3] * x + mvp[7] * y + mvp[11] * z + mvp[15];
    c.u = p.texCoord.x;
    c.v = p.texCoord.y;
    c.u2 = p.texCoord2.x;
    c.v2 = p.texCoord2.y;
    c.colour = {p.color.x, p.color.y, p.color.z, p.color.w};
    return c;
  }

  Bitmap32& frame_;
  Bitmap32* target_;
  Bitmap32 scratch_, capture_;
  TCaptureTarget captureTarget_;
  TMatrix4d projection_{};
  std::vector<TMatrix4d> stack_;
};

// Hears which faces a mesh culls when it draws (it draws nothing itself:
// no geometry container is installed here).
class CullRecorder final : public TMeshRenderState {
 public:
  bool cull = false;
  std::uint32_t face = 0;
  void enable(std::uint32_t capability) override {
    if (capability == kGlCullFace) cull = true;
  }
  void disable(std::uint32_t capability) override {
    if (capability == kGlCullFace) cull = false;
  }
  void blendFunc(std::uint32_t, std::uint32_t) override {}
  void alphaFunc(std::uint32_t, float) override {}
  void cullFace(std::uint32_t f) override { face = f; }
  void texEnvMode(std::int32_t) override {}

 private:
  static constexpr std::uint32_t kGlCullFace = 0x0B44;
};

// The geometry a mesh draws: its own, or its parts' for the composites.
void collect(TGeometryAnimation& mesh, std::vector<const TGeometry*>& out) {
  if (auto* four = dynamic_cast<TGeometryAnimationFourLine*>(&mesh)) {
    collect(*four->mLine1, out);
    collect(*four->mLine2, out);
  } else if (auto* d1 = dynamic_cast<TGeometryAnimationDoubleLine*>(&mesh)) {
    collect(*d1->mLine1, out);
    collect(*d1->mLine2, out);
  } else if (auto* d2 = dynamic_cast<TGeometryAnimationDoubleLine2*>(&mesh)) {
    collect(*d2->mLine1, out);
    collect(*d2->mLine2, out);
  } else {
    out.push_back(&mesh.mGeometry);
  }
}

class CpuScene final : public TTransitionScene {
 public:
  CpuScene(CpuGraphics& g, TSlideContainer& show, const TAABB2& box, const Bitmap32& first, const Bitmap32& second,
           const Bitmap32* maskPicture)
      : g_(g), show_(show), box_(box), first_(first), second_(second), mask_(maskPicture) {}

  void drawFirst() override { slide(first_, alpha_[0]); }
  void drawSecond() override { slide(second_, alpha_[1]); }
  void setGlobalAlpha(bool second, double alpha) override { alpha_[second ? 1 : 0] = alpha; }
  void prepareMesh(int slot) override {
    TGeometryAnimation* m = mesh(slot);
    if (m == nullptr || m->wasCreated()) return;
    const TCaptureTarget& c = g_.captureTarget();
    m->createGeometry(box_, double(c.width) / c.width2, double(c.height) / c.height2, 1, 1);
  }
  void takeMeshParameters(int) override {}  // the meshes keep their own defaults
  void drawMesh(int slot, double P, double tw, double th) override {
    TGeometryAnimation* m = mesh(slot);
    if (m == nullptr) return;
    m->updateGeometry(kTransitionGpu, P, box_, tw, th);
    CullRecorder recorder;
    TMeshRenderState* before = SetMeshRenderState(&recorder);
    m->render(kTransitionGpu);
    SetMeshRenderState(before);
    g_.cull = recorder.cull;
    g_.culledFace = recorder.face;
    std::vector<const TGeometry*> parts;
    collect(*m, parts);
    for (const TGeometry* geometry : parts) {
      const auto& v = geometry->vertices;
      const auto& idx = geometry->indices;
      for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const auto in = [&](std::int32_t k) { return k >= 0 && std::size_t(k) < v.size(); };
        if (!in(idx[i]) || !in(idx[i + 1]) || !in(idx[i + 2])) continue;
        g_.triangle(v[std::size_t(idx[i])], v[std::size_t(idx[i + 1])], v[std::size_t(idx[i + 2])]);
      }
    }
    g_.cull = false;
  }
  void bindMask() override {
    if (mask_ != nullptr) g_.mask = {mask_, Mapping::TopDown, 1, 1};
  }

 private:
  TGeometryAnimation* mesh(int slot) {
    if (slot >= kGradientMeshSlot) return &gradient_;
    if (slot < 0 || std::size_t(slot) >= show_.mAnimations.size()) return nullptr;
    return show_.mAnimations[std::size_t(slot)].get();
  }
  void slide(const Bitmap32& picture, double alpha) {
    const Shading shading = g_.shading;
    const Texture texture = g_.texture;
    g_.shading = Shading::Modulate;
    g_.texture = {&picture, Mapping::TopDown, 1, 1};
    g_.quad(box_, {1, 1, 1, alpha});
    g_.shading = shading;
    g_.texture = texture;
  }

  CpuGraphics& g_;
  TSlideContainer& show_;
  TAABB2 box_;
  const Bitmap32& first_;
  const Bitmap32& second_;
  const Bitmap32* mask_;
  TGeometryAnimationGradient gradient_;
  double alpha_[2] = {1, 1};
};

int powerOfTwo(int v) {
  int p = 1;
  while (p < v) p *= 2;
  return p;
}

// The two slides and the masks at the size the cells are drawn at.
struct Pictures {
  Pictures(int w, int h) : first(firstPicture(w, h)), second(secondPicture(w, h)) {
    for (int i = 0; i < zt::tools::kTransitionMaskCount; ++i) masks.push_back(zt::tools::drawTransitionMask(i, w, h));
  }
  Bitmap32 first, second;
  std::vector<Bitmap32> masks;
};

// The share of the transition a cell shows: a little before halfway, where
// no kind stands degenerate (a turning slide is edge-on at one half); a
// background kind at the same point of its first half.
constexpr double kCellProgress = 0.4;

// One frame of the kind, W x H.
Bitmap32 drawCell(int kind, int mask, const Pictures& pictures, int W, int H) {
  const Bitmap32* maskPicture =
      kind == saGradientMask && mask >= 0 && mask < int(pictures.masks.size()) ? &pictures.masks[std::size_t(mask)]
                                                                                : nullptr;

  // The world box: the slide plane as the camera shows it.
  const double halfHeight = (kSceneLayerDepth - kSceneEye.z) * std::tan(kSceneFieldOfView * 0.5 * 3.14159265358979 / 180);
  const double halfWidth = halfHeight * W / H;
  TAABB2 box;
  box.min = {float(-halfWidth), float(-halfHeight)};
  box.max = {float(halfWidth), float(halfHeight)};

  TTransitionInput in;
  in.timeLength = 5;
  in.animationLength = 2;
  const double share = IsBackgroundVariant(kind) ? kCellProgress / 2 : kCellProgress;
  in.time = in.timeLength - in.animationLength + in.animationLength * share;
  in.kind = kind;
  in.hasNext = true;
  in.gradientNum = mask;
  in.maskCount = zt::tools::kTransitionMaskCount;
  in.maskUsable = maskPicture != nullptr;
  const TTransitionFrame frame = DecideTransitionFrame(in);

  Bitmap32 picture(W, H);
  CpuGraphics graphics(picture, double(W) / H);
  TSlideContainer show;
  CpuScene scene(graphics, show, box, pictures.first, pictures.second, maskPicture);
  TTransitionView view;
  view.capture = {0, 0, W, H, powerOfTwo(W), powerOfTwo(H)};
  graphics.prepareCapture(view.capture);
  view.box = box;
  view.backgroundColour = kBackground;
  const double drumRatio = double(H) / W;
  view.moving = {.left = box.min.x,
                 .right = box.max.x,
                 .top = box.min.y,
                 .bottom = box.max.y,
                 .centreX = 0,
                 .centreY = 0,
                 .centreZ = kSceneLayerDepth,
                 .drumRadiusY = 15 * drumRatio,
                 .moveRadiusY = 10 * drumRatio};
  if (!frame.on || frame.pass == TTransitionPass::Cut) {
    scene.drawFirst();
  } else {
    DrawTransitionFrame(frame, view, scene, graphics);
  }
  return picture;
}

// Every 2 x 2 block of pixels averaged into one.
Bitmap32 halved(const Bitmap32& big) {
  Bitmap32 small(big.width() / 2, big.height() / 2);
  for (int y = 0; y < small.height(); ++y) {
    for (int x = 0; x < small.width(); ++x) {
      int r = 0, g = 0, b = 0;
      for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
          const Color32 c = big.pixel(2 * x + i, 2 * y + j);
          r += zt::raster::redOf(c);
          g += zt::raster::greenOf(c);
          b += zt::raster::blueOf(c);
        }
      }
      small.pixel(x, y) =
          zt::raster::color32(std::uint8_t((r + 2) / 4), std::uint8_t((g + 2) / 4), std::uint8_t((b + 2) / 4));
    }
  }
  return small;
}

bool save(const Bitmap32& picture, const std::filesystem::path& path, int scale) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  zt::imaging::SaveOptions options;
  options.dpi = 96 * scale;
  const zt::imaging::Status status = zt::imaging::saveImage(picture, path.string(), options);
  if (!status.ok()) std::fprintf(stderr, "%s: %s\n", path.string().c_str(), status.message.c_str());
  return status.ok();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
    return 2;
  }
  zt::platform::ignoreFileSizeSignal();
  const std::filesystem::path skin = std::filesystem::path(argv[1]) / "Resources" / "Skin";
  // Drawn once at 192 dpi; the 96 dpi picture is its half.
  const int W = 2 * zt::controls::kTransitionCellWidth, H = 2 * zt::controls::kTransitionCellHeight;
  const Pictures pictures(W, H);
  bool ok = true;
  for (int group = 1; group <= 3; ++group) {
    const std::string list = "TimeLineEffects" + std::to_string(group);
    for (int index = 0; index < zt::controls::kTransitionCellCounts[group - 1]; ++index) {
      const int kind = group == 1   ? kRunCells[std::size_t(index)]
                       : group == 2 ? saGradientMask
                                    : kBackgroundCells[std::size_t(index)];
      const Bitmap32 cell = drawCell(kind, group == 2 ? index : -1, pictures, W, H);
      const std::string name = std::to_string(index) + ".png";
      ok = save(cell, skin / "2x" / list / name, 2) && ok;
      ok = save(halved(cell), skin / list / name, 1) && ok;
    }
  }

  // The transitions page's thumbnails, drawn at twice their size too.
  const int BW = 2 * kBrowserThumbWidth, BH = 2 * kBrowserThumbHeight;
  const Pictures browserPictures(BW, BH);
  const std::filesystem::path browsers = std::filesystem::path(argv[1]) / "Resources" / "Transitions";
  const struct {
    const char* folder;
    int count;
  } groups[] = {{"Standard", int(TransitionsStandard.size())},
                {"3D", int(Transitions3D.size())},
                {"Gradient", zt::tools::kTransitionMaskCount},
                {"Dual", int(TransitionsDual.size())}};
  for (int group = 0; group < 4; ++group) {
    for (int index = 0; index < groups[group].count; ++index) {
      const int kind = group == 0   ? TransitionsStandard[std::size_t(index)]
                       : group == 1 ? Transitions3D[std::size_t(index)]
                       : group == 2 ? saGradientMask
                                    : TransitionsDual[std::size_t(index)];
      const Bitmap32 thumb = drawCell(kind, group == 2 ? index : -1, browserPictures, BW, BH);
      ok = save(halved(thumb), browsers / groups[group].folder / (std::to_string(index + 1) + ".png"), 1) && ok;
    }
  }
  return ok ? 0 : 1;
}
