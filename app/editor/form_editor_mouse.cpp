// Editing on the editor's panel: the press, move and release protocol
// around the engine's editing handles, the cursor, the arrow-key nudges and
// the double click.

#include <QListWidget>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>

#include "app/editor/form_editor.h"
#include "app/main/app_context.h"
#include "app/main/ui_texts.h"
#include "controls/widgets/panel_engine_3d.h"
#include "engine/animation/key_frames.h"
#include "engine/base/playback_clock.h"
#include "engine/document/document_paths.h"
#include "engine/scene/layer.h"
#include "engine/scene/layer_image.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/message_box.h"

namespace zt::app {

namespace {

// How far one arrow key moves a layer, in world units.
constexpr double kArrowStep = 0.05;

}  // namespace

void TFormEditor::setCursor(gl::PanelCursor cursor) {
  if (cursor_ == cursor) return;
  cursor_ = cursor;
  if (auto* glPanel = dynamic_cast<controls::TPanelEngine3D*>(PanelPlayer)) {
    glPanel->panelWindow()->setPanelCursor(cursor);
    return;
  }
  static constexpr Qt::CursorShape kShapes[] = {Qt::ArrowCursor,    Qt::SizeAllCursor,  Qt::PointingHandCursor,
                                                Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeVerCursor,
                                                Qt::SizeHorCursor,   Qt::WaitCursor};
  PanelPlayer->setCursor(kShapes[static_cast<int>(cursor)]);
}

void TFormEditor::PanelPlayerMouseDown(const gl::PanelMouseEvent& e) {
  PauseAudioPreview();
  PanelPlayer->setFocus();
  engine::TSlide* slide = Slide();
  if (e.secondPress || slide == nullptr || slide->UseCamera.load() || IsPlaying() || !RenderThread) return;

  // Handles exist only around a layer the handles hold; their box from an
  // earlier frame must not answer for an empty place.
  const int code = slide->mSelected.getLayer() != nullptr ? slide->mSelected.hitTest(e.x, e.y, true) : kHandleNone;
  const engine::TRenderViewport view = RenderThread->Viewport();
  engine::TLayer* under = slide->GetLayerAtPos(show_.mBox, e.x - view.x, e.y - view.y);

  if ((code == kHandleNone || code == kHandleInside) && under != nullptr && under->mKeyFrames.GetCurrent() == nullptr) {
    const int index = [&] {
      for (int i = 0; i < slide->Count(); ++i) {
        if (slide->GetItems(i) == under) return i;
      }
      return -1;
    }();
    AskAddKeyFrameHere(*slide, index);
    return;
  }
  if (code != kHandleNone || under != nullptr) {
    show_.handleButtonLeft(e.x, e.y, true);
    // The render thread applies the drag while it draws.
    RenderThread->Play();
  } else {
    slide->setSelected(-1);
    mSelectedUpdate.exchange(1);
  }
  mWasMouseDown = true;
}

void TFormEditor::PanelPlayerMouseMove(const gl::PanelMouseEvent& e) {
  double angle = 0;
  const int code = show_.handleMove(e.x, e.y, angle);
  IsModified = IsModified || mWasMouseDown;
  if (mWasMouseDown) return;
  setCursor(HandleCursor(code, angle));
}

void TFormEditor::PanelPlayerMouseUp(const gl::PanelMouseEvent& e) {
  if (!IsPlaying() && mWasMouseDown) {
    show_.handleButtonLeft(e.x, e.y, false);
    mSelectedUpdate = 1;
    // One more frame shows where the drag ended, then the thread pauses.
    if (RenderThread) RenderThread->renderOneFrameAndStop();
  }
  mWasMouseDown = false;
  setCursor(gl::PanelCursor::Default);
}

void TFormEditor::PanelPlayerMouseLeave() { setCursor(gl::PanelCursor::Default); }

void TFormEditor::PanelPlayerKeyDown(const gl::PanelKeyEvent& e) {
  engine::TSlide* slide = Slide();
  engine::TLayer* layer = slide != nullptr ? slide->GetCurrentLayer() : nullptr;
  if (layer == nullptr || layer->name == "background" || layer->name == "ramka") return;
  engine::TKeyFrame* frame = layer->mKeyFrames.GetCurrent();
  if (frame == nullptr) return;
  engine::TKeyFrameValues value = engine::KeyFrameValueTranslateX;
  double step = 0;
  switch (e.key) {
    case gl::PanelKey::Left: step = -kArrowStep; break;
    case gl::PanelKey::Right: step = kArrowStep; break;
    case gl::PanelKey::Up:
      value = engine::KeyFrameValueTranslateY;
      step = -kArrowStep;
      break;
    case gl::PanelKey::Down:
      value = engine::KeyFrameValueTranslateY;
      step = kArrowStep;
      break;
    default: return;
  }
  {
    engine::TShowLock lock(show_);
    frame->KeyFrameValue[std::size_t(value)] += step;
  }
  IsModified = true;
  mSelectedUpdate = 1;
  if (RenderThread && RenderThread->isStopped()) RenderThread->renderOneFrameAndStop();
}

void TFormEditor::PanelPlayerDblClick() {
  engine::TSlide* slide = Slide();
  if (slide == nullptr) return;
  if (slide->UseCamera.load()) {
    // A double click leaves camera mode as the camera button does.
    ButtonCameraClick();
    return;
  }
  engine::TLayer* layer = slide->GetCurrentLayer();
  if (layer == nullptr) {
    PageControl->setCurrentWidget(PageSlide);
    return;
  }
  if (PageControl->currentWidget() == PageLayer) {
    // The shortcut of the layer's own page.
    QWidget* page = PageControlLayer->currentWidget();
    if (page == PagePhoto) {
      ButtonReplacePhotoClick();
    } else if (page == PageClipart) {
      ButtonReplaceClipartClick();
    } else if (page == PageText) {
      MemoText->setFocus();
    } else if (page == Page3DText) {
      Memo3DText->setFocus();
    }
    return;
  }
  // A template's photo still showing its placeholder asks for the picture.
  if (dynamic_cast<engine::TLayerImage*>(layer) != nullptr &&
      engine::IsPlaceholderReplacement(LayerPicturePath(*layer, false))) {
    ButtonReplacePhotoClick();
    return;
  }
  PageControl->setCurrentWidget(PageLayer);
}

}  // namespace zt::app
