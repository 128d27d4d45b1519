// Save and the close question of the editor.

#include <QApplication>

#include <exception>

#include "app/editor/editor_audio_texts.h"
#include "app/editor/form_editor.h"
#include "app/main/app_context.h"
#include "app/main/main_form.h"
#include "app/main/ui_texts.h"
#include "app/preview/actions_opengl.h"
#include "controls/model/frame_list.h"
#include "controls/widgets/timeline.h"
#include "engine/base/playback_clock.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/app_log.h"
#include "foundation/message_box.h"
#include "foundation/picture_utils.h"
#include "platform/imaging/packed_picture.h"
#include "platform/raster/bitmap32.h"
#include "platform/raster/resamplers.h"

namespace zt::app {

// Saves the edited slide with a fresh picture of it, and settles whether the editor may close.
// ButtonSaveClick brings the preview to rest, runs saveSlide and closes the window only after a
// real save. saveSlide has three outcomes: false with a reason, true with saving_ set for a save,
// and true with saving_ still clear when no template name was given. FormCloseQuery goes through
// the same button handler and reads the outcome from result().
bool TFormEditor::saveSlide(std::string& reason) {
  TAppLog& log = AppLog();
  std::optional<std::string> name;
  if (IsEditTemplateMode) {
    // Asks again after each refused name until one passes or the user gives up. Without
    // CheckSaveTemplate any typed name is accepted.
    auto ask = [this]() -> std::optional<std::string> {
      while (true) {
        std::optional<std::string> typed = AskTemplateName ? AskTemplateName() : std::nullopt;
        if (!typed) return std::nullopt;
        std::string refusal;
        if (!CheckSaveTemplate || CheckSaveTemplate(*typed, refusal)) return typed;
        context_.showMessageBox(refusal, MB_OK | MB_ICONINFORMATION);
      }
    };
    name = TemplateSaveName(TemplateName, ask);
    // No name: nothing is saved and the editor stays open.
    if (!name) return true;
  }
  log.LogI("DlgEditor.Save - IsEditTemplateMode Complete");
  log.LogI("DlgEditor.Save - Step1");

  engine::TSlide* slide = Slide();
  if (slide == nullptr) {
    reason = "no slide";
    return false;
  }
  if (IsModified) slide->mIsEffectApply = false;
  // Dropped ahead of saveFrame, so the picture is taken with no layer selected.
  slide->setSelected(-1);

  const int index = IndexOfSlide(show_, slide);
  if (index >= 0) {
    log.LogI("DlgEditor.Save - saveFrame");
    raster::Bitmap32 grab;
    if (!RenderThread || !RenderThread->saveFrame(&grab)) {
      reason = texts::kEditorGrabFailed;
      return false;
    }
    // Switched off only after the grab, so the picture is taken with the camera mode the user
    // left.
    slide->UseCamera = false;
    log.LogI("DlgEditor.Save - End saveFrame");
    if (!grab.empty()) {
      if (IsEditTemplateMode) {
        raster::Bitmap32 preview(grab);
        ResizeBitmap32(&preview, kTemplatePreviewSide, kTemplatePreviewSide, true);
        raster::Bitmap32 small(preview);
        ResizeBitmap32(&small, kCellPictureWidth, kCellPictureHeight, true);
        // A failed save leaves here before the slide's preview and mRestore are touched, so
        // closing can still bring the old show back.
        if (!SaveAsTemplate || !SaveAsTemplate(*slide, *name, preview, reason)) return false;
        slide->PreviewBitmap = std::make_shared<imaging::PackedPicture>(small);
      } else {
        ResizeBitmap32(&grab, kCellPictureWidth, kCellPictureHeight, true);
        grab.setResampler(std::make_unique<raster::DraftResampler>());
        // The time line's frame is looked up by the slide's index in the show; if there is none,
        // the picture is dropped and the save still counts.
        if (controls::TFrame* frame = owner_.TimeLine->core().FrameList().GetFrame(index)) {
          frame->SetBitmap32(grab);
          owner_.TimeLine->update();
        }
      }
    }
  }
  slide->Modified = false;
  // Only a save that went through keeps the edited show when the window
  // closes.
  mRestore = false;
  // Tells ButtonSaveClick that this true means a save and not a declined name.
  saving_ = true;
  return true;
}

void TFormEditor::ButtonSaveClick() {
  TAppLog& log = AppLog();
  log.LogI("DlgEditor.SaveBegin");
  if (IsPlaying()) {
    ButtonStopClick();
    // Lets events queued by the stop run before the slide is saved.
    QApplication::processEvents();
  }
  PauseAudioPreview();
  // Waits for the frame to be finished, so saveSlide starts with the thread at rest.
  if (RenderThread) RenderThread->renderOneFrameAndWait();
  log.LogI("DlgEditor.Save - StopComplete");

  std::string reason;
  bool saved = false;
  // Reset for each attempt, or an earlier success could pass for this one.
  saving_ = false;
  try {
    saved = saveSlide(reason);
  } catch (const std::exception& e) {
    // An exception takes the same path as a refused save, with its text as the reason.
    saved = false;
    reason = e.what();
  }
  if (!saved) {
    // The window stays open with the edits, and closing would still bring
    // the show back as it was.
    log.LogW(std::string("DlgEditor.Save - failed: ") + reason);
    std::string text = IsEditTemplateMode ? texts::kTemplateSaveFailed : texts::kEditorSaveFailed;
    if (!reason.empty()) text += "\n" + reason;
    context_.showMessageBox(text, MB_OK | MB_ICONERROR);
    // Keeps FormCloseQuery from taking a failed attempt for a saved one.
    setResult(0);
    return;
  }
  if (!saving_) return;  // the name was not given: nothing saved
  setResult(kEditorResultSaved);
  log.LogI("DlgEditor.SaveEnd");
  QDialog::done(kEditorResultSaved);
}

// Asks only when there are unsaved edits outside preview mode. "Yes" lets the window close only if
// the save went through, so a failure or a declined name keeps it open. "No" closes with mRestore
// still set, and FormHide then asks for the old show back.
bool TFormEditor::FormCloseQuery() {
  PauseAudioPreview();
  PausePlaying();
  if (OnlyPreviewMode || !IsModified || result() == kEditorResultSaved) return true;
  const int answer =
      context_.showMessageBox(IsEditTemplateMode ? texts::kEditorTemplateChanged : texts::kEditorSlideChanged,
                              MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDCANCEL) return false;
  if (answer == IDYES) {
    ButtonSaveClick();
    return result() == kEditorResultSaved;
  }
  return true;
}

}  // namespace zt::app
