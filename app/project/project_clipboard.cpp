// Whole slides through the program's own clipboard: copy, paste behind the
// selection, duplicate; the Edit items' states; and the reset of the
// selected slides' animation.
//
// Pasting and duplicating change the show inside its lock without stopping
// the render thread, which waits for the lock for its next frame; nothing
// done while the lock is held waits for the render thread (the select event
// that pasting fires only asks for a frame).

#include <QAction>
#include <QWidget>

#include <set>
#include <string>
#include <vector>

#include "app/browser/actions_browser.h"
#include "app/content/actions_effects.h"
#include "app/content/actions_transitions.h"
#include "app/main/app_context.h"
#include "app/main/commands.h"
#include "app/main/main_form.h"
#include "app/main/scope_exit.h"
#include "app/main/ui_texts.h"
#include "app/music/actions_music.h"
#include "app/preview/actions_opengl.h"
#include "app/project/actions_project.h"
#include "app/storyboard/actions_story_board.h"
#include "controls/widgets/timeline.h"
#include "engine/base/gpu_slots.h"
#include "engine/layers/layer_kinds.h"
#include "engine/layers/layer_placement.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/layer_image.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/case_fold.h"
#include "foundation/message_box.h"
#include "foundation/path_forms.h"
#include "platform/imaging/packed_picture.h"
#include "platform/raster/bitmap32.h"
#include "platform/shell/places.h"

namespace zt::app {
namespace {

// The picture every empty photo frame shows: photos of it are never taken
// for one and the same photo.
constexpr char kPlaceholderPicture[] = "/Resources/DoubleClick.jpg";

// The selected cell, or else the selected transition cell; -1 for none.
int selectedCellOrTransition(const controls::TTimeLineCore& t) {
  const int cell = t.GetFrameIndex();
  return cell != -1 ? cell : t.GetEffectIndex();
}

std::string texturePath(const engine::TLayer& layer) {
  const auto* image = dynamic_cast<const engine::TLayerImage*>(&layer);
  const auto& textures = engine::TEXTURES[0];
  if (image == nullptr || !textures) return {};
  return LowerCase(toNativePath(textures->getPath(image->mTextureId)));
}

// The slide's photo layers, a photo of a picture already collected left out
// (the placeholder picture excepted).
std::vector<engine::TLayer*> distinctPhotos(const engine::TSlide& slide) {
  const std::string placeholder = LowerCase(platform::programFolder() + kPlaceholderPicture);
  std::vector<engine::TLayer*> photos;
  std::set<std::string> paths;
  for (int l = 0; l < slide.Count(); ++l) {
    engine::TLayer* layer = slide.GetItems(l);
    if (!engine::IsPhotoLayer(layer)) continue;
    const std::string path = texturePath(*layer);
    if (!paths.insert(path).second && path != placeholder) continue;
    photos.push_back(layer);
  }
  return photos;
}

// Only the first key frame of each layer stays; a slide made by an effect
// also gets its first key frames' defaults back and loses its masks.
void resetLayers(engine::TSlide& slide) {
  for (int l = 0; l < slide.Count(); ++l) {
    engine::TLayer* layer = slide.GetItems(l);
    if (layer == nullptr) continue;
    engine::TKeyFrames& frames = layer->mKeyFrames;
    while (frames.Count() > 1) frames.Delete(frames.Count() - 1);
    if (slide.mIsEffectApply) {
      if (engine::TKeyFrame* first = frames.GetItems(0)) first->AssignDefaults();
      if (auto* image = dynamic_cast<engine::TLayerImage*>(layer); image != nullptr && engine::IsValidID(image->mMaskId)) {
        engine::InitID(image->mMaskId);
        image->retakePictures();
      }
    }
    layer->createGeometry(false);
  }
}

// An effect's slide of one photo keeps that photo, fitted into the screen,
// and its background, which gets the project's default.
void keepPhotoAndBackground(engine::TSlide& slide, engine::TLayer* photo,
                            const engine::TBackgroundData& background, engine::TSlideContainer& show) {
  for (int l = slide.Count() - 1; l >= 0; --l) {
    engine::TLayer* layer = slide.GetItems(l);
    if (layer == photo) continue;
    if (layer != nullptr && layer->kind() == engine::TLayerKind::OrvBackground) {
      if (engine::TBackgroundData* data = engine::LayerBackgroundData(layer)) *data = background;
      engine::UpdateLayerTexture(layer, &show);
      continue;
    }
    slide.Delete(l);
  }
  engine::FitLayerToScreen(photo, 1.0);
}

}  // namespace

void TActionsProject::ClearClipboard() { clipboard_.Clear(); }

void TActionsProject::CopySlideToClipboard() {
  controls::TTimeLineCore& t = timeLine();
  engine::TSlideContainer* show = form_.ActionsOpenGL->Show();
  if (show == nullptr || t.IsSelect() == 0) return;
  ClearClipboard();
  engine::TShowLock lock(*show);
  const controls::TFrameList& frames = t.FrameList();
  for (int i = 0; i < frames.Count(); ++i) {
    const controls::TFrame* frame = frames.GetFrame(i);
    const engine::TSlide* slide = show->Get(i);
    if (frame->GetSelect() && slide != nullptr) clipboard_.Add(*slide, frame->GetPicture());
  }
}

void TActionsProject::PasteClipboardSlide() {
  if (clipboard_.Empty()) return;
  TActionsOpenGL& preview = *form_.ActionsOpenGL;
  TActionsStoryBoard& storyBoard = *form_.ActionsStoryBoard;
  engine::TSlideContainer* show = preview.Show();
  if (show == nullptr) return;
  controls::TTimeLineCore& t = timeLine();
  int p = selectedCellOrTransition(t);
  if (p != -1) ++p;
  show->beginLock();
  ScopeExit after([&] {
    show->endLock();
    preview.mUpdateSlides = 1;
    form_.ActionsBrowser->UpdateButtons();
    form_.ActionsBrowser->UpdateBrowserAddedImage();
    form_.ActionsEffects->UpdateButtons();
    form_.ActionsTransitions->UpdateButtons();
    form_.ActionsMusic->UpdateComponents();
    preview.StartRender(false);
  });
  int last = -1;
  for (int i = 0; i < clipboard_.Count(); ++i) {
    const engine::TSlide& entry = clipboard_.Get(i);
    engine::TSlide* slide = storyBoard.NewSlide(entry, p);
    if (slide == nullptr) continue;
    last = storyBoard.InsertSlideCell(*slide, *entry.PreviewBitmap, p);
    if (p != -1) {
      ++p;
      // The pasted cell is selected, so the next one goes behind it.
      t.SelectFrame(last, true);
    }
  }
  // Appended with nothing selected: the last pasted cell is selected.
  if (p == -1 && last != -1) t.SelectFrame(last, true);
}

void TActionsProject::DoublicateSlide() {
  TActionsOpenGL& preview = *form_.ActionsOpenGL;
  engine::TSlideContainer* show = preview.Show();
  if (show == nullptr) return;
  controls::TTimeLineCore& t = timeLine();
  const int index = selectedCellOrTransition(t);
  const controls::TFrame* frame = t.FrameList().GetFrame(index);
  if (index < 0 || index >= show->Count() || frame == nullptr) return;
  show->beginLock();
  std::unique_ptr<engine::TSlide> copy;
  ScopeExit after([&] {
    preview.mUpdateSlides = 1;
    show->endLock();
    copy.reset();
    preview.StartRender(false);
  });
  copy = CopyWithThumbnail(*show->Get(index), frame->GetPicture());
  if (engine::TSlide* slide = form_.ActionsStoryBoard->NewSlide(*copy, index + 1))
    form_.ActionsStoryBoard->InsertSlideCell(*slide, *copy->PreviewBitmap, index + 1);
}

void TActionsProject::UpdateClipboardItems() {
  TCommandRegistry& commands = form_.Commands();
  const bool visible = form_.PanelMain->isVisibleTo(&form_);
  const controls::TTimeLineCore& t = timeLine();
  const bool selected = t.IsSelect() > 0;
  const bool pasteable = !clipboard_.Empty() && visible;
  commands.setEnabled("ItemEdit", (t.FrameList().Count() > 0 || !clipboard_.Empty()) && visible);
  for (const char* item : {"ItemCopySlide", "ItemCutSlide", "ItemDoubleSlide"}) {
    for (const char* n : {"1", "2"}) commands.setEnabled(std::string(item) + n, selected);
  }
  for (const char* n : {"1", "2"}) commands.setEnabled(std::string("ItemPasteSlide") + n, pasteable);
}

void TActionsProject::ClearAnimation() {
  engine::TSlideContainer* show = form_.ActionsOpenGL->Show();
  controls::TTimeLineCore& t = timeLine();
  const int selected = t.IsSelect();
  if (show == nullptr || selected == 0) return;
  const char* question = selected == 1 ? texts::kClearAnimationOne : texts::kClearAnimationMany;
  if (context_.showMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  ScopeExit after([&] {
    UpdatePreviewSlides(selected >= kClearAnimationDialogCells);
    IsModified = true;
  });
  engine::TShowLock lock(*show);
  const controls::TFrameList& frames = t.FrameList();
  for (int i = 0; i < frames.Count(); ++i) {
    engine::TSlide* slide = show->Get(i);
    if (!frames.GetFrame(i)->GetSelect() || slide == nullptr) continue;
    const std::vector<engine::TLayer*> photos = distinctPhotos(*slide);
    resetLayers(*slide);
    slide->Modified = true;
    if (slide->mIsEffectApply && photos.size() == 1)
      keepPhotoAndBackground(*slide, photos.front(), Settings.DefaultBackgroundData, *show);
  }
}

}  // namespace zt::app
