// The editor's commands on the slide as a whole: its length and the length
// of its transition (page "Слайд"), and keeping the edited slide as a slide
// template ("Сохранить как шаблон") or as a style (the hidden "Сохранить
// стиль").

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QGridLayout>
#include <QToolButton>

#include <cmath>
#include <exception>

#include "app/content/actions_titles.h"
#include "app/content/item_names.h"
#include "app/content/style_manager.h"
#include "app/editor/core/slide_lengths.h"
#include "app/editor/click_label.h"
#include "app/editor/editor_audio_texts.h"
#include "app/editor/form_editor.h"
#include "app/editor/form_input.h"
#include "app/main/app_context.h"
#include "app/main/guarded.h"
#include "app/main/main_form.h"
#include "app/main/scope_exit.h"
#include "app/main/ui_texts.h"
#include "app/preview/actions_opengl.h"
#include "controls/widgets/spin_edit.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/app_log.h"
#include "foundation/message_box.h"
#include "foundation/picture_utils.h"
#include "platform/imaging/packed_picture.h"
#include "platform/raster/bitmap32.h"

namespace zt::app {

namespace {

// Builds the slide page's length edits, the lesson panels and the save buttons, and carries out
// their commands. Typed lengths are read, held within limits and passed to the show, after which
// the key frame browser is refreshed; values flow back into the edits under UpdatingLengths, so
// that filling them does not count as typing. Both "save as" commands run through saveSlideAs,
// which does the shared steps and leaves the naming and storing to callbacks. buildSaveButtons
// must have set those callbacks before a button can save anything.
QString qs(const char* text) { return QString::fromUtf8(text); }

// A slide template's picture fits this box; the slide's own preview the
// smaller one.
constexpr int kTemplatePreviewBoxWidth = 200;
constexpr int kTemplatePreviewBoxHeight = 80;
// The templates browser's group of the user's own slide templates.
constexpr int kUserTemplatesGroup = 2;

// The parent owns the edit. The limits are only handed to the control here; the change handlers
// hold the values they pass to the slide themselves.
controls::TsQmDecimalSpinEdit* lengthEdit(QWidget* parent, const char* name, double minimum, double maximum) {
  auto* edit = new controls::TsQmDecimalSpinEdit(parent);
  edit->setObjectName(name);
  edit->core().MinValue = minimum;
  edit->core().MaxValue = maximum;
  edit->core().Increment = editor::kLengthStep;
  edit->core().SetDecimalPlaces(1);
  edit->lineEdit()->setMaxLength(editor::kLengthEditMaxLength);
  return edit;
}

// Sets the top byte of each pixel and keeps the colour: 0x00102030 becomes 0xFF102030. An empty
// bitmap gives a count of zero and is left alone.
void makeOpaque(raster::Bitmap32& bitmap) {
  raster::Color32* pixel = bitmap.bits();
  const std::size_t count = std::size_t(bitmap.width()) * std::size_t(bitmap.height());
  for (std::size_t i = 0; i < count; ++i) pixel[i] |= 0xFF000000u;
}

// The lesson panel and the camera hint share their look: the text (a
// double click opens the lesson too), the lesson button and a close button.
constexpr char kCloseHint[] = "×";

}  // namespace

// The child names come from the panel's name with its first five characters cut off, so the name
// must begin with "Panel". "PanelLesson" gives LabelLesson, ButtonCloseLesson and plain
// ButtonLesson, where the word is not doubled. The close handler comes as a member pointer, so
// each panel can have its own.
QWidget* TFormEditor::buildLessonPanel(QWidget* parent, const char* name, const char* text, const char* page,
                                       void (TFormEditor::*close)()) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(name);
  const QString prefix = QString::fromUtf8(name).mid(int(std::string_view("Panel").size()));
  auto* layout = new QGridLayout(panel);
  auto* label = new ClickLabel(qs(text), panel);
  label->setObjectName(QStringLiteral("Label") + prefix);
  label->setWordWrap(true);
  auto* lesson = new QPushButton(qs(texts::kEditorLessonButton), panel);
  lesson->setObjectName(QStringLiteral("ButtonLesson") + (prefix == QStringLiteral("Lesson") ? QString() : prefix));
  auto* closeButton = new QToolButton(panel);
  closeButton->setObjectName(QStringLiteral("ButtonClose") + prefix);
  closeButton->setText(qs(kCloseHint));
  closeButton->setToolTip(qs(texts::kEditorClose));
  closeButton->setAutoRaise(true);
  layout->addWidget(label, 0, 0);
  layout->addWidget(closeButton, 0, 1, Qt::AlignTop);
  layout->addWidget(lesson, 1, 0, 1, 2);
  // Copied into a string that the handlers keep, so they do not depend on the caller's pointer
  // after this method returns.
  const std::string address = page;
  const auto open = [this, address] {
    guarded([this, address] {
      if (context_.openUrl) context_.openUrl(context_.productSite + address);
    });
  };
  label->onDoubleClick = open;
  connect(lesson, &QPushButton::clicked, this, open);
  connect(closeButton, &QToolButton::clicked, this, [this, close] { guarded([this, close] { (this->*close)(); }); });
  return panel;
}

void TFormEditor::ButtonCloseLessonClick() { PanelLesson->hide(); }

// Needs PageSlide to exist, as it becomes the parent of the group. The slide follows each change
// of the text while the user types; the text itself is put right only when editing ends, so the
// caret is not disturbed by corrections halfway through a number.
void TFormEditor::buildSlideLengths(QVBoxLayout* layout) {
  GroupSlideParams = new QWidget(PageSlide);
  GroupSlideParams->setObjectName("GroupSlideParams");
  auto* grid = new QGridLayout(GroupSlideParams);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(new QLabel(qs(texts::kSlideParamsTitle), GroupSlideParams), 0, 0, 1, 3);
  EditSlideLength = lengthEdit(GroupSlideParams, "EditSlideLength", editor::kSlideLengthMin, editor::kSlideLengthMax);
  // The transition edit has no limits of its own: its value is held when it
  // is taken.
  EditTransitionLength = lengthEdit(GroupSlideParams, "EditTransitionLength", 0, 0);
  int row = 1;
  for (auto [caption, edit] : {std::pair{texts::kSlideLength, EditSlideLength},
                               std::pair{texts::kTransitionLength, EditTransitionLength}}) {
    grid->addWidget(new QLabel(qs(caption), GroupSlideParams), row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(new QLabel(qs(texts::kSecondsUnit), GroupSlideParams), row, 2);
    ++row;
  }
  // The empty fourth column takes the spare width, which keeps captions, edits and units together
  // on the left.
  grid->setColumnStretch(3, 1);
  layout->addWidget(GroupSlideParams);
  connect(EditSlideLength->lineEdit(), &QLineEdit::textChanged, this,
          [this] { guarded([this] { EditSlideLengthChange(); }); });
  connect(EditTransitionLength->lineEdit(), &QLineEdit::textChanged, this,
          [this] { guarded([this] { EditTransitionLengthChange(); }); });
  // Leaving an edit shows what the slide took.
  for (auto* edit : {EditSlideLength, EditTransitionLength}) {
    connect(edit->lineEdit(), &QLineEdit::editingFinished, this, [this] { guarded([this] { SlideLengthsToComponents(); }); });
  }
}

// Shows the slide's real lengths, for instance after a typed value was raised or cut. Does nothing
// without a slide or before the edits are built.
void TFormEditor::SlideLengthsToComponents() {
  const engine::TSlide* slide = Slide();
  if (slide == nullptr || EditSlideLength == nullptr) return;
  const bool updating = UpdatingLengths;
  // Filling the edits is not a change of the slide.
  UpdatingLengths = true;
  // The former value is put back rather than false, so a call from within another update does not
  // end that one early.
  ScopeExit done([&] { UpdatingLengths = updating; });
  EditSlideLength->core().SetValue(slide->mTimeLength);
  EditTransitionLength->core().SetValue(slide->mAnimationLength);
}

// Text that is no finite number leaves the slide as it was, so a half-typed value does no harm. A
// readable one is first clamped to the allowed range and then checked against the transitions on
// both sides of the slide.
void TFormEditor::EditSlideLengthChange() {
  if (UpdatingLengths) return;
  engine::TSlide* slide = Slide();
  double seconds = 0;
  if (slide == nullptr ||
      !controls::readSpinDecimal(EditSlideLength->lineEdit()->text().toStdString(), EditSlideLength->core().decimalMark(),
                                 seconds) ||
      !std::isfinite(seconds)) {
    return;
  }
  seconds = std::clamp(seconds, editor::kSlideLengthMin, editor::kSlideLengthMax);
  const int index = IndexOfSlide(show_, slide);
  // The transition into this slide is stored on the one before it. The first slide has none, and
  // it counts as zero.
  const engine::TSlide* previous = index > 0 ? show_.Get(index - 1) : nullptr;
  show_.setTimeLength(
      editor::LeastSlideLength(seconds, previous != nullptr ? previous->mAnimationLength : 0.0, slide->mAnimationLength));
  UpdateKeyFrameBrowser();
  IsModified = true;
}

// Takes the typed transition in its held form and then checks the slide's own length against it,
// since a longer transition can ask for a longer slide.
void TFormEditor::EditTransitionLengthChange() {
  if (UpdatingLengths) return;
  engine::TSlide* slide = Slide();
  double seconds = 0;
  if (slide == nullptr || !controls::readSpinDecimal(EditTransitionLength->lineEdit()->text().toStdString(),
                                                     EditTransitionLength->core().decimalMark(), seconds)) {
    return;
  }
  const double held = editor::HeldTransitionLength(seconds);
  show_.setAnimationLength(held);
  // The slide still lasts as long as both its transitions.
  const int index = IndexOfSlide(show_, slide);
  const engine::TSlide* previous = index > 0 ? show_.Get(index - 1) : nullptr;
  // Uses the held value and not the typed one, so the slide is not lengthened for a transition it
  // did not get.
  const double least =
      editor::LeastSlideLength(slide->mTimeLength, previous != nullptr ? previous->mAnimationLength : 0.0, held);
  if (least != slide->mTimeLength) {
    show_.setTimeLength(least);
    const bool updating = UpdatingLengths;
    // Without the flag, writing the new length into its edit would run EditSlideLengthChange in
    // the middle of this change. The edit can be refreshed at once because the user is typing in
    // the other one.
    UpdatingLengths = true;
    ScopeExit done([&] { UpdatingLengths = updating; });
    EditSlideLength->core().SetValue(least);
  }
  UpdateKeyFrameBrowser();
  IsModified = true;
}

// The selection is dropped before the frame is taken. False covers a missing thread, a failed grab
// and an empty picture alike, and the caller reports them with one message.
bool TFormEditor::grabSlidePreview(engine::TSlide& slide, raster::Bitmap32& grab) {
  slide.setSelected(-1);
  if (!RenderThread || !RenderThread->saveFrame(&grab) || grab.empty()) return false;
  makeOpaque(grab);
  return true;
}

// The shared path of both commands: pause, wait for a finished frame, ask for the name, grab,
// store. A missing slide or a declined name returns false without a message; later failures are
// logged under what and shown with failedText. The save callback gets the grab by reference and
// may resize it in place.
bool TFormEditor::saveSlideAs(const char* what, const char* failedText,
                              const std::function<std::optional<std::string>()>& askName,
                              const std::function<bool(engine::TSlide&, const std::string&, raster::Bitmap32&,
                                                       std::string&)>& save) {
  TAppLog& log = AppLog();
  PausePlaying();
  if (RenderThread) RenderThread->renderOneFrameAndWait();
  engine::TSlide* slide = Slide();
  if (slide == nullptr) return false;
  // Asked before the grab, so giving up leaves the selection and the slide untouched.
  const std::optional<std::string> name = askName ? askName() : std::nullopt;
  if (!name) return false;
  std::string reason;
  bool saved = false;
  raster::Bitmap32 grab;
  if (!grabSlidePreview(*slide, grab)) {
    reason = texts::kEditorGrabFailed;
  } else {
    try {
      saved = save(*slide, *name, grab, reason);
    } catch (const std::exception& e) {
      // A throwing callback ends up in the same message as one that returns false.
      saved = false;
      reason = e.what();
    }
  }
  if (!saved) {
    log.LogW(std::string("DlgEditor - ") + what + " failed: " + reason);
    std::string text = failedText;
    if (!reason.empty()) text += "\n" + reason;
    context_.showMessageBox(text, MB_OK | MB_ICONERROR);
    return false;
  }
  log.LogI(std::string("DlgEditor - ") + what + " " + *name);
  return true;
}

void TFormEditor::ButtonSaveAsTemplateClick() {
  const auto save = [this](engine::TSlide& slide, const std::string& name, raster::Bitmap32& grab,
                           std::string& reason) {
    // Copied before the grab is shrunk, so both pictures are scaled from the full frame and not
    // one from the other.
    raster::Bitmap32 small(grab);
    ResizeBitmap32(&grab, kTemplatePreviewSide, kTemplatePreviewSide, true);
    ResizeBitmap32(&small, kTemplatePreviewBoxWidth, kTemplatePreviewBoxHeight, true);
    // Repeated after the resizing, so both pictures are opaque whatever the scaling did to their
    // alpha.
    makeOpaque(grab);
    makeOpaque(small);
    slide.PreviewBitmap = std::make_shared<imaging::PackedPicture>(small);
    return SaveAsTemplate && SaveAsTemplate(slide, name, grab, reason);
  };
  if (!saveSlideAs("SaveAsTemplate", texts::kTemplateSaveFailed, AskTemplateName, save)) return;
  // The main window shows the user's slide templates, the new one among them.
  if (owner_.PageControl->currentIndex() != MainForm::kPageAdd) {
    owner_.PageControl->setCurrentIndex(MainForm::kPageAdd);
  } else {
    // Choosing a tab that is already current gives no change signal, so its handler is called
    // directly to refresh the page.
    owner_.PageControlChange();
  }
  owner_.PageControlAdd->setCurrentIndex(MainForm::kSubPageClips);
  owner_.PageControlAddChange();
  owner_.ActionsTitles->ShowSlides(kUserTemplatesGroup);
}

// Stores one picture only and leaves the slide's own preview alone. The result can be ignored
// because saveSlideAs has already told the user about a failure.
void TFormEditor::ButtonSaveStyleClick() {
  const auto save = [this](engine::TSlide& slide, const std::string& name, raster::Bitmap32& grab,
                           std::string& reason) {
    ResizeBitmap32(&grab, kTemplatePreviewSide, kTemplatePreviewSide, true);
    makeOpaque(grab);
    return SaveAsStyle && SaveAsStyle(slide, name, grab, reason);
  };
  (void)saveSlideAs("SaveStyle", texts::kStyleSaveFailed, AskStyleName, save);
}

void TFormEditor::buildSaveButtons() {
  // Hidden but still connected below, so showing the button is enough to make the command
  // available.
  ButtonSaveStyle->setVisible(false);
  connect(ButtonSaveAsTemplate, &QPushButton::clicked, this, [this] { guarded([this] { ButtonSaveAsTemplateClick(); }); });
  connect(ButtonSaveStyle, &QPushButton::clicked, this, [this] { guarded([this] { ButtonSaveStyleClick(); }); });

  // Also used by saveSlide's name loop, which shows the reason and asks again. The name rules come
  // first and the search for an existing template second; without slideTemplateExists that search
  // is skipped.
  CheckSaveTemplate = [this](const std::string& name, std::string& reason) {
    // Nothing touches the disk before the name is known to stay a plain
    // folder name.
    reason = ItemNameRefusal(name, ItemNameKind::Template);
    if (!reason.empty()) return false;
    if (context_.slideTemplateExists && context_.slideTemplateExists(name)) {
      reason = texts::kTemplateExists;
      return false;
    }
    return true;
  };
  // Fills in a reason when the context has no way to save, so the message says more than that it
  // failed.
  SaveAsTemplate = [this](engine::TSlide& slide, const std::string& name, const raster::Bitmap32& preview,
                          std::string& reason) {
    if (!context_.saveSlideTemplate) {
      reason = texts::kEditorTemplateSaveFailed;
      return false;
    }
    return context_.saveSlideTemplate(slide, name, preview, reason);
  };
  AskStyleName = [this]() -> std::optional<std::string> {
    TFormInput input(this);
    // Shows the refusal itself, because the caller of AskStyleName only learns whether a name came
    // back.
    const auto check = [this](TFormInput&, const std::string& name) {
      const std::string refusal = ItemNameRefusal(name, ItemNameKind::Style);
      if (refusal.empty()) return true;
      context_.showMessageBox(refusal, MB_OK | MB_ICONINFORMATION);
      return false;
    };
    if (input.ShowModalEx(texts::kStyleNameCaption, texts::kStyleNameTitle, check, texts::kEditorSave,
                          texts::kStyleNameDefault) != QDialog::Accepted) {
      return std::nullopt;
    }
    return input.Text();
  };
  SaveAsStyle = [this](engine::TSlide& slide, const std::string& name, const raster::Bitmap32& preview,
                       std::string& reason) {
    // Leaves the reason empty, so the user sees just the general failure text.
    if (!owner_.StyleManager) return false;
    if (owner_.StyleManager->AddNewStyle(name, &slide, &preview)) return true;
    // AddNewStyle reports only success or failure, so the style's path is given as the detail in
    // the message.
    reason = AppContext::DataFolder() + "Templates/Styles/" + name;
    return false;
  };
}

}  // namespace zt::app
