// Projects saved and opened through the global show: a round trip of every
// value the document stores, documents written by hand from the format's
// tables and on another system, failed saves, stopped loads and the checks
// that keep a damaged document from doing harm.

#include "engine/document/project_document.h"

#include <sched.h>

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <typeinfo>
#include <utility>
#include <string>
#include <vector>

#include "document_fixtures.h"
#include "engine/document/document_values.h"
#include "engine/document/layer_classes.h"
#include "engine/document/layer_kind_values.h"
#include "engine/document/slide_document.h"
#include "engine/document/slide_template.h"
#include "engine/layers/layer_kinds.h"
#include "engine/layers/orv_layer_3d_text.h"
#include "engine/layers/orv_layers.h"
#include "engine/layers/slide_transition_params.h"
#include "engine/scene/layer_camera.h"
#include "engine/scene/layer_background.h"
#include "engine/scene/layer_image.h"
#include "engine/show/transition_meshes.h"
#include "foundation/picture_utils.h"
#include "foundation/random.h"
#include "platform/imaging/image_writer.h"
#include "platform/imaging/packed_picture.h"
#include "log_capture.h"

namespace zt::engine {
namespace {

using testing::DocumentTest;

constexpr double k51 = 51.0 / 255.0, k102 = 102.0 / 255.0, k204 = 204.0 / 255.0;

// The values a key frame of the round trip carries, different per index.
void fillKeyFrame(TKeyFrame& k, int j) {
  // Gives each slot its own number, so that a value stored under a neighbour's name is noticed:
  // slot 0 holds -1.5 in the first key frame and -0.5 in the second, slot 1 holds -1.25 and -0.25.
  // The loop has to come first, because the colour slots are overwritten below with values that
  // fit a byte.
  for (std::size_t v = 0; v < SizeOfKeyFrameState; ++v) k.KeyFrameValue[v] = 0.25 * double(v) + j - 1.5;
  k.KeyFrameValue[KeyFrameValueShadowColorX] = k51;
  k.KeyFrameValue[KeyFrameValueShadowColorY] = k102;
  k.KeyFrameValue[KeyFrameValueShadowColorZ] = k204;
  // The fourth shadow component takes both ends of its byte, full in the first key frame and zero
  // in the second. With it the packed number uses its top eight bits, where a reader limited to
  // signed 32-bit numbers would go wrong.
  k.KeyFrameValue[KeyFrameValueShadowColorW] = j == 0 ? 1.0 : 0.0;
  // The contour, front and side colours have three components without a fourth. The first key
  // frame gets 0.8, 0.4, 0 and the second 0.2, 0.4, 1, so exchanging the first and last component,
  // the usual slip with packed colours, changes the result in both.
  for (auto [x, y, z] : {std::array{KeyFrameValueConturColorX, KeyFrameValueConturColorY, KeyFrameValueConturColorZ},
                         std::array{KeyFrameValueColorX, KeyFrameValueColorY, KeyFrameValueColorZ},
                         std::array{KeyFrameValueColorZX, KeyFrameValueColorZY, KeyFrameValueColorZZ}}) {
    k.KeyFrameValue[x] = j == 0 ? k204 : k51;
    k.KeyFrameValue[y] = k102;
    k.KeyFrameValue[z] = j == 0 ? 0.0 : 1.0;
  }
  k.time = j == 0 ? 0.0 : 0.75;
  // Only the second key frame has the flag set. If the placement sets were attached one key frame
  // too early or too late, the flags would come back exchanged.
  k.IsFoundNewPosition = j == 1;
  // Multiples of one eighth are exact in a float, which lets the comparison ask for equality: the
  // first key frame gets 0.125, 0.25, 0.5, 0.875 and the second 0.25, 0.25, 0.625, 0.875.
  k.NewPosition = TFloatRect{0.125f * float(j + 1), 0.25f, 0.5f + 0.125f * float(j), 0.875f};
}

// Fills the key frame a new layer already owns and appends one more, so the layer must come here
// with exactly one for the name to hold. The easing mode belongs to the whole list and is set
// once.
void giveTwoKeyFrames(TLayer& layer) {
  layer.mKeyFrames.animation.mMode = TVrxEasingMode::em_BounceOut;
  fillKeyFrame(*layer.mKeyFrames.GetItems(0), 0);
  auto second = std::make_unique<TKeyFrame>();
  fillKeyFrame(*second, 1);
  // The new key frame is filled before this call, because the move leaves `second` empty and the
  // list owns the object from here on.
  layer.mKeyFrames.Add(std::move(second));
}

// Compares the key frames by index, so their order counts too. The ASSERT on the count leaves only
// this helper and not the calling test; it must stand ahead of the loop, which would otherwise ask
// the loaded list for key frames it does not have.
void expectSameKeyFrames(const TLayer& saved, const TLayer& loaded) {
  ASSERT_EQ(loaded.mKeyFrames.Count(), saved.mKeyFrames.Count());
  EXPECT_EQ(loaded.mKeyFrames.animation.mMode, saved.mKeyFrames.animation.mMode);
  for (int j = 0; j < saved.mKeyFrames.Count(); ++j) {
    const TKeyFrame& a = *saved.mKeyFrames.GetItems(j);
    const TKeyFrame& b = *loaded.mKeyFrames.GetItems(j);
    // The tolerance is for values that travel through text or through a packed byte. It is far
    // below 1/255, so a colour that is off by a single step still fails.
    for (std::size_t v = 0; v < SizeOfKeyFrameState; ++v)
      EXPECT_NEAR(b.KeyFrameValue[v], a.KeyFrameValue[v], 1e-12) << "key frame " << j << " value " << v;
    EXPECT_DOUBLE_EQ(b.time, a.time);
    // Each key frame keeps its own placement set.
    EXPECT_EQ(b.IsFoundNewPosition, a.IsFoundNewPosition) << j;
    EXPECT_EQ(b.NewPosition, a.NewPosition) << j;
  }
}

// Adds to the document fixture the one path that most tests save to and load from. It lies in
// `root_` beside the program folder, so pictures and songs placed under `root_` are also near the
// project when stored paths are resolved.
class ProjectDocument : public DocumentTest {
 protected:
  std::string project() const { return root_ + "/show.zent"; }
};

// Builds a show, saves it, copies its layers, empties the show and loads the file again, then
// compares. Nothing of the first show may remain when the file is read, or a value that was never
// stored would still seem to come back.
TEST_F(ProjectDocument, RoundTripKeepsEverySlideLayerKeyFrameTrackAndSetting) {
  const std::string photo = picture(root_ + "/photos/Cat.png", 40, 20);
  const std::string plate = picture(root_ + "/photos/plate.png", 16, 16);
  const std::string maskFile = picture(root_ + "/photos/mask.png", 8, 8);
  const std::string song1 = root_ + "/music/one.mp3", song2 = root_ + "/music/two.mp3";
  // The songs need to exist but not to play: a track whose file cannot be found does not reach the
  // loaded list, and the count of two further down would fail.
  writeText(song1, "ID3");
  writeText(song2, "ID3");

  show().Clear();
  show().SetAspect(3);
  auto slide = std::make_unique<TSlide>();
  slide->mTimeLength = 6.5;
  slide->mAnimationLength = 1.25;
  slide->mAnimation = saCircle2;
  slide->mIsEffectApply = true;
  slide->mTimeEasing.mMode = TVrxEasingMode::em_QuadIn;
  slide->Styled = true;
  slide->StyleName = "Тёплый";
  // The text holds two tracks of name, cut begin, cut end, fade in, fade out and volume, then the
  // start type and start time. Here the first is cut from 1 to 2 with fades 3 and 4 at volume 50,
  // the second from 5 to 6 with fades 7 and 8 at volume 60, with type 2 and time 300. All of it
  // lies within the ranges applied on reading, so the same text must come back.
  slide->AudioParams.LoadFromString("a.mp3***1***2***3***4***50***b.mp3***5***6***7***8***60***2***300***");
  slide->PreviewBitmap = std::make_shared<imaging::PackedPicture>(raster::Bitmap32(4, 3, 0x80FF0000u));

  auto photoLayer = std::make_unique<TLayerImage>();
  ASSERT_TRUE(photoLayer->loadImage(photo, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE));
  std::uint32_t w = 0, h = 0, w2 = 0, h2 = 0;
  photoLayer->mBackgroundId =
      TEXTURES[0]->loadTexture(plate, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, false, 0, 0, w, h, w2, h2);
  // The mask is loaded as alpha and clamped to its edge, unlike the photo and the plate. The size
  // variables are merely required by the call and are overwritten by it; the test reads the sizes
  // from the loaded layer instead.
  photoLayer->mMaskId = TEXTURES[0]->loadTexture(maskFile, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE,
                                                 GL_UNSIGNED_BYTE, false, 0, GL_ALPHA, w, h, w2, h2);
  // The layer's own colour also uses whole byte fractions, for the same reason as the key frames'
  // colours.
  photoLayer->mColor = TVector3{float(k51), float(k102), float(k204)};
  photoLayer->z = -4.5;
  photoLayer->renderLevel = 100007;
  photoLayer->mGlobalAlpha = 0.5;
  photoLayer->mCheckMask = true;
  photoLayer->blur = false;
  photoLayer->alias = 3;
  photoLayer->radius3 = 0.125;
  photoLayer->numPoints = 64;
  photoLayer->mOpaqueIndices = 12;
  photoLayer->mOpaqueShadowIndices = 34;
  giveTwoKeyFrames(*photoLayer);
  auto backgroundLayer = std::make_unique<TLayerBackground>();
  giveTwoKeyFrames(*backgroundLayer);
  // The background goes in ahead of the photo, and after loading the test looks for it at place 0.
  // The copies in `saved` follow the same order, so `saved[0]` is compared with the background and
  // `saved[1]` with the photo.
  slide->Add(std::move(backgroundLayer));
  slide->Add(std::move(photoLayer));
  show().Add(std::move(slide));
  // A slide with nothing set shows that a missing preview stays null. It also makes the begin time
  // visible, since a slide begins while the transition of the one before it is still counted.
  show().Add(std::make_unique<TSlide>());

  controls::TTrackList tracks(nullptr);
  tracks.Volume = 65;
  tracks.FadersEnabled = false;
  tracks.FadersStart = 1500;
  tracks.FadersEnd = 2500;
  // Both cuts take 1000 off each end, giving 1000 to 179000 for the first song and 1000 to 239000
  // for the second. They satisfy begin <= end <= duration, so the limits applied on reading leave
  // them alone.
  for (const auto& [file, duration] : {std::pair{song1, 180000}, std::pair{song2, 240000}}) {
    auto track = std::make_unique<controls::TMusicTrack>(&tracks);
    track->FileName = file;
    track->Duration = duration;
    track->CutBegin = 1000;
    track->CutEnd = duration - 1000;
    tracks.AddTrack(std::move(track));
  }
  // The settings differ from what a document without them gives, for example position 4 instead of
  // 2, size 33 instead of 20, blend 44 instead of 100 and second key frame 60 instead of 80. A
  // setting that was not stored would come back as its default and be noticed.
  TSlideShowSettings settings;
  settings.DefaultAnimationMode = TVrxEasingMode::em_CubicOut;
  settings.DefaultSecondKeyFrame = 60;
  settings.DefaultTimeLength = 4.5f;
  settings.DefaultAnimationLength = 0.75f;
  settings.DefaultBackgroundData.BackgroundType = btGradient;
  settings.DefaultBackgroundData.GradientColor1 = 0x123456;
  settings.WTUse = true;
  settings.WTPos = 4;
  // No such picture is created here: the path has to come back as text whether or not the file is
  // there.
  settings.WTPath = root_ + "/logo.png";
  settings.WTSize = 33;
  settings.WTBlend = 44;

  ASSERT_TRUE(SaveSlideShow(project(), &tracks, &settings));
  EXPECT_EQ(rootChildren(project()), (std::vector<std::string>{"Settings", "Slide0", "Slide1", "Tracks"}));

  // Keep what was saved, then read it into a fresh show.
  std::vector<std::unique_ptr<TLayer>> saved;
  for (int i = 0; i < show().Get(0)->Count(); ++i) {
    // Clearing the show takes its layers away, so the comparison needs copies of its own. Allocate
    // and Copy work through the base class, which lets the loop handle the background and the
    // photo without knowing their types.
    saved.push_back(show().Get(0)->GetItems(i)->Allocate());
    saved.back()->Copy(*show().Get(0)->GetItems(i));
  }
  show().Clear();
  // Moves the aspect away from 3, so that the 3 expected after loading can only come from the
  // document.
  show().SetAspect(0);
  controls::TTrackList loadedTracks(nullptr);
  TSlideShowSettings loadedSettings;
  ASSERT_TRUE(LoadSlideShow(project(), &loadedTracks, &loadedSettings, nullptr, true));

  ASSERT_EQ(show().Count(), 2);
  EXPECT_EQ(show().GetAspectType(), 3);
  const TSlide& s = *show().Get(0);
  EXPECT_EQ(s.EngineVersion, kDocumentSlideVersion);
  EXPECT_DOUBLE_EQ(s.mTimeLength, 6.5);
  EXPECT_DOUBLE_EQ(s.mAnimationLength, 1.25);
  EXPECT_EQ(s.mAnimation, saCircle2);
  EXPECT_TRUE(s.mIsEffectApply);
  EXPECT_EQ(s.mTimeEasing.mMode, TVrxEasingMode::em_QuadIn);
  EXPECT_TRUE(s.Styled);
  EXPECT_EQ(s.StyleName, "Тёплый");
  EXPECT_EQ(s.AudioParams.SaveToString(), "a.mp3***1***2***3***4***50***b.mp3***5***6***7***8***60***2***300***");
  ASSERT_NE(s.PreviewBitmap, nullptr);
  EXPECT_EQ(s.PreviewBitmap->width(), 4);
  EXPECT_EQ(show().Get(1)->PreviewBitmap, nullptr);
  // The second slide begins at 6.5 - 1.25 = 5.25: the first slide's length less its transition,
  // during which the two overlap.
  EXPECT_DOUBLE_EQ(show().Get(1)->mBeginTime, 6.5 - 1.25);

  ASSERT_EQ(s.Count(), 2);
  const auto* background = dynamic_cast<const TLayerBackground*>(s.GetItems(0));
  const auto* image = dynamic_cast<const TLayerImage*>(s.GetItems(1));
  ASSERT_NE(background, nullptr);
  ASSERT_NE(image, nullptr);
  // The cast alone does not tell the photo from a background, because a background layer also
  // passes as a TLayerImage; the kind does.
  EXPECT_EQ(image->kind(), TLayerKind::Image);
  EXPECT_EQ(TEXTURES[0]->getPath(image->mTextureId), photo);
  EXPECT_EQ(TEXTURES[0]->getPath(image->mBackgroundId), plate);
  EXPECT_EQ(TEXTURES[0]->getPath(image->mMaskId), maskFile);
  // The width is that of the picture file, 40 by 20, and the mask's is 8. Finding them here shows
  // that the files were opened again and not just their paths remembered.
  EXPECT_EQ(image->mWidth, 40u);
  EXPECT_EQ(image->mMaskWidth, 8u);
  EXPECT_FLOAT_EQ(image->mColor.y, float(k102));
  EXPECT_DOUBLE_EQ(image->z, -4.5);
  EXPECT_EQ(image->renderLevel, 100007);
  EXPECT_DOUBLE_EQ(image->mGlobalAlpha, 0.5);
  EXPECT_TRUE(image->mCheckMask);
  EXPECT_FALSE(image->blur);
  EXPECT_EQ(image->alias, 3u);
  EXPECT_EQ(image->numPoints, 64);
  EXPECT_EQ(image->mOpaqueIndices, 12);
  EXPECT_EQ(image->mOpaqueShadowIndices, 34);
  expectSameKeyFrames(*saved[0], *background);
  expectSameKeyFrames(*saved[1], *image);

  ASSERT_EQ(loadedTracks.Count(), 2);
  EXPECT_EQ(loadedTracks.GetTrack(1)->FileName, song2);
  EXPECT_EQ(loadedTracks.GetTrack(1)->Duration, 240000);
  EXPECT_EQ(loadedTracks.GetTrack(1)->CutBegin, 1000);
  EXPECT_EQ(loadedTracks.GetTrack(1)->CutEnd, 239000);
  EXPECT_EQ(loadedTracks.Volume, 65);
  EXPECT_FALSE(loadedTracks.FadersEnabled);
  EXPECT_EQ(loadedTracks.FadersStart, 1500);
  EXPECT_EQ(loadedTracks.FadersEnd, 2500);

  EXPECT_EQ(loadedSettings.DefaultAnimationMode, TVrxEasingMode::em_CubicOut);
  EXPECT_EQ(loadedSettings.DefaultSecondKeyFrame, 60);
  EXPECT_FLOAT_EQ(loadedSettings.DefaultTimeLength, 4.5f);
  EXPECT_FLOAT_EQ(loadedSettings.DefaultAnimationLength, 0.75f);
  EXPECT_TRUE(loadedSettings.DefaultBackgroundData.EqualsData(&settings.DefaultBackgroundData));
  EXPECT_TRUE(loadedSettings.WTUse);
  EXPECT_EQ(loadedSettings.WTPos, 4);
  EXPECT_EQ(loadedSettings.WTPath, settings.WTPath);
  EXPECT_EQ(loadedSettings.WTSize, 33);
  EXPECT_EQ(loadedSettings.WTBlend, 44);
}

// Opening a show of many photos builds the picture layers' meshes once the
// slides are read, on more than one thread: every layer must come out built
// and placed just as when it is built on its own, and the slides' order by
// depth must already see the values the layers start from.
// A placed mesh's vertices in the copy of a slot's geometry container.
std::vector<TCustomVertex> heldVertices(const TGeometryBatch& batch, int slot = 0) {
  // A slot of the container table is loaded once and the pointer kept for the whole call, so the
  // checks and the copying below look at the same container.
  const TGeometryContainer* c = GeometryContainers[std::size_t(slot)].load();
  const TGeometryMemory* block = c != nullptr ? c->GetItems(batch.beginbuffer) : nullptr;
  // A missing container, an invalid batch, an absent block or a range past the block's end gives
  // an empty list instead of a read out of bounds. Two empty lists compare equal, so a test that
  // relies on equality should also ask somewhere that the list is not empty.
  if (!IsValidBatch(batch) || block == nullptr || batch.vertexEnd > block->SizeOfVertices()) return {};
  // The range is half open, from vertexBegin up to but not including vertexEnd. The vertices are
  // copied out, so a caller can build or place further meshes and still compare them.
  const auto v = block->Vertices();
  return {v.begin() + batch.vertexBegin, v.begin() + batch.vertexEnd};
}

// Saves 40 slides of two pictures each, opens them, and checks the result in two passes: first
// where the meshes were placed, then what each contains against a layer built alone on this
// thread.
TEST_F(ProjectDocument, PictureLayersOfALargeShowAreBuiltAsEachOnItsOwn) {
  const std::string photo = picture(root_ + "/photos/wide.png", 40, 20);
  constexpr int kSlides = 40;
  show().Clear();
  for (int i = 0; i < kSlides; ++i) {
    auto slide = std::make_unique<TSlide>();
    for (int p = 0; p < 2; ++p) {
      auto layer = std::make_unique<TLayerImage>();
      ASSERT_TRUE(layer->loadImage(photo, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE));
      layer->radius3 = 0.01 * (i % 7 + 1);
      // Every layer of the show gets its own number of points, from 20 to 99: slide 3 has 26 and
      // 27. Together with the differing radius, scale and contour this makes a mesh that ended up
      // with the wrong layer visible.
      layer->numPoints = 20 + 2 * i + p;
      TKeyFrame& first = *layer->mKeyFrames.GetItems(0);
      first.KeyFrameValue[KeyFrameValueScaleX] = 0.5 + 0.05 * i;
      first.KeyFrameValue[KeyFrameValueContur] = 1.0 + 0.01 * i;
      // The layer written second is nearer: opening sorts it first.
      first.KeyFrameValue[KeyFrameValueTranslateZ] = p == 0 ? -1.0 : 2.0;
      slide->Add(std::move(layer));
    }
    show().Add(std::move(slide));
  }
  ASSERT_TRUE(SaveSlideShow(project(), nullptr, nullptr));
  show().Clear();
  ASSERT_TRUE(LoadSlideShow(project(), nullptr, nullptr, nullptr, false));

  ASSERT_EQ(show().Count(), kSlides);
  // The meshes lie in the containers in reading order (the layer written
  // first in a slide is the second once sorted), whichever thread built them
  // and whenever they were placed while the show was read. The slides the
  // preview is not about to draw (all but the first two) have let go of
  // theirs since.
  std::pair<std::uint32_t, std::uint32_t> last{0, 0};
  // Pairs compare by block first and then by vertex, so {0, 900} comes before {1, 0}. The flag is
  // needed because the first mesh may itself lie at {0, 0}, which is not greater than the starting
  // value of `last`.
  bool first = true;
  for (int i = 0; i < kSlides; ++i) {
    // Place 1 is visited ahead of place 0 because sorting by depth turned the two layers round,
    // and the meshes follow the order of reading.
    for (int k : {1, 0}) {
      auto* layer = dynamic_cast<TLayerImage*>(show().Get(i)->GetItems(k));
      ASSERT_NE(layer, nullptr);
      EXPECT_EQ(layer->geometryDropped(), i >= 2) << "slide " << i << " place " << k;
      // A layer that let go of its mesh has no current place to compare, so it takes no part in
      // the order check. With 40 slides, that leaves the four layers of the first two.
      if (layer->geometryDropped()) continue;
      const std::pair<std::uint32_t, std::uint32_t> at{layer->mGeometryBatch.beginbuffer,
                                                       layer->mGeometryBatch.vertexBegin};
      if (!first) {
        EXPECT_LT(last, at) << "slide " << i << " place " << k;
      }
      last = at;
      first = false;
    }
  }
  // A pass of its own, because it places dropped meshes again, while the pass above expects them
  // still dropped.
  for (int i = 0; i < kSlides; ++i) {
    const TSlide& slide = *show().Get(i);
    ASSERT_EQ(slide.Count(), 2) << i;
    for (int k = 0; k < 2; ++k) {
      auto* loaded = dynamic_cast<TLayerImage*>(slide.GetItems(k));
      ASSERT_NE(loaded, nullptr);
      // The expected number follows the sorting: place 0 holds the layer written second. For slide
      // 3 that is 27 at place 0 and 26 at place 1.
      EXPECT_EQ(loaded->numPoints, 20 + 2 * i + (1 - k)) << "slide " << i << " place " << k;
      EXPECT_TRUE(loaded->mWasCreate) << i;
      // What a dropped layer places again when it is drawn.
      loaded->remakeDroppedGeometry();
      EXPECT_TRUE(IsValidBatch(loaded->mShadowBatch)) << i;
      // The reference is a plain layer with the same values, built here from start to finish. Its
      // meshes lie elsewhere in the containers, so the vertices are compared and not the batches,
      // whose positions necessarily differ.
      TLayerImage alone;
      alone.Copy(*loaded);
      alone.createGeometry(true);
      EXPECT_EQ(heldVertices(loaded->mGeometryBatch), heldVertices(alone.mGeometryBatch)) << i;
      EXPECT_EQ(heldVertices(loaded->mShadowBatch), heldVertices(alone.mShadowBatch)) << i;
      EXPECT_EQ(loaded->mGeomBackgroundShadow.indices, alone.mGeomBackgroundShadow.indices) << i;
      EXPECT_EQ(heldVertices(loaded->mBorderBatch), heldVertices(alone.mBorderBatch)) << i;
      // Gives the comparisons above their meaning: had neither layer a shadow mesh, both lists
      // would be empty and equal.
      EXPECT_FALSE(heldVertices(loaded->mShadowBatch).empty()) << i;
      EXPECT_EQ(loaded->aabb.min.x, alone.aabb.min.x) << i;
      EXPECT_EQ(loaded->aabb.max.y, alone.aabb.max.y) << i;
    }
  }
}

// A show opened over another builds its picture layers in the mesh buffers
// the replaced show leaves: the meshes are those of each layer built alone,
// whether the shows are of one make or not.
TEST_F(ProjectDocument, PictureLayersOpenedOverAnotherShowAreBuiltAsEachOnItsOwn) {
  const std::string photo = picture(root_ + "/photos/wide.png", 40, 20);
  constexpr int kSlides = 40;
  // The ASSERTs inside return from the lambda only, which is allowed because it returns nothing.
  // It leaves the show filled with what it has just saved, and the first opening below relies on
  // that.
  const auto saveShow = [&](const std::string& path, int pointsBase) {
    show().Clear();
    for (int i = 0; i < kSlides; ++i) {
      auto slide = std::make_unique<TSlide>();
      slide->Add(std::make_unique<TLayerBackground>());
      for (int p = 0; p < 2; ++p) {
        auto layer = std::make_unique<TLayerImage>();
        ASSERT_TRUE(layer->loadImage(photo, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE));
        // A base of 60 gives 60 to 99 points and a base of 10 gives 10 to 49, so the two shows
        // never have a mesh of equal size. Slide 6 has 42 % 40 = 2 and 45 % 40 = 5, that is 62 and
        // 65 points in the first show and 12 and 15 in the other.
        layer->numPoints = pointsBase + (i * 7 + p * 3) % 40;
        // The border runs through 0, 0.05 and 0.1, so every third slide has a border of zero and
        // buffers pass between layers with and without one.
        layer->mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueBorder] = 0.05 * (i % 3);
        slide->Add(std::move(layer));
      }
      show().Add(std::move(slide));
    }
    ASSERT_TRUE(SaveSlideShow(path, nullptr, nullptr));
  };
  const std::string other = root_ + "/other.zent";
  saveShow(project(), 60);
  saveShow(other, 10);
  // The show in memory at the start is the other one, as it was saved last. The four openings
  // therefore go over a different show, over the same one, over a larger one and over a smaller
  // one, which covers reused buffers that are too small, too large and just right.
  for (const std::string& path : {project(), project(), other, project()}) {
    // Blocks up to this count belong to earlier openings. Taking the count before each load limits
    // the check below to the blocks that this opening added.
    const std::size_t blocksBefore = GeometryContainers[1].load()->Count();
    ASSERT_TRUE(LoadSlideShow(path, nullptr, nullptr, nullptr, false)) << path;
    ASSERT_EQ(show().Count(), kSlides);
    // Both slots were given the same meshes: every block of the opening is
    // held once, its copy shared by the two (the backgrounds are placed
    // twice while they are read, the second time over the first).
    const TGeometryContainer& slot1 = *GeometryContainers[1].load();
    // Without new blocks the loop that follows would check nothing and pass, so at least one is
    // required.
    ASSERT_GT(slot1.Count(), blocksBefore) << path;
    for (std::size_t b = blocksBefore; b < slot1.Count(); ++b)
      EXPECT_TRUE(slot1.GetItems(b)->SharesCopy()) << path << " block " << b;
    for (int i = 0; i < kSlides; ++i) {
      const TSlide& slide = *show().Get(i);
      ASSERT_EQ(slide.Count(), 3) << i;
      for (int k = 0; k < slide.Count(); ++k) {
        auto* loaded = dynamic_cast<TLayerImage*>(slide.GetItems(k));
        ASSERT_NE(loaded, nullptr);
        // A background layer passes the cast to TLayerImage, so the exact type is compared to
        // leave it out; only plain picture layers are built alone for comparison.
        if (typeid(*loaded) != typeid(TLayerImage)) continue;
        EXPECT_TRUE(loaded->mWasCreate) << i;
        loaded->remakeDroppedGeometry();  // as drawing it does
        TLayerImage alone;
        alone.Copy(*loaded);
        alone.createGeometry(true);
        // Pairs each of the layer's geometries with the batch that says where its vertices lie.
        // The pointers lead into the layer passed in, so both layers have to outlive the lists, as
        // they do within this round of the loop.
        const auto meshesOf = [](TLayerImage& l) {
          return std::vector<std::pair<const TGeometry*, const TGeometryBatch*>>{
              {&l.geom, &l.mGeometryBatch},
              {&l.mGeomShadow, &l.mShadowBatch},
              {&l.mGeomDirka, &l.mDirkaBatch},
              {&l.mGeomDirkaShadow, &l.mDirkaShadowBatch},
              {&l.mGeomBackground, &l.mBackgroundBatch},
              {&l.mGeomBackgroundShadow, &l.mBackgroundShadowBatch},
              {&l.mGeomBorder, &l.mBorderBatch}};
        };
        const auto mine = meshesOf(*loaded), its = meshesOf(alone);
        for (std::size_t m = 0; m < mine.size(); ++m) {
          // The vertices are in the containers' copies, the rest with the layer.
          EXPECT_EQ(heldVertices(*mine[m].second), heldVertices(*its[m].second))
              << path << " slide " << i << " layer " << k << " mesh " << m;
          EXPECT_EQ(mine[m].first->indices, its[m].first->indices) << path << " slide " << i << " layer " << k;
          EXPECT_EQ(mine[m].first->beginVertices, its[m].first->beginVertices)
              << path << " slide " << i << " layer " << k;
        }
      }
    }
  }
}

// A test begins with a show of one slide, so adding one gives Slide0 and Slide1. The Settings
// element is written although no settings are passed, and a document without it would not open
// successfully.
TEST_F(ProjectDocument, WithoutTrackListNoTracksElementIsWritten) {
  show().Add(std::make_unique<TSlide>());
  ASSERT_TRUE(SaveSlideShow(project(), nullptr, nullptr));
  EXPECT_EQ(rootChildren(project()), (std::vector<std::string>{"Settings", "Slide0", "Slide1"}));
}

// The format's tables, written out by hand with the letter case of another
// writer: two of three slides present, a class outside the table, a key
// frame with every colour packing and one without "colorZ", a placement set
// after each key frame, and tracks read without a track list.
std::string handWrittenDocument() {
  // The colours are easier to follow in hexadecimal: shCol 2168471603 is 0x81404033, conCol
  // 3368601 is 0x336699, color 16711680 is 0xFF0000 and 65280 is 0x00FF00. The first is larger
  // than a signed 32-bit number can hold. The placement sets are siblings of the key frames and
  // share their names, so only their position ties a set to the key frame before it.
  return "<?xml version=\"1.0\" encoding=\"UTF-16\"?><VelmoraPRO>"
         "<Settings><DefAnimMode>13</DefAnimMode><DefTime>3.5</DefTime><Aspect>1</Aspect>"
         "<SLIDECOUNT>3</SLIDECOUNT></Settings>"
         "<Slide0><Ver>3</Ver><TimeLength>4</TimeLength><Transition>12</Transition><LayerCount>2</LayerCount>"
         "<Layer0><Class>TLayerWhatever</Class></Layer0>"
         "<Layer1><Class>TLayerImage</Class><nnumpoints>12</nnumpoints><Level>100003</Level>"
         "<KEYFRAMECOUNT>2</KEYFRAMECOUNT><KeyFrameAnim>7</KeyFrameAnim>"
         "<KeyFrame0><time>0</time><tr1>0.5</tr1>"
         "<shCol>2168471603</shCol><conCol>3368601</conCol><color>16711680</color><colorZ>255</colorZ></KeyFrame0>"
         "<FNPos>0</FNPos><NPos1>0.1</NPos1><NPos2>0.2</NPos2><NPos3>0.3</NPos3><NPos4>0.4</NPos4>"
         "<keyframe1><Time>0.5</Time><color>65280</color></keyframe1>"
         "<FNPos>-1</FNPos><NPos1>0.5</NPos1><NPos2>0.6</NPos2><NPos3>0.7</NPos3><NPos4>0.8</NPos4>"
         "</Layer1></Slide0>"
         "<Slide2><TimeLength>9</TimeLength></Slide2>"
         "<Tracks><TrackCount>1</TrackCount><Track0><FN>x.mp3</FN></Track0></Tracks>"
         "</VelmoraPRO>";
}

TEST_F(ProjectDocument, DocumentWrittenFromTheTablesReadsBack) {
  writeDocument(project(), handWrittenDocument());
  TSlideShowSettings settings;
  ASSERT_TRUE(LoadSlideShow(project(), nullptr, &settings, nullptr, false));

  EXPECT_EQ(settings.DefaultAnimationMode, TVrxEasingMode::em_CubicIn);
  EXPECT_FLOAT_EQ(settings.DefaultTimeLength, 3.5f);
  // From here on the document is silent and the defaults show: 80 for the second key frame, then
  // no WTUse, position 2, size 20 and blend 100.
  EXPECT_EQ(settings.DefaultSecondKeyFrame, 80);
  EXPECT_FALSE(settings.WTUse);
  EXPECT_EQ(settings.WTPos, 2);
  EXPECT_EQ(settings.WTSize, 20);
  EXPECT_EQ(settings.WTBlend, 100);
  EXPECT_EQ(show().GetAspectType(), 1);
  // Three slides are announced and Slide1 is absent, so the gap closes and Slide2 is found at
  // index 1 with its length of 9.
  ASSERT_EQ(show().Count(), 2);
  EXPECT_DOUBLE_EQ(show().Get(1)->mTimeLength, 9);
  // A slide without a "Ver" element counts as one of the old version. Without a transition and its
  // time it gets saAlpha and the default length.
  EXPECT_EQ(show().Get(1)->EngineVersion, kOldDocumentSlideVersion);
  EXPECT_EQ(show().Get(1)->mAnimation, saAlpha);
  EXPECT_DOUBLE_EQ(show().Get(1)->mAnimationLength, kDefaultTransitionLength);

  const TSlide& s = *show().Get(0);
  EXPECT_EQ(s.mAnimation, saCircle);
  ASSERT_EQ(s.Count(), 1);  // the unknown class is skipped
  const TLayer& layer = *s.GetItems(0);
  EXPECT_EQ(layer.numPoints, 12);
  EXPECT_EQ(layer.renderLevel, 100003);
  EXPECT_EQ(layer.mKeyFrames.animation.mMode, TVrxEasingMode(7));
  ASSERT_EQ(layer.mKeyFrames.Count(), 2);
  const TKeyFrame& k0 = *layer.mKeyFrames.GetItems(0);
  const TKeyFrame& k1 = *layer.mKeyFrames.GetItems(1);
  EXPECT_DOUBLE_EQ(k0.KeyFrameValue[KeyFrameValueTranslateX], 0.5);
  // shCol 0x81404033: W at 24-31, X at 16-23, Y at 8-15, Z at 0-7.
  EXPECT_DOUBLE_EQ(k0.KeyFrameValue[KeyFrameValueShadowColorW], 0x81 / 255.0);
  EXPECT_DOUBLE_EQ(k0.KeyFrameValue[KeyFrameValueShadowColorX], 0x40 / 255.0);
  EXPECT_DOUBLE_EQ(k0.KeyFrameValue[KeyFrameValueShadowColorY], 0x40 / 255.0);
  EXPECT_DOUBLE_EQ(k0.KeyFrameValue[KeyFrameValueShadowColorZ], 0x33 / 255.0);
  // conCol 0x336699: red in the low byte.
  EXPECT_DOUBLE_EQ(k0.KeyFrameValue[KeyFrameValueConturColorX], 0x99 / 255.0);
  EXPECT_DOUBLE_EQ(k0.KeyFrameValue[KeyFrameValueConturColorY], 0x66 / 255.0);
  EXPECT_DOUBLE_EQ(k0.KeyFrameValue[KeyFrameValueConturColorZ], 0x33 / 255.0);
  // The number 0xFF0000 keeps its set bits in the third byte, which is the last component here, as
  // for conCol. In colorZ the number 255 fills the low byte and so the first component.
  EXPECT_DOUBLE_EQ(k0.KeyFrameValue[KeyFrameValueColorZ], 1.0);
  EXPECT_DOUBLE_EQ(k0.KeyFrameValue[KeyFrameValueColorZX], 1.0);
  EXPECT_DOUBLE_EQ(k0.KeyFrameValue[KeyFrameValueColorZZ], 0.0);
  // Without "colorZ" the side takes the front colour.
  EXPECT_DOUBLE_EQ(k1.KeyFrameValue[KeyFrameValueColorY], 1.0);
  EXPECT_DOUBLE_EQ(k1.KeyFrameValue[KeyFrameValueColorZY], 1.0);
  EXPECT_DOUBLE_EQ(k1.KeyFrameValue[KeyFrameValueColorZX], 0.0);
  EXPECT_DOUBLE_EQ(k1.time, 0.5);
  // Each key frame its own placement set.
  EXPECT_FALSE(k0.IsFoundNewPosition);
  EXPECT_EQ(k0.NewPosition, (TFloatRect{0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_TRUE(k1.IsFoundNewPosition);
  EXPECT_EQ(k1.NewPosition, (TFloatRect{0.5f, 0.6f, 0.7f, 0.8f}));
}

// Each number in this document has a fraction that matters. A reader stopping at the comma would
// turn 7,25 into 7, 0,75 into 0 and -4,5 into -4, and each of these differs from what is expected
// below.
TEST_F(ProjectDocument, WindowsDocumentWithBackslashesAndCommaDecimalMark) {
  // The photo was moved from its Windows folder into the project's folder;
  // the plate sits in a sub-folder stored with "\".
  const std::string photo = picture(root_ + "/Cat.png", 12, 6);
  const std::string plate = picture(root_ + "/pics/wood.png", 4, 4);
  writeText(root_ + "/Song.mp3", "ID3");
  writeDocument(project(),
                "<?xml version=\"1.0\" encoding=\"UTF-16\"?><VelmoraPRO>"
                "<Settings><DefTime>7,25</DefTime><SlideCount>1</SlideCount></Settings>"
                "<Slide0><Ver>3</Ver><TimeLength>2,5</TimeLength><TransitionTime>0,75</TransitionTime>"
                "<LayerCount>1</LayerCount><Layer0><Class>TLayerImage</Class><Z>-4,5</Z>"
                "<Texture>C:\\Users\\Анна\\Pictures\\Cat.png</Texture><Bkgnd>pics\\wood.png</Bkgnd>"
                "<KeyFrameCount>1</KeyFrameCount><KeyFrame0><sc1>1,5</sc1><al>0,25</al></KeyFrame0>"
                "<FNPos>-1</FNPos><NPos1>0,125</NPos1></Layer0></Slide0>"
                "<Tracks><TrackCount>1</TrackCount><Track0><FN>D:\\Music\\Song.mp3</FN><DR>1000</DR></Track0></Tracks>"
                "</VelmoraPRO>");
  TSlideShowSettings settings;
  controls::TTrackList tracks(nullptr);
  ASSERT_TRUE(LoadSlideShow(project(), &tracks, &settings, nullptr, false));
  EXPECT_FLOAT_EQ(settings.DefaultTimeLength, 7.25f);
  const TSlide& s = *show().Get(0);
  EXPECT_DOUBLE_EQ(s.mTimeLength, 2.5);
  EXPECT_DOUBLE_EQ(s.mAnimationLength, 0.75);
  ASSERT_EQ(s.Count(), 1);
  const auto& image = dynamic_cast<const TLayerImage&>(*s.GetItems(0));
  EXPECT_DOUBLE_EQ(image.z, -4.5);
  EXPECT_EQ(TEXTURES[0]->getPath(image.mTextureId), photo);
  EXPECT_EQ(TEXTURES[0]->getPath(image.mBackgroundId), plate);
  const TKeyFrame& k = *image.mKeyFrames.GetItems(0);
  EXPECT_DOUBLE_EQ(k.KeyFrameValue[KeyFrameValueScaleX], 1.5);
  EXPECT_DOUBLE_EQ(k.KeyFrameValue[KeyFrameValueAlpha], 0.25);
  EXPECT_FLOAT_EQ(k.NewPosition.Left, 0.125f);
  ASSERT_EQ(tracks.Count(), 1);
  // The stored path names another drive. The song is found by its file name beside the project, in
  // the same way as the photo.
  EXPECT_EQ(tracks.GetTrack(0)->FileName, root_ + "/Song.mp3");
}

// A document's soundtrack values are held to what the program can make:
// 0 <= begin <= end <= length, the length within its bound, the volume in
// per cent and the fades within their bound.
TEST_F(ProjectDocument, HostileSoundtrackValuesAreHeldToTheirRangesOnReading) {
  writeText(root_ + "/Song.mp3", "ID3");
  // The ends of a signed 64-bit number. Subtracting one from the other, or adding to the upper
  // one, overflows, so a range can be enforced on them only by comparing and not by calculating
  // first.
  const std::string lo = "-9223372036854775808", hi = "9223372036854775807";
  // Each case gives the stored length, cut begin and cut end as text, and then the three numbers
  // expected. The length is limited first and the cuts follow it: a negative length becomes 0 and
  // draws cuts of 5 and 10 down to 0. An end of 2000 before a begin of 7000 is raised to 7000.
  const struct {
    const char* what;
    std::string dr, cb, ce;
    std::int64_t duration, begin, end;
  } cases[] = {
      {"cuts at the extremes", "240000", lo, hi, 240000, 0, 240000},
      {"every value at its top", hi, hi, hi, controls::kMaxMusicTrackMs, controls::kMaxMusicTrackMs,
       controls::kMaxMusicTrackMs},
      {"a negative length", lo, "5", "10", 0, 0, 0},
      {"an end before the begin", "9000", "7000", "2000", 9000, 7000, 7000},
      {"an ordinary cut", "9000", "1000", "8000", 9000, 1000, 8000},
  };
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><VelmoraPRO><Settings><SlideCount>1</SlideCount>"
                    "</Settings><Slide0></Slide0><Tracks><TrackCount>" +
                    std::to_string(std::size(cases)) + "</TrackCount><Vol>" + hi + "</Vol><FS>" + lo +
                    "</FS><FE>2147483647</FE>";
  // All cases go into one document as tracks of their own, naming the same song. The announced
  // count comes from the table, so a new case needs no change here.
  for (std::size_t i = 0; i < std::size(cases); ++i)
    xml += "<Track" + std::to_string(i) + "><FN>Song.mp3</FN><DR>" + cases[i].dr + "</DR><CB>" + cases[i].cb +
           "</CB><CE>" + cases[i].ce + "</CE></Track" + std::to_string(i) + ">";
  writeDocument(project(), xml + "</Tracks></VelmoraPRO>");
  controls::TTrackList tracks(nullptr);
  ASSERT_TRUE(LoadSlideShow(project(), &tracks, nullptr, nullptr, false));
  // The volume and the end fade were stored far above their bounds and come down to them; the
  // start fade was far below zero and comes up to 0.
  EXPECT_EQ(tracks.Volume, controls::kMaxMusicVolume);
  EXPECT_EQ(tracks.FadersStart, 0);
  EXPECT_EQ(tracks.FadersEnd, controls::kMaxMusicFaderMs);
  ASSERT_EQ(tracks.Count(), int(std::size(cases)));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    const controls::TMusicTrack* t = tracks.GetTrack(int(i));
    EXPECT_EQ(t->Duration, cases[i].duration);
    EXPECT_EQ(t->CutBegin, cases[i].begin);
    EXPECT_EQ(t->CutEnd, cases[i].end);
  }
}

// The slides' own and transition sounds are held to the soundtrack's
// ranges on reading, so that what plays and what is added up stays sound.
TEST_F(ProjectDocument, HostileSlideSoundValuesAreHeldToTheirRangesOnReading) {
  const std::string lo = "-9223372036854775808", hi = "9223372036854775807";
  const std::string i32lo = "-2147483648", i32hi = "2147483647";
  constexpr std::int64_t kTop = controls::kMaxSoundMs;
  // Text as stored first, then the numbers expected. Out-of-range values are treated in two ways:
  // cuts, fades, volume and start time move to the nearest bound, while a start type outside the
  // known ones, -1 or the largest number, becomes 0. An end below its begin is raised to it, so
  // 7000 and 2000 give 7000 and 7000.
  const struct {
    const char* what;
    // cut begin, cut end, fade in, fade out, volume of both tracks; the
    // start type and time.
    std::string cb, ce, fi, fo, vol, type, time;
    std::int64_t begin, end;
    int fadeIn, fadeOut, volume, startType, startTime;
  } cases[] = {
      {"cuts at the extremes", lo, hi, i32lo, i32hi, i32hi, "2", i32lo, 0, kTop, 0, controls::kMaxSoundFadeMs, 100,
       2, 0},
      {"every value at its top", hi, hi, i32hi, i32hi, i32hi, i32hi, i32hi, kTop, kTop, controls::kMaxSoundFadeMs,
       controls::kMaxSoundFadeMs, 100, 0, 86400000},
      {"an end before the begin", "7000", "2000", "-5", "300", "-7", "-1", "2500", 7000, 7000, 0, 300, 0, 0, 2500},
      {"an ordinary sound", "1000", "8000", "200", "300", "55", "1", "0", 1000, 8000, 200, 300, 55, 1, 0},
  };
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><VelmoraPRO><Settings><SlideCount>" +
                    std::to_string(std::size(cases)) + "</SlideCount></Settings>";
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    // The same five values serve the slide's sound and the transition's sound, so each case checks
    // both tracks against a single row of expectations.
    const std::string track = c.cb + "***" + c.ce + "***" + c.fi + "***" + c.fo + "***" + c.vol + "***";
    const std::string slide = "Slide" + std::to_string(i);
    xml += "<" + slide + "><TimeLength>5</TimeLength><TransitionTime>1</TransitionTime><Audio>song.mp3***" + track +
           "whoosh.wav***" + track + c.type + "***" + c.time + "***</Audio></" + slide + ">";
  }
  writeDocument(project(), xml + "</VelmoraPRO>");
  ASSERT_TRUE(LoadSlideShow(project(), nullptr, nullptr, nullptr, false));
  ASSERT_EQ(show().Count(), int(std::size(cases)));

  std::int64_t soundTotal = 0;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.what);
    const TSlideAudio& audio = show().Get(int(i))->AudioParams;
    for (const TBassTrack* t : {&audio.SlideTrack, &audio.TransitionTrack}) {
      EXPECT_EQ(t->CutBegin, c.begin);
      EXPECT_EQ(t->CutEnd, c.end);
      EXPECT_EQ(t->FaderIn, c.fadeIn);
      EXPECT_EQ(t->FaderOut, c.fadeOut);
      EXPECT_EQ(t->VolumeTrack, c.volume);
      // Both tracks of a case add to the sum. The first case gives twice the full range, the next
      // two give nothing because begin equals end, and the ordinary one gives 8000 - 1000 = 7000
      // twice.
      soundTotal += t->GetDuration();
    }
    EXPECT_EQ(audio.SlideTrackStartType, c.startType);
    EXPECT_EQ(audio.SlideTrackStartTime, c.startTime);
  }
  // The lengths add up as plain numbers would: two whole-range sounds and two
  // ordinary ones.
  EXPECT_EQ(soundTotal, 2 * kTop + 2 * 7000);
}

// Of three tracks the middle one has no file. The test follows it through a load, a save over the
// same project and another load, and expects it in its old place each time.
TEST_F(ProjectDocument, MissingTrackIsKeptInItsPlaceAndSavedBack) {
  writeText(root_ + "/first.mp3", "ID3");
  writeText(root_ + "/third.mp3", "ID3");
  writeDocument(project(),
                "<?xml version=\"1.0\" encoding=\"UTF-16\"?><VelmoraPRO><Settings><SlideCount>1</SlideCount>"
                "</Settings><Slide0></Slide0><Tracks><TrackCount>3</TrackCount>"
                "<Track0><FN>first.mp3</FN><DR>10</DR></Track0>"
                "<Track1><FN>E:\\Gone\\second.mp3</FN><DR>20</DR><CB>1</CB><CE>19</CE></Track1>"
                "<Track2><FN>third.mp3</FN><DR>30</DR></Track2></Tracks></VelmoraPRO>");
  controls::TTrackList tracks(nullptr);
  TKeptTracks kept;
  ASSERT_TRUE(LoadSlideShow(project(), &tracks, nullptr, nullptr, false, &kept));
  ASSERT_EQ(tracks.Count(), 2);  // only playable tracks reach the list
  // The list closes the gap, so index 1 is the third track of the document, of length 30.
  EXPECT_EQ(tracks.GetTrack(1)->Duration, 30);
  ASSERT_EQ(kept.size(), 1u);
  // The position counts in the document's own order from zero, which puts the missing track
  // between the two that were found. Saving needs this number, as the list itself no longer shows
  // where the gap was.
  EXPECT_EQ(kept[0].Position, 1u);

  // The kept tracks have to be handed to the save as well; the track list holds only the two songs
  // that were found.
  ASSERT_TRUE(SaveSlideShow(project(), &tracks, nullptr, &kept));
  controls::TTrackList again(nullptr);
  TKeptTracks keptAgain;
  ASSERT_TRUE(LoadSlideShow(project(), &again, nullptr, nullptr, false, &keptAgain));
  ASSERT_EQ(again.Count(), 2);
  ASSERT_EQ(keptAgain.size(), 1u);
  EXPECT_EQ(keptAgain[0].Position, 1u);
  // The path is the stored one, not a rewritten one, so the song can be found again if the file
  // returns.
  EXPECT_EQ(keptAgain[0].FileName, "E:\\Gone\\second.mp3");
  EXPECT_EQ(keptAgain[0].Duration, 20);
  EXPECT_EQ(keptAgain[0].CutBegin, 1);
  EXPECT_EQ(keptAgain[0].CutEnd, 19);
  // Without a list to keep them in, missing tracks are dropped and the rest keep their order.
  controls::TTrackList plain(nullptr);
  // The file still names three tracks here; the missing one disappears only from what this load
  // hands over.
  ASSERT_TRUE(LoadSlideShow(project(), &plain, nullptr, nullptr, false));
  ASSERT_EQ(plain.Count(), 2);
  EXPECT_EQ(plain.GetTrack(0)->Duration, 10);
  EXPECT_EQ(plain.GetTrack(1)->Duration, 30);
}

TEST_F(ProjectDocument, FailedSaveKeepsThePreviousFileByteForByte) {
  ASSERT_TRUE(SaveSlideShow(project(), nullptr, nullptr));
  const std::string before = bytesOf(project());
  ASSERT_FALSE(before.empty());

  // A much larger show, written under a file size limit it cannot meet.
  for (int i = 0; i < 40; ++i) {
    // Previews and picture layers on 40 slides make the new document larger than the old one by
    // more than the limit below leaves room for.
    auto slide = std::make_unique<TSlide>();
    slide->PreviewBitmap = std::make_shared<imaging::PackedPicture>(raster::Bitmap32(64, 64, 0xFF00FF00u));
    slide->Add(std::make_unique<TLayerImage>());
    show().Add(std::move(slide));
  }
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored the write fails with an error instead, which is the failure the save has to handle.
  auto* oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = old;
  // Only the soft limit is lowered, so it can be raised again without special rights. The
  // allowance is the old file's size and 4096 bytes more: enough to begin writing, too little to
  // finish.
  limited.rlim_cur = before.size() + 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  // The result is kept instead of checked on the spot. The limit and the signal handling apply to
  // the whole process and are put back before any check, since a limit left in place would also
  // hit whatever is written next.
  const bool saved = SaveSlideShow(project(), nullptr, nullptr);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(saved);
  EXPECT_EQ(bytesOf(project()), before);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(root_)) left.push_back(entry.path().filename());
  // The folder started with the project and the program folder, so a third entry would be a partly
  // written file left behind.
  EXPECT_EQ(left.size(), 2u) << "only the project and the program folder remain";
}

// A project without write permission is refused, as a read-only picture
// is: the save answers why, and the file stays as it was.
TEST_F(ProjectDocument, AReadOnlyProjectIsRefusedWithTheReason) {
  ASSERT_TRUE(SaveSlideShow(project(), nullptr, nullptr));
  const std::string before = bytesOf(project());
  // The added slide makes the show differ from the file. Without it, a save that went through
  // could write the same bytes and be mistaken for a refusal.
  show().Add(std::make_unique<TSlide>());
  std::filesystem::permissions(project(), std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                              std::filesystem::perms::others_read);
  std::string error;
  EXPECT_FALSE(SaveSlideShow(project(), nullptr, nullptr, nullptr, &error));
  // Searching backwards from position 0 can only match at the start, so this asks that the message
  // begins with this text.
  EXPECT_EQ(error.rfind("Error write file\r\n", 0), 0u) << error;
  EXPECT_NE(error.find("read-only"), std::string::npos) << error;
  EXPECT_NE(error.find(project()), std::string::npos) << error;
  EXPECT_EQ(bytesOf(project()), before);
  // Adds the write permission to the read ones instead of replacing them, so the file can still be
  // read afterwards.
  std::filesystem::permissions(project(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  EXPECT_TRUE(SaveSlideShow(project(), nullptr, nullptr, nullptr, &error));
  // The string still holds the reason of the refusal when it is passed in, so finding it empty
  // shows that a successful save clears it.
  EXPECT_TRUE(error.empty()) << error;
  EXPECT_NE(bytesOf(project()), before);
}

// What a killed save left beside the project (its temporary file, which no
// save holds any more) goes with the next save.
TEST_F(ProjectDocument, TheNextSaveRemovesWhatAKilledSaveLeft) {
  ASSERT_TRUE(SaveSlideShow(project(), nullptr, nullptr));
  writeText(root_ + "/.ztQ3xk9A", "half of a project");
  // A hidden file of the user's own: the clean-up must not take a leading dot alone as a sign of a
  // leftover.
  writeText(root_ + "/.notes", "the user's");
  ASSERT_TRUE(SaveSlideShow(project(), nullptr, nullptr));
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(root_)) left.push_back(entry.path().filename());
  // A directory is listed in no particular order, so the names are sorted before being compared
  // with a fixed list.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".notes", "program", "show.zent"}));
}

TEST_F(ProjectDocument, StopDuringLoadGivesFalseAndPendingEventsSeeTheDocumentBusy) {
  for (int i = 0; i < 4; ++i) show().Add(std::make_unique<TSlide>());
  ASSERT_TRUE(SaveSlideShow(project(), nullptr, nullptr));
  EXPECT_FALSE(IsDocumentBusy());

  TLoadProgress progress;
  // The show has five slides, the one it starts with and four more, so a maximum of 50 makes each
  // slide worth 10. The positions reported ahead of the slides are 0, 10 and 20 when the third one
  // stops the load.
  progress.Max = 50;
  std::vector<int> positions;
  std::vector<bool> busy;
  progress.SetPosition = [&](int p) { positions.push_back(p); };
  progress.ProcessMessages = [&] {
    busy.push_back(IsDocumentBusy());
    // The position is set before the messages are processed, so three positions mean that the
    // third slide is about to be read. The stop takes effect before it, which leaves two slides in
    // the show.
    if (positions.size() == 3) progress.Stop = true;  // the user presses stop before the third slide
  };
  EXPECT_FALSE(LoadSlideShow(project(), nullptr, nullptr, &progress, true));
  EXPECT_EQ(show().Count(), 2);
  EXPECT_EQ(positions, (std::vector<int>{0, 10, 20}));
  EXPECT_EQ(busy, (std::vector<bool>{true, true, true}));
  // The busy state ends with a stopped load just as with a complete one; otherwise whatever waits
  // for the document to be free would wait forever.
  EXPECT_FALSE(IsDocumentBusy());

  // The same progress is used again, so the stop is taken back first. The second load also runs
  // without a message callback, and the position still has to reach the maximum at the end.
  progress.Stop = false;
  positions.clear();
  busy.clear();
  progress.ProcessMessages = nullptr;
  EXPECT_TRUE(LoadSlideShow(project(), nullptr, nullptr, &progress, true));
  EXPECT_EQ(show().Count(), 5);
  EXPECT_EQ(positions.back(), 50);
}

// The meshes of a large show take a while after its last slide: the user
// interface is let through meanwhile, and a stop there ends the opening
// without placing what is left.
TEST_F(ProjectDocument, AStopWhileTheLastMeshesAreBuiltEndsTheOpeningWithoutThem) {
  // On one processor the reader builds every mesh itself after the last
  // slide; with a helper thread how many are left then depends on timing.
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof(before), &before), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  // Takes the first processor the thread is allowed to use. Processor 0 may be outside the allowed
  // set, for example in a container, and choosing it blindly would make the call fail.
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &before)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
  // Puts the old set back when the test ends, including when an ASSERT returns early. Without it
  // every later test of this process would stay on one processor. The object is made only once the
  // narrowing has succeeded.
  struct RestoreAffinity {
    cpu_set_t mask;
    ~RestoreAffinity() { (void)sched_setaffinity(0, sizeof(mask), &mask); }
  } restore{before};
  const std::string photo = picture(root_ + "/photos/wide.png", 40, 20);
  constexpr int kSlides = 200;
  show().Clear();
  for (int i = 0; i < kSlides; ++i) {
    auto slide = std::make_unique<TSlide>();
    auto layer = std::make_unique<TLayerImage>();
    ASSERT_TRUE(layer->loadImage(photo, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE));
    slide->Add(std::move(layer));
    show().Add(std::move(slide));
  }
  ASSERT_TRUE(SaveSlideShow(project(), nullptr, nullptr));
  // Counts the slides whose picture has its mesh in place. It reads the current show at each call,
  // so it reports on the latest load.
  const auto placed = [&] {
    int count = 0;
    for (int i = 0; i < show().Count(); ++i)
      if (auto* layer = dynamic_cast<TLayerImage*>(show().Get(i)->GetItems(0)); layer != nullptr && layer->mWasCreate)
        ++count;
    return count;
  };

  // The complete run comes first and shows that, undisturbed, all 200 meshes are placed and
  // messages are still processed after the last slide. Only with that known does the shortfall of
  // the stopped run mean something.
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "stopped" : "whole");
    TLoadProgress progress;
    int passes = 0;
    progress.ProcessMessages = [&] {
      // One pass belongs to each slide, so passes 1 to 200 come from the reading and pass 201 is
      // the first during the building of the meshes.
      ++passes;
      // The first pass after the last slide comes from the meshes.
      if (stop && passes == kSlides + 1) progress.Stop = true;
    };
    EXPECT_EQ(LoadSlideShow(project(), nullptr, nullptr, &progress, false), !stop);
    // A stop this late still gives false but does not take slides away: the show has all of them,
    // some without a mesh.
    ASSERT_EQ(show().Count(), kSlides);
    EXPECT_GT(passes, kSlides);
    if (stop) {
      // Exactly one pass more than there are slides means that the opening ended at the stop and
      // did not go on asking.
      EXPECT_EQ(passes, kSlides + 1);
      EXPECT_LT(placed(), kSlides);
    } else {
      EXPECT_EQ(placed(), kSlides);
    }
  }
}

// Goes through two levels of failure. A file that cannot be read as a container leaves the show as
// it was, while a readable document without settings still replaces it.
TEST_F(ProjectDocument, FilesThatAreNoProjectLeaveOrEmptyTheShowSafely) {
  show().Add(std::make_unique<TSlide>());
  writeText(project(), "not a container at all");
  EXPECT_FALSE(LoadSlideShow(project(), nullptr, nullptr, nullptr, false));
  EXPECT_EQ(show().Count(), 2);  // untouched
  // A name made of blanks counts as no name, for loading and for saving alike.
  EXPECT_FALSE(LoadSlideShow("  ", nullptr, nullptr, nullptr, false));
  EXPECT_FALSE(SaveSlideShow(" ", nullptr, nullptr));

  // No settings: one empty slide and false; tracks are still read.
  writeText(root_ + "/a.mp3", "ID3");
  writeDocument(project(), "<?xml version=\"1.0\" encoding=\"UTF-16\"?><VelmoraPRO><Slide0></Slide0>"
                           "<Tracks><TrackCount>1</TrackCount><Track0><FN>a.mp3</FN></Track0></Tracks></VelmoraPRO>");
  controls::TTrackList tracks(nullptr);
  EXPECT_FALSE(LoadSlideShow(project(), &tracks, nullptr, nullptr, false));
  // The result is false, yet the old show is gone and one slide without layers stands in its
  // place. A caller must not take false to mean that nothing has changed.
  EXPECT_EQ(show().Count(), 1);
  EXPECT_EQ(show().Get(0)->Count(), 0);
  EXPECT_EQ(tracks.Count(), 1);
}

// One arrangement of the root's children and the slides expected from it. The list of lengths
// gives the number of slides as well as their order.
struct SlideOrderCase {
  const char* what;
  std::string children;              // of the root
  std::vector<double> slideLengths;  // of the slides opened, in order
};

// A slide of that length.
std::string slideOf(const char* name, double length) {
  // The length serves as a mark: slide n is given length n + 1, so the lengths read after loading
  // tell which slides were taken and in what order. to_string writes 2 as 2.000000, which reads
  // back exactly.
  return std::string("<") + name + "><TimeLength>" + std::to_string(length) + "</TimeLength></" + name + ">";
}

std::string settingsOf(const char* name, int count) {
  return std::string("<") + name + "><SlideCount>" + std::to_string(count) + "</SlideCount></" + name + ">";
}

TEST_F(ProjectDocument, SlidesAreTakenByNumberWhateverTheOrderOfTheDocument) {
  // In the gap case the count is 4 and the document holds slides 0, 3 and 2, so they open by
  // number as lengths 1, 3 and 4. In the duplicate case the second Slide1 has length 9, which
  // would show up if it won. Where two settings elements differ, the first says one slide, and
  // only one opens.
  const std::vector<SlideOrderCase> cases = {
      {"as a show writes them", settingsOf("Settings", 3) + slideOf("Slide0", 1) + slideOf("Slide1", 2) + slideOf("Slide2", 3),
       {1, 2, 3}},
      {"out of order", settingsOf("Settings", 3) + slideOf("Slide1", 2) + slideOf("Slide0", 1) + slideOf("Slide2", 3),
       {1, 2, 3}},
      {"the first of a number wins", settingsOf("Settings", 3) + slideOf("Slide0", 1) + slideOf("Slide1", 2) +
       slideOf("Slide1", 9) + slideOf("Slide2", 3), {1, 2, 3}},
      {"a gap in the numbers", settingsOf("Settings", 4) + slideOf("Slide0", 1) + slideOf("Slide3", 4) +
       slideOf("Slide2", 3), {1, 3, 4}},
      {"settings after the slides", slideOf("Slide0", 1) + settingsOf("Settings", 2) + slideOf("Slide1", 2), {1, 2}},
      {"the first settings in any case win", settingsOf("settings", 1) + slideOf("Slide0", 1) +
       settingsOf("Settings", 3) + slideOf("Slide1", 2) + slideOf("Slide2", 3), {1}},
      {"slides beyond the count", settingsOf("Settings", 2) + slideOf("Slide0", 1) + slideOf("Slide1", 2) +
       slideOf("Slide2", 3), {1, 2}},
      {"names in any case", settingsOf("SETTINGS", 2) + slideOf("SLIDE0", 1) + slideOf("slide1", 2), {1, 2}},
      {"something else between the slides", settingsOf("Settings", 3) + slideOf("Slide0", 1) + "<Other></Other>" +
       slideOf("Slide1", 2) + slideOf("Slide2", 3), {1, 2, 3}},
  };
  for (const auto& c : cases) {
    writeDocument(project(), "<?xml version=\"1.0\" encoding=\"UTF-16\"?><VelmoraPRO>" + c.children + "</VelmoraPRO>");
    TSlideShowSettings settings;
    // An EXPECT with the name of the case, so one failing arrangement does not hide the results of
    // the others.
    EXPECT_TRUE(LoadSlideShow(project(), nullptr, &settings, nullptr, false)) << c.what;
    std::vector<double> lengths;
    for (int i = 0; i < show().Count(); ++i) lengths.push_back(show().Get(i)->mTimeLength);
    EXPECT_EQ(lengths, c.slideLengths) << c.what;
  }
}

TEST_F(ProjectDocument, DamagedCountsIndicesAndEnumerationsAreSkippedOrDefaulted) {
  writeDocument(project(),
                "<?xml version=\"1.0\" encoding=\"UTF-16\"?><VelmoraPRO><Settings>"
                "<SlideCount>9223372036854775807</SlideCount><Aspect>77</Aspect><DefAnimMode>200</DefAnimMode>"
                "<DefSecondKey>999</DefSecondKey></Settings>"
                "<Slide-1></Slide-1><Slide01></Slide01>"
                "<Slide0><Transition>250</Transition><EasingMode>-3</EasingMode><TimeLength>NAN</TimeLength>"
                "<TransitionTime>1e300</TransitionTime><LayerCount>-5</LayerCount>"
                "<Layer0><Class>TLayerImage</Class></Layer0></Slide0>"
                "<Slide5000000000><LayerCount>99999999999</LayerCount><Layer0><Class>TLayerImage</Class>"
                "<NnumPoints>2000000000</NnumPoints><KeyFrameCount>4000000000</KeyFrameCount>"
                "<KeyFrameAnim>99</KeyFrameAnim><KeyFrame3><al>0.5</al></KeyFrame3>"
                "<KeyFrame2><shCol>-99999999999</shCol><sc1>1e999</sc1></KeyFrame2></Layer0></Slide5000000000>"
                "</VelmoraPRO>");
  // The counts in this document cannot be trusted as loop limits: one is the largest 64-bit
  // number, another is negative, and others run to billions. The load has to finish by looking at
  // the elements that exist.
  TSlideShowSettings settings;
  ASSERT_TRUE(LoadSlideShow(project(), nullptr, &settings, nullptr, false));
  EXPECT_EQ(show().GetAspectType(), 0);
  EXPECT_EQ(settings.DefaultAnimationMode, TVrxEasingMode::em_Linear);
  EXPECT_EQ(settings.DefaultSecondKeyFrame, 80);
  // Of the four slide-like names two count: Slide0 and Slide5000000000, whose number does not fit
  // 32 bits. Slide-1 and Slide01 are not numbers as a show writes them and are passed over.
  ASSERT_EQ(show().Count(), 2);
  const TSlide& first = *show().Get(0);
  EXPECT_EQ(first.mAnimation, saAlpha);
  EXPECT_EQ(first.mTimeEasing.mMode, TVrxEasingMode::em_Linear);
  // NAN and 1e300 can both be read as floating-point numbers but are no usable lengths, so each
  // gives way to its default.
  EXPECT_DOUBLE_EQ(first.mTimeLength, kDefaultSlideLength);
  EXPECT_DOUBLE_EQ(first.mAnimationLength, kDefaultTransitionLength);
  // A layer element is present, but the count of -5 announces none, so the slide stays empty.
  EXPECT_EQ(first.Count(), 0);
  const TSlide& second = *show().Get(1);
  ASSERT_EQ(second.Count(), 1);
  const TLayer& layer = *second.GetItems(0);
  EXPECT_EQ(layer.numPoints, 100);  // the new layer's value
  EXPECT_EQ(layer.mKeyFrames.animation.mMode, TVrxEasingMode::em_SineInOut);
  ASSERT_EQ(layer.mKeyFrames.Count(), 2);  // the key frames that exist, in order
  // KeyFrame3 stands ahead of KeyFrame2 in the document. They are taken by number, so KeyFrame2 is
  // at index 0 and the alpha of 0.5 from KeyFrame3 is at index 1.
  EXPECT_DOUBLE_EQ(layer.mKeyFrames.GetItems(1)->KeyFrameValue[KeyFrameValueAlpha], 0.5);
  // The stored 1e999 is beyond the range of a double, so the scale keeps the default for that
  // value.
  EXPECT_DOUBLE_EQ(layer.mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueScaleX],
                   kDefaultKeyFrameValues[KeyFrameValueScaleX]);
}

// A slide read from a project or a template takes the parameters of the
// show's geometry transition of its kind; the kinds without one keep none.
TEST_F(ProjectDocument, OpenedSlidesTakeTheParametersOfTheirTransitions) {
  // Five kinds that have a geometry transition and saAlpha, which has none, so both answers of the
  // lookup are used.
  const TSlideAnimation kinds[] = {saLine, saCircle2, saMozaikaBox, saJaluseHorBackground, saDoubleLine2, saAlpha};
  std::string slides;
  for (std::size_t i = 0; i < std::size(kinds); ++i) {
    const std::string name = "Slide" + std::to_string(i);
    slides += "<" + name + "><Transition>" + std::to_string(int(kinds[i])) + "</Transition></" + name + ">";
  }
  writeDocument(project(), "<?xml version=\"1.0\" encoding=\"UTF-16\"?><VelmoraPRO><Settings><SlideCount>" +
                               std::to_string(std::size(kinds)) + "</SlideCount></Settings>" + slides +
                               "</VelmoraPRO>");
  const std::string templateFile = root_ + "/t/Template.tmplm";
  std::filesystem::create_directories(root_ + "/t");
  // A template has no slide element: the transition and the layers stand directly below the root,
  // so it is read by another route that has to set the parameters too.
  writeDocument(templateFile, "<?xml version=\"1.0\" encoding=\"UTF-16\"?><LumaretProTemplate><Transition>" +
                                  std::to_string(int(saCircle)) + "</Transition><LayerCount>1</LayerCount>"
                                  "<Layer0><Class>TOrvLayerRectangle</Class></Layer0></LumaretProTemplate>");
  // Looks the parameters up in the show itself instead of repeating numbers here. A negative index
  // means that the kind has no geometry transition, and four zeros are expected.
  auto expected = [&](TSlideAnimation kind) {
    const int geometry = GeometryAnimationIndexOf(kind);
    return geometry < 0 ? std::array<double, 4>{} : show().mAnimations[std::size_t(geometry)]->mParam;
  };

  ASSERT_TRUE(LoadSlideShow(project(), nullptr, nullptr, nullptr, false));
  ASSERT_EQ(show().Count(), int(std::size(kinds)));
  for (std::size_t i = 0; i < std::size(kinds); ++i) {
    SCOPED_TRACE(int(kinds[i]));
    EXPECT_EQ(show().Get(int(i))->mAnimation, kinds[i]);
    EXPECT_EQ(show().Get(int(i))->mAnimationParam, expected(kinds[i]));
    // Makes sure that the comparison above proves something: if the show's own parameters were all
    // zero, slides that never received any would pass as well.
    const bool none = expected(kinds[i]) == std::array<double, 4>{};
    EXPECT_EQ(none, kinds[i] == saAlpha) << "the geometry kinds have parameters";
  }
  TSlide fromTemplate;
  ASSERT_TRUE(LoadSlideTemplate(&fromTemplate, templateFile, false, false));
  EXPECT_EQ(fromTemplate.mAnimationParam, expected(saCircle));
  EXPECT_NE(fromTemplate.mAnimationParam, (std::array<double, 4>{}));
}

TEST_F(ProjectDocument, GradientMasksAreFoundOrChosenFromTheShippedOnes) {
  std::vector<std::pair<int, std::string>> loaded;
  // The loader takes the place of the show's own mask loading and notes what it is asked for. It
  // refers to a local list, so it has to be removed before the test returns, as is done further
  // down.
  SetGradientMaskLoader([&](int index, const std::string& path) {
    loaded.emplace_back(index, path);
    return true;
  });
  const std::string transitions = program_ + "/Resources/Transitions/";
  // Only this one of the shipped masks is created. The loader here opens nothing, so the randomly
  // chosen mask needs no file and is compared by its path.
  picture(transitions + "7.jpg");
  const std::string own = picture(root_ + "/masks/own.png");

  // A mask the show holds is written and read back; one stored with a
  // folder that no longer exists is taken from the shipped ones by name.
  std::uint32_t w = 0, h = 0, w2 = 0, h2 = 0;
  const TID id =
      TEXTURES[0]->loadTexture(own, GL_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, false, 0, 0, w, h, w2, h2);
  show().mMasks.push_back(TGradientMask{id.ID, id.group});
  show().Get(0)->mAnimation = saGradientMask;
  // The slide refers to its mask by an index into the show's list, here the one just added.
  show().Get(0)->mGradientNum = 0;
  ASSERT_TRUE(SaveSlideShow(project(), nullptr, nullptr));
  ASSERT_TRUE(LoadSlideShow(project(), nullptr, nullptr, nullptr, false));
  EXPECT_EQ(loaded, (std::vector<std::pair<int, std::string>>{{0, own}}));

  loaded.clear();
  // Drawing once after seeding and then seeding again with the same number predicts the first draw
  // of the load. This holds as long as the opening draws nothing else before it chooses the mask.
  randomSeed(5);
  const std::uint32_t expected = randomBelow(kShippedTransitionMaskCount);
  randomSeed(5);
  writeDocument(project(),
                "<?xml version=\"1.0\" encoding=\"UTF-16\"?><VelmoraPRO><Settings><SlideCount>2</SlideCount>"
                "</Settings><Slide0><Transition>3</Transition><TransitionMask>Z:\\Old\\7.jpg</TransitionMask>"
                "</Slide0><Slide1><Transition>3</Transition></Slide1></VelmoraPRO>");
  ASSERT_TRUE(LoadSlideShow(project(), nullptr, nullptr, nullptr, false));
  // Slide 0 names a folder that does not exist, and its file name leads to the shipped 7.jpg.
  // Slide 1 names no mask and gets the drawn one.
  EXPECT_EQ(loaded, (std::vector<std::pair<int, std::string>>{
                        {0, transitions + "7.jpg"}, {1, transitions + std::to_string(expected) + ".jpg"}}));
  SetGradientMaskLoader(nullptr);

  // Without a loader of its own the document hands masks to the show.
  ASSERT_TRUE(LoadSlideShow(project(), nullptr, nullptr, nullptr, false));
  const int slot = show().Get(0)->mGradientNum;
  // Both bounds are asserted before the index is used, as a slide without a mask could hold a
  // number that points outside the list.
  ASSERT_GE(slot, 0);
  ASSERT_LT(std::size_t(slot), show().mMasks.size());
  EXPECT_EQ(TEXTURES[0]->getPath(show().mMasks[std::size_t(slot)].id()), transitions + "7.jpg");
}

// The text of the element at the path of names below the document's root.
std::string storedText(const std::string& project, const std::vector<std::string>& names) {
  TProjectFile f;
  f.SetFileName(project);
  f.OpenFile(true);
  const TElementDocXML* e = f.GetRoot();
  // Once a name is not found the pointer stays null through the remaining names. The marker text
  // returned then differs from an element that exists but is empty.
  for (const std::string& name : names) e = e != nullptr ? FindChildIgnoringCase(e, name) : nullptr;
  return e != nullptr ? e->Text() : std::string("<missing>");
}

// Saves a show that uses a texture, a mask and a song of the program folder and one photo of the
// user's, reads the stored paths, then moves the program folder and opens the project again.
TEST_F(ProjectDocument, ProgramFolderFilesAreStoredByTheirTailsAndFoundInAMovedProgramFolder) {
  std::vector<std::string> masks;
  SetGradientMaskLoader([&](int, const std::string& path) {
    masks.push_back(path);
    return true;
  });
  const std::string texture = picture(program_ + "/Textures/Wood.png");
  const std::string mask = picture(program_ + "/Resources/Transitions/7.jpg");
  const std::string song = program_ + "/Audio/Music/Calm.mp3";
  writeText(song, "ID3");
  const std::string photo = picture(root_ + "/photos/Cat.png");

  show().Clear();
  auto slide = std::make_unique<TSlide>();
  auto layer = std::make_unique<TLayerImage>();
  ASSERT_TRUE(layer->loadImage(texture, GL_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE));
  std::uint32_t w = 0, h = 0, w2 = 0, h2 = 0;
  layer->mBackgroundId =
      TEXTURES[0]->loadTexture(photo, GL_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, false, 0, 0, w, h, w2, h2);
  slide->Add(std::move(layer));
  show().Add(std::move(slide));
  show().Add(std::make_unique<TSlide>());
  const TID maskId =
      TEXTURES[0]->loadTexture(mask, GL_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, false, 0, 0, w, h, w2, h2);
  show().mMasks.push_back(TGradientMask{maskId.ID, maskId.group});
  show().Get(0)->mAnimation = saGradientMask;
  show().Get(0)->mGradientNum = 0;
  controls::TTrackList tracks(nullptr);
  auto track = std::make_unique<controls::TMusicTrack>(&tracks);
  track->FileName = song;
  track->Duration = 60000;
  track->CutEnd = 60000;
  tracks.AddTrack(std::move(track));
  ASSERT_TRUE(SaveSlideShow(project(), &tracks, nullptr));

  // The tail starts with a separator and uses backslashes whatever the system, and readers accept
  // it in that form on either side.
  EXPECT_EQ(storedText(project(), {"Slide0", "Layer0", "Texture"}), "\\Textures\\Wood.png");
  EXPECT_EQ(storedText(project(), {"Slide0", "TransitionMask"}), "\\Resources\\Transitions\\7.jpg");
  EXPECT_EQ(storedText(project(), {"Tracks", "Track0", "FN"}), "\\Audio\\Music\\Calm.mp3");
  EXPECT_EQ(storedText(project(), {"Slide0", "Layer0", "Bkgnd"}), photo) << "the user's own files keep their paths";

  // The program folder moved (reinstalled elsewhere): the project finds its
  // files there.
  const std::string moved = root_ + "/reinstalled";
  // The folder is renamed and not copied, so nothing is left at the old place. A file still looked
  // up there would not be found, and the expectations below would fail.
  std::filesystem::rename(program_, moved);
  ::setenv("ZENTAVO_HOME", moved.c_str(), 1);
  // Starts the reading from an empty show, so the layer examined below can only come from the
  // project.
  show().Clear();
  controls::TTrackList loaded(nullptr);
  ASSERT_TRUE(LoadSlideShow(project(), &loaded, nullptr, nullptr, false));
  const auto* image = dynamic_cast<const TLayerImage*>(show().Get(0)->GetItems(0));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(TEXTURES[0]->getPath(image->mTextureId), moved + "/Textures/Wood.png");
  EXPECT_EQ(TEXTURES[0]->getPath(image->mBackgroundId), photo);
  ASSERT_EQ(loaded.Count(), 1);
  EXPECT_EQ(loaded.GetTrack(0)->FileName, moved + "/Audio/Music/Calm.mp3");
  EXPECT_EQ(masks, (std::vector<std::string>{moved + "/Resources/Transitions/7.jpg"}));

  // A project written before, with the program folder's full path, still
  // opens its files.
  masks.clear();
  writeDocument(project(), "<?xml version=\"1.0\" encoding=\"UTF-16\"?><VelmoraPRO><Settings><SlideCount>1"
                           "</SlideCount></Settings><Slide0><Transition>" +
                               std::to_string(int(saGradientMask)) + "</Transition><TransitionMask>" + moved +
                               "/Resources/Transitions/7.jpg</TransitionMask></Slide0><Tracks><TrackCount>1"
                               "</TrackCount><Track0><FN>" +
                               moved + "/Audio/Music/Calm.mp3</FN><DR>60000</DR></Track0></Tracks></VelmoraPRO>");
  controls::TTrackList older(nullptr);
  ASSERT_TRUE(LoadSlideShow(project(), &older, nullptr, nullptr, false));
  ASSERT_EQ(older.Count(), 1);
  EXPECT_EQ(older.GetTrack(0)->FileName, moved + "/Audio/Music/Calm.mp3");
  EXPECT_EQ(masks, (std::vector<std::string>{moved + "/Resources/Transitions/7.jpg"}));
  // The loader refers to `masks`, which ends with this test.
  SetGradientMaskLoader(nullptr);
  ::setenv("ZENTAVO_HOME", program_.c_str(), 1);
}

// Every stored kind, two key frames each, with the values of its kind.
constexpr std::array kStoredClasses{
    std::string_view("TOrvLayerBackground"), std::string_view("TOrvLayerRectangle"),
    std::string_view("TOrvLayerTriangle"),   std::string_view("TOrvLayerEllipse"),
    std::string_view("TOrvLayerClipart"),    std::string_view("TOrvLayerStar"),
    std::string_view("TOrvLayerShape"),      std::string_view("TOrvLayerText"),
    std::string_view("TOrvLayer3DText"),     std::string_view("TLayerCamera"),
    std::string_view("TLayerImage"),
};

// Creates one layer of each stored class by its name, sets the values peculiar to its kind, and
// compares the layers after a save and a load.
TEST_F(ProjectDocument, EveryLayerKindRoundTripsWithItsOwnValues) {
  const std::string clipart = picture(root_ + "/clipart/star.png", 12, 10);
  show().Clear();
  auto slide = std::make_unique<TSlide>();
  int n = 0;
  for (std::string_view name : kStoredClasses) {
    std::unique_ptr<TLayer> layer = CreateLayerByClassName(name);
    ASSERT_NE(layer, nullptr) << name;
    EXPECT_EQ(LayerClassName(*layer), name);
    EXPECT_EQ(StoredLayerClassName(*layer), name);
    ++n;
    // Each layer gets a level of its own, 100001 to 100011. The level serves as the layer's mark
    // after loading, because opening may arrange the layers by depth.
    layer->renderLevel = 100000 + n;
    giveTwoKeyFrames(*layer);
    // The lookup gives null for a kind without background data, so the branch is taken just for
    // those that have it. The values depend on n, which makes data handed to the wrong layer
    // noticeable: the first gets colour 0x102031 and size 11.
    if (TBackgroundData* data = LayerBackgroundData(layer.get())) {
      data->BackgroundType = btColor;
      data->SingleColor = 0x102030 + n;
      data->GradientColor1 = 0x010203 * n;
      data->TextureSize = 10 + n;
    }
    if (TTextData* text = LayerTextData(layer.get())) {
      // Angle brackets, an ampersand and quotes have a meaning in XML, and the Cyrillic letters
      // take two bytes each, so the text returns whole only if both the escapes and the encoding
      // are right.
      text->SetText("Привет <мир> & \"всё\"");
      text->SetFontHeight(37);
      layer->StyleType = 4;
    }
    if (layer->kind() == TLayerKind::Orv3DText) {
      auto& t = static_cast<TOrvLayer3DText&>(*layer);
      // The text contains a bare carriage return. By the rules of XML an unescaped one is read as
      // a line feed, so it has to be written in a way that preserves it.
      t.fText = "Объём\rтекст";
      t.fFont = "Sans";
      t.fZ = 0.375f;
      t.fAlignment = TLayerTextAlignmentRight;
      t.fBold = false;
      t.fItalic = true;
      t.fUnderline = true;
      t.fHigh = 90;
      t.fUseLighting = true;
      t.fForm = TLayerTextFormVipukl;
      t.fSpacingY = 1.5;
      // Zero differs from the style type a text gets when the document has none, so this value
      // must really have been stored.
      t.StyleType = 0;
    }
    if (layer->kind() == TLayerKind::OrvClipart) {
      // The clipart layer is a picture layer by class, so the cast is valid once the kind has been
      // checked. Its file is what the path comparison at the end looks for.
      ASSERT_TRUE(static_cast<TLayerImage&>(*layer).loadImage(clipart, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP,
                                                              GL_UNSIGNED_BYTE));
    }
    slide->Add(std::move(layer));
  }
  show().Add(std::move(slide));
  ASSERT_TRUE(SaveSlideShow(project(), nullptr, nullptr));

  std::vector<std::unique_ptr<TLayer>> saved;
  for (int i = 0; i < show().Get(0)->Count(); ++i) {
    // The copies are taken after the save and before the show is cleared, which is the last moment
    // the original values are available.
    saved.push_back(show().Get(0)->GetItems(i)->Allocate());
    saved.back()->Copy(*show().Get(0)->GetItems(i));
  }
  show().Clear();
  ASSERT_TRUE(LoadSlideShow(project(), nullptr, nullptr, nullptr, false));
  const TSlide& s = *show().Get(0);
  ASSERT_EQ(s.Count(), int(saved.size()));
  for (const auto& a : saved) {
    const TLayer* found = nullptr;
    for (int i = 0; i < s.Count(); ++i)
      if (s.GetItems(i)->renderLevel == a->renderLevel) found = s.GetItems(i);
    ASSERT_NE(found, nullptr) << LayerClassName(*a);
    // The lookups for background and text data take a pointer to a changeable layer. The layer
    // itself belongs to the show and is not const, so removing the qualifier is allowed; nothing
    // is changed through it.
    TLayer* b = const_cast<TLayer*>(found);
    SCOPED_TRACE(std::string(LayerClassName(*a)));
    EXPECT_EQ(b->kind(), a->kind());
    expectSameKeyFrames(*a, *b);
    if (TBackgroundData* data = LayerBackgroundData(a.get())) {
      ASSERT_NE(LayerBackgroundData(b), nullptr);
      EXPECT_TRUE(LayerBackgroundData(b)->EqualsData(data));
      EXPECT_EQ(LayerBackgroundData(b)->SingleColor, data->SingleColor);
      EXPECT_EQ(LayerBackgroundData(b)->TextureSize, data->TextureSize);
    }
    if (TTextData* text = LayerTextData(a.get())) {
      ASSERT_NE(LayerTextData(b), nullptr);
      EXPECT_EQ(LayerTextData(b)->SaveToString(), text->SaveToString());
      EXPECT_EQ(LayerTextData(b)->Text(), "Привет <мир> & \"всё\"");
      EXPECT_EQ(b->StyleType, 4);
    }
    if (a->kind() == TLayerKind::Orv3DText) {
      const auto& t = static_cast<const TOrvLayer3DText&>(*b);
      EXPECT_EQ(t.fText, "Объём\rтекст");
      EXPECT_EQ(t.fFont, "Sans");
      EXPECT_FLOAT_EQ(t.fZ, 0.375f);
      EXPECT_EQ(t.fAlignment, TLayerTextAlignmentRight);
      EXPECT_FALSE(t.fBold);
      EXPECT_TRUE(t.fItalic);
      EXPECT_TRUE(t.fUnderline);
      EXPECT_EQ(t.fHigh, 90u);
      EXPECT_TRUE(t.fUseLighting);
      EXPECT_EQ(t.fForm, TLayerTextFormVipukl);
      EXPECT_DOUBLE_EQ(t.fSpacingY, 1.5);
      EXPECT_EQ(t.StyleType, 0);
    }
    if (a->kind() == TLayerKind::OrvClipart) {
      EXPECT_EQ(TEXTURES[0]->getPath(static_cast<const TLayerImage&>(*b).mTextureId), clipart);
    }
    if (a->kind() == TLayerKind::Camera) {
      EXPECT_TRUE(b->isCamera());
    }
  }
}

// A saved project is streamed into its file without a tree; it must be the
// very bytes the tree of the same document gives: every layer kind, key
// frames, a thumbnail blob, tracks (one kept aside) and settings, with texts
// that need escapes or are no valid UTF-8.
TEST_F(ProjectDocument, SavedProjectIsTheBytesOfItsDocumentTree) {
  const std::string clipart = picture(root_ + "/clipart/star.png", 12, 10);
  const std::string song = root_ + "/music/один.mp3";
  writeText(song, "ID3");
  show().Clear();
  auto slide = std::make_unique<TSlide>();
  // Holds an already escaped "&lt;", whose ampersand must be escaped again to keep the text as it
  // is, and two bytes that are not valid UTF-8 here: FF never is, and C3 begins a character that
  // does not follow.
  slide->StyleName = "Стиль <b> &lt; \xFF\xC3";
  slide->PreviewBitmap = std::make_shared<imaging::PackedPicture>(raster::Bitmap32(4, 3, 0x80FF0000u));
  for (std::string_view name : kStoredClasses) {
    std::unique_ptr<TLayer> layer = CreateLayerByClassName(name);
    ASSERT_NE(layer, nullptr) << name;
    giveTwoKeyFrames(*layer);
    if (TTextData* text = LayerTextData(layer.get())) text->SetText("Привет <мир> & \"всё\"");
    // Ends with the first two bytes of a three-byte character, so the text breaks off in the
    // middle of it, and has a carriage return and a closing bracket before that.
    if (layer->kind() == TLayerKind::Orv3DText) static_cast<TOrvLayer3DText&>(*layer).fText = "a>b\r\xE2\x82";
    if (layer->kind() == TLayerKind::OrvClipart) {
      ASSERT_TRUE(static_cast<TLayerImage&>(*layer).loadImage(clipart, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP,
                                                              GL_UNSIGNED_BYTE));
    }
    slide->Add(std::move(layer));
  }
  show().Add(std::move(slide));
  show().Add(std::make_unique<TSlide>());
  controls::TTrackList tracks(nullptr);
  auto track = std::make_unique<controls::TMusicTrack>(&tracks);
  track->FileName = song;
  track->Duration = 180000;
  tracks.AddTrack(std::move(track));
  // The kept track has position 0, so it has to be written ahead of the only track in the list.
  // Its path needs escapes as well.
  const TKeptTracks kept{TKeptTrack{0, "D:\\Музыка\\<нет>.mp3", 1, 2, 3}};
  TSlideShowSettings settings;
  settings.WTUse = true;
  settings.WTPath = root_ + "/логотип <1>.png";

  ASSERT_TRUE(SaveSlideShow(project(), &tracks, &settings, &kept));
  const std::string tree = root_ + "/tree.zent";
  {
    // The same document is written through the tree this time. The inner scope and the explicit
    // close make sure that everything is in the file before its bytes are compared.
    TProjectFile f;
    f.SetFileName(tree);
    f.OpenFile(false);
    WriteSlideShowDocument(f, &tracks, &settings, &kept);
    // A root shows that this way really built a tree; if both files came from the same streaming,
    // the comparison would prove nothing.
    ASSERT_NE(f.GetRoot(), nullptr);
    ASSERT_TRUE(f.FlushXML());
    ASSERT_TRUE(f.CloseFile());
  }
  const std::string saved = bytesOf(project());
  // Two nearly empty files would also be equal, so the saved one must have a size that fits its
  // content.
  ASSERT_GT(saved.size(), 4000u);
  // Compared inside EXPECT_TRUE on purpose: EXPECT_EQ would print both files in full, including
  // the binary thumbnail, when they differ.
  EXPECT_TRUE(saved == bytesOf(tree)) << "the streamed file differs from the tree's";
}

// The preview a slide's file holds is written again as it is while the
// slide shows the same picture; a picture redrawn (as a cell's picture is)
// is written as its new bytes, never stale.
TEST_F(ProjectDocument, APreviewIsWrittenAgainAsItIsUntilItsPictureChanges) {
  // Reads the preview's bytes straight from the file, without the loader. A missing slide gives an
  // empty list, which the checks tell apart from a stored picture.
  auto storedPreview = [](const std::string& path) {
    TProjectFile f;
    f.SetFileName(path);
    f.OpenFile(true);
    std::vector<std::uint8_t> png;
    const TElementDocXML* root = f.GetRoot();
    const TElementDocXML* slide = root != nullptr ? FindChildIgnoringCase(root, "Slide0") : nullptr;
    if (slide != nullptr) f.ReadStream(slide, "Preview", png);
    f.CloseFile();
    return png;
  };
  auto decoded = [](const std::vector<std::uint8_t>& png) {
    raster::Bitmap32 b;
    // The loading function reports by text, and an empty one means that the picture was decoded.
    EXPECT_EQ(LoadPictureToBitmap32(&b, png, 0, 0), "");
    return b;
  };
  const std::string other = root_ + "/other.zent";
  const std::string again = root_ + "/again.zent";
  show().Clear();
  auto slide = std::make_unique<TSlide>();
  // This name hides the fixture's helper of the same name for the rest of the test.
  const raster::Bitmap32 picture(16, 9, 0xFF3366CCu);
  // The picture as another writer stored it: the same pixels in other bytes
  // (no alpha channel), kept as the file's.
  std::vector<std::uint8_t> foreign;
  imaging::SaveOptions rgb;
  rgb.pngAlpha = false;
  ASSERT_TRUE(imaging::encodeImage(picture, ".png", rgb, foreign).ok());
  std::vector<std::uint8_t> ours;
  ASSERT_TRUE(SaveBitmap32ToStreamPNG(&picture, ours));
  // The whole test depends on the two encodings being different. If they were equal, a preview
  // encoded again could not be told from one passed on unchanged.
  ASSERT_NE(foreign, ours);
  slide->PreviewBitmap = std::make_shared<imaging::PackedPicture>(imaging::PackedPicture::fromBytes(foreign));
  ASSERT_FALSE(slide->PreviewBitmap->empty());
  show().Add(std::move(slide));
  ASSERT_TRUE(SaveSlideShow(other, nullptr, nullptr));
  ASSERT_EQ(storedPreview(other), foreign);

  // Opened into a new show and saved: the file's bytes go out unchanged.
  show().Clear();
  ASSERT_TRUE(LoadSlideShow(other, nullptr, nullptr, nullptr, true));
  ASSERT_EQ(show().Count(), 1);
  ASSERT_TRUE(SaveSlideShow(again, nullptr, nullptr));
  EXPECT_EQ(storedPreview(again), foreign);
  const std::string firstSave = bytesOf(again);
  ASSERT_TRUE(SaveSlideShow(again, nullptr, nullptr));
  // Covers the whole file, not just the preview, and again keeps a failure from printing it.
  EXPECT_TRUE(bytesOf(again) == firstSave) << "a save without a change writes the same bytes";

  // One pixel of the shown picture changes: the new picture is what the
  // file holds, and it is kept for the save after.
  raster::Bitmap32 shown = show().Get(0)->PreviewBitmap->unpack();
  ASSERT_EQ(shown.width(), 16);
  // The sixth pixel turns from the blue to green. The neighbour before it is checked later to make
  // sure that the rest of the picture stayed.
  shown.bits()[5] = 0xFF00FF00u;
  *show().Get(0)->PreviewBitmap = imaging::PackedPicture(shown);
  ASSERT_TRUE(SaveSlideShow(again, nullptr, nullptr));
  const std::vector<std::uint8_t> changed = storedPreview(again);
  ASSERT_FALSE(changed.empty());
  const raster::Bitmap32 back = decoded(changed);
  ASSERT_EQ(back.width(), 16);
  // The changed pixel shows that the old bytes were not written again, and the one before it that
  // this is still the same picture otherwise.
  EXPECT_EQ(back.bits()[5], 0xFF00FF00u);
  EXPECT_EQ(back.bits()[4], 0xFF3366CCu);
  ASSERT_TRUE(SaveSlideShow(again, nullptr, nullptr));
  EXPECT_EQ(storedPreview(again), changed);

  // A picture of another size with the same colours is another picture.
  show().Get(0)->PreviewBitmap = std::make_shared<imaging::PackedPicture>(raster::Bitmap32(9, 16, 0xFF3366CCu));
  // The new picture is 9 by 16 and the former 16 by 9, so both have 144 pixels. A comparison that
  // looked at the number of pixels and not at the sides could take one for the other.
  ASSERT_TRUE(SaveSlideShow(again, nullptr, nullptr));
  EXPECT_EQ(decoded(storedPreview(again)).width(), 9);
}

// Hand-written layers of the kinds: an old slide (no "Ver") converts its
// rectangles only, texts without "StyleType" play style part 2, and damaged
// 3D text fields are clamped or defaulted.
TEST_F(ProjectDocument, HandWrittenKindsAndTheOldRectangleConversion) {
  // The rectangle and the triangle get the same radius of 0.5 and the same scale of 1, so any
  // difference after loading comes from the conversion of the old version. The slide says nothing
  // of its version, which makes it an old one.
  writeDocument(project(),
                "<?xml version=\"1.0\" encoding=\"UTF-16\"?><VelmoraPRO><Settings><SlideCount>1</SlideCount></Settings>"
                "<Slide0><LayerCount>4</LayerCount>"
                "<Layer0><Class>TOrvLayerRectangle</Class><Level>1</Level><Radius3>0.5</Radius3>"
                "<BackgroundData><BackgroundType>0</BackgroundType></BackgroundData>"
                "<KeyFrameCount>1</KeyFrameCount><KeyFrame0><sc1>1</sc1><sc2>1</sc2></KeyFrame0></Layer0>"
                "<Layer1><Class>TOrvLayerTriangle</Class><Level>2</Level><Radius3>0.5</Radius3>"
                "<KeyFrameCount>1</KeyFrameCount><KeyFrame0><sc1>1</sc1><sc2>1</sc2></KeyFrame0></Layer1>"
                "<Layer2><Class>TOrvLayerText</Class><Level>3</Level><TextData></TextData></Layer2>"
                "<Layer3><Class>TOrvLayer3DText</Class><Level>4</Level><Txt>Да</Txt><Alig>9</Alig>"
                "<Hgh>4000000000</Hgh><Form>-1</Form><TxtZ>1e300</TxtZ><Bld>0</Bld></Layer3>"
                "</Slide0></VelmoraPRO>");
  ASSERT_TRUE(LoadSlideShow(project(), nullptr, nullptr, nullptr, false));
  const TSlide& s = *show().Get(0);
  ASSERT_EQ(s.Count(), 4);
  EXPECT_EQ(s.EngineVersion, kOldDocumentSlideVersion);
  // Finds a layer by the level given in the document, since its index depends on the sorting. A
  // reference has to be returned in any case, so a level that is missing records a failure and
  // falls back to the first layer; the count asserted above guarantees that there is one.
  auto byLevel = [&](int level) -> const TLayer& {
    for (int i = 0; i < s.Count(); ++i)
      if (s.GetItems(i)->renderLevel == level) return *s.GetItems(i);
    ADD_FAILURE() << level;
    return *s.GetItems(0);
  };
  const TLayer& rectangle = byLevel(1);
  EXPECT_EQ(rectangle.kind(), TLayerKind::OrvRectangle);
  // The conversion turns the radius from 0.5 into 0.15 and both scales from 1 into 2. The triangle
  // below keeps its 0.5 and 1.
  EXPECT_DOUBLE_EQ(rectangle.radius3, 0.15);
  EXPECT_DOUBLE_EQ(rectangle.mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueScaleX], 2);
  EXPECT_DOUBLE_EQ(rectangle.mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueScaleY], 2);
  const TLayer& triangle = byLevel(2);
  EXPECT_DOUBLE_EQ(triangle.radius3, 0.5);
  EXPECT_DOUBLE_EQ(triangle.mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueScaleX], 1);
  const TLayer& text = byLevel(3);
  EXPECT_EQ(text.StyleType, kDefaultStoredTextStyleType);
  // The document gives this layer no key frames, and it still has one: a layer is never left
  // without the key frame it starts with.
  EXPECT_EQ(text.mKeyFrames.Count(), 1);
  const auto& text3d = static_cast<const TOrvLayer3DText&>(byLevel(4));
  // A new layer supplies the expected values, so the test follows the class when its defaults
  // change. The alignment of 9, the height of four billion, the form of -1 and the depth of 1e300,
  // too large for a float, all give way to them.
  const TOrvLayer3DText fresh;
  EXPECT_EQ(text3d.fText, "Да");
  EXPECT_EQ(text3d.fAlignment, fresh.fAlignment);
  EXPECT_EQ(text3d.fHigh, fresh.fHigh);
  EXPECT_EQ(text3d.fForm, fresh.fForm);
  EXPECT_FLOAT_EQ(text3d.fZ, fresh.fZ);
  // A valid field among the damaged ones is still read: the stored 0 switches bold off.
  EXPECT_FALSE(text3d.fBold);
  EXPECT_EQ(text3d.StyleType, kDefaultStoredTextStyleType);
}

// A 3D text of more characters than a slide shows is clipped on reading,
// at the edge of a character, with a log line; one of just that many stays.
TEST_F(ProjectDocument, ThreeDTextsLongerThanASlideShowsAreClippedOnReading) {
  std::string most;
  // One-byte and two-byte characters alternate, so four characters take six bytes. A limit counted
  // in bytes would cut even the text that just fits, and a cut at a fixed byte could fall inside a
  // character.
  for (std::size_t i = 0; i < kMaxStoredTextCharacters; ++i) most += i % 2 ? "\xD0\x96" : "a";  // "Ж"
  // The longer text starts with the whole of the other and goes on for 5002 characters more,
  // beginning with two-byte ones right at the limit. Clipped correctly, the two are equal.
  const std::string longer = most + "\xD0\x96\xD0\x96" + std::string(5000, 'b');
  writeDocument(project(), "<?xml version=\"1.0\" encoding=\"UTF-16\"?><VelmoraPRO><Settings><SlideCount>1"
                           "</SlideCount></Settings><Slide0><LayerCount>2</LayerCount>"
                           "<Layer0><Class>TOrvLayer3DText</Class><Level>1</Level><Txt>" + most + "</Txt></Layer0>"
                           "<Layer1><Class>TOrvLayer3DText</Class><Level>2</Level><Txt>" + longer + "</Txt></Layer1>"
                           "</Slide0></VelmoraPRO>");
  // The capture begins just before the load, so the lines examined below come from the reading and
  // not from the preparation.
  testing::LogCapture log;
  ASSERT_TRUE(LoadSlideShow(project(), nullptr, nullptr, nullptr, false));
  const TSlide& s = *show().Get(0);
  ASSERT_EQ(s.Count(), 2);
  EXPECT_EQ(static_cast<const TOrvLayer3DText&>(*s.GetItems(0)).fText, most);
  EXPECT_EQ(static_cast<const TOrvLayer3DText&>(*s.GetItems(1)).fText, most);
  const auto warnings = log.linesStartingWith("W: ");
  // Two texts but one warning: the text of exactly the permitted length must pass without one.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find(std::to_string(kMaxStoredTextCharacters)), std::string::npos) << warnings[0];
}

}  // namespace
}  // namespace zt::engine
