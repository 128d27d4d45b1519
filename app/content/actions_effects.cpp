/*
 * Fills the browser page with effect previews, finds the template file behind a chosen thumbnail
 * and rebuilds slides of the show from it. GetEffectName joins the browser's Tag (the category
 * shown) with the item's caption, so ShowEffects has to keep both in step. ApplyEffect and
 * RandomEffects load the file into a scratch slide, copy it over the target around one photo and
 * insert a further slide for each extra photo, all inside a TShowChange. PasteEffect instead
 * appends the effect itself as a slide, which EditEffect plays or edits.
 */
#include "app/content/actions_effects.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <filesystem>
#include <system_error>
#include <vector>

#include "app/browser/actions_browser.h"
#include "app/browser/thumbnail_list_view.h"
#include "app/content/actions_transitions.h"
#include "app/content/content_pictures.h"
#include "app/content/effect_templates.h"
#include "app/content/template_editing.h"
#include "app/content/template_folders.h"
#include "app/main/app_context.h"
#include "app/main/main_form.h"
#include "app/main/scope_exit.h"
#include "app/preview/actions_opengl.h"
#include "app/preview/show_change.h"
#include "app/project/actions_project.h"
#include "app/storyboard/actions_story_board.h"
#include "controls/widgets/timeline.h"
#include "engine/document/slide_template.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/app_log.h"
#include "foundation/message_box.h"
#include "foundation/random.h"
#include "platform/imaging/packed_picture.h"
#include "platform/raster/color.h"
#include "platform/shell/places.h"

namespace zt::app {

namespace {

constexpr char kSplitQuestion[] =
    "Эффекты применяются только для простых слайдов с одним фото. Разделить сложные слайды на простые?";
constexpr char kRandomQuestion[] =
    "Будут применены случайные эффекты для всех слайдов. Сложные слайды будут заменены на простые с одним фото. "
    "Продолжить?";
constexpr char kUnreadableEffect[] = "Не удалось прочитать файл эффекта.";
constexpr char kApplyToSlide[] = "Применить к слайду";
// More touched slides than this redraw their thumbnails in the progress
// window.
constexpr int kQuietPreviewSlides = 2;

// The error_code overload does not throw, so an unreachable path simply counts as no file, like
// the empty name GetEffectName gives when nothing is chosen.
bool isFile(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

std::vector<std::string> photosOf(const engine::TSlide* slide) {
  std::vector<std::string> photos;
  ExtractImagesPath(slide, &photos);
  return photos;
}

}  // namespace

TActionsEffects::TActionsEffects(MainForm& form) : TController(form.context(), "ActionsEffects"), form_(form) {}

// Category runs from 0 to kEffectCategoryCount inclusive, because 0 stands for all categories. Tag
// is stored only after the fill, so it names the category whose items are listed.
void TActionsEffects::ShowEffects(int Category) {
  TThumbnailListView* view = form_.BrowserEffects;
  // A category the page does not have leaves the content as it is, and the
  // category it was filled from with it.
  if (view == nullptr || Category < 0 || Category > kEffectCategoryCount) return;
  {
    // Runs at the end of this block, even when listing throws, so no selection survives from the
    // old content and UpdateButtons below already sees none.
    ScopeExit deselect([view] { view->ClearSelection(); });
    view->clear();
    view->setThumbnailSize({kThumbnailWidth, kThumbnailHeight});
    for (const TEffectEntry& effect : ListEffects(platform::programFolder(), Category)) {
      view->addItem(ThumbnailPictureItem(effect.folder + kEffectPreviewFile, view->thumbnailSize(), effect.caption));
    }
  }
  view->Tag = Category;
  UpdateButtons();
}

// Applying needs both a chosen effect and selected cells, so this has to run after a change of
// either selection. The label is looked up by name and may be absent.
void TActionsEffects::UpdateButtons() {
  const controls::TTimeLineCore& timeline = form_.TimeLine->core();
  const TThumbnailListView* view = form_.BrowserEffects;
  if (auto* empty = form_.findChild<QLabel*>("LabelEmptyEffects")) empty->setVisible(view->count() == 0);
  form_.ButtonApplyEffect->setEnabled(view->selectedIndex() >= 0 && timeline.IsSelect() > 0);
  form_.ButtonRandomEffects->setEnabled(timeline.FrameList().Count() > 0);
  form_.ButtonResetAnimation->setEnabled(timeline.IsSelect() > 0);
}

// A null Browser draws a random thumbnail on each call, so two calls can give different files; a
// caller that needs one effect throughout must keep the result. A browser other than
// BrowserEffects leaves index at -1 and gives an empty name.
std::string TActionsEffects::GetEffectName(const TThumbnailListView* Browser) const {
  const TThumbnailListView* view = form_.BrowserEffects;
  int index = -1;
  if (Browser == nullptr) {
    if (view->count() > 0) index = int(randomBelow(std::uint32_t(view->count())));
  } else if (Browser == view) {
    index = view->selectedIndex();
  }
  if (index < 0 || index >= view->count()) return {};
  return EffectFileName(platform::programFolder(), view->Tag, view->item(index).caption);
}

// Index is the place the new slide itself takes, not the place of Slide. Slide and cell go in as a
// pair: when the show refuses the slide, no cell is made and the result is null. Ownership passes
// to the show, so the returned pointer must not be deleted.
engine::TSlide* TActionsEffects::insertSettingsCopy(const engine::TSlide& Slide, int Index) {
  engine::TSlideContainer& show = *form_.ActionsOpenGL->Show();
  auto copy = std::make_unique<engine::TSlide>();
  copy->Copy(Slide, true, false);
  copy->PreviewBitmap = nullptr;
  engine::TSlide* slide = copy.get();
  if (!show.InsertSlide(Index, std::move(copy))) return nullptr;
  const raster::Bitmap32 black(kThumbnailHeight, kThumbnailHeight, raster::color32(0, 0, 0));
  form_.ActionsStoryBoard->InsertSlideCell(*slide, imaging::PackedPicture(black), Index);
  return slide;
}

// Asks, loads and only then changes: a refused question, a missing file or an unreadable effect
// returns before a slide is touched. The name is fetched once, so a null Browser gives the same
// random effect to all targets, unlike RandomEffects, which draws for each photo.
void TActionsEffects::ApplyEffect(TThumbnailListView* Browser, int Index) {
  engine::TSlideContainer* show = form_.ActionsOpenGL->Show();
  controls::TTimeLineCore& timeline = form_.TimeLine->core();
  if (show == nullptr) return;
  std::vector<engine::TSlide*> targets;
  if (Index == -1 && timeline.IsSelect() > 0) {
    targets = form_.ActionsStoryBoard->GetSelectedSlides();
  } else if (Index >= 0 && Index < show->Count() && !form_.ActionsStoryBoard->FirstSlideEmpty) {
    targets.push_back(show->Get(Index));
  }
  if (targets.empty()) return;
  bool complex = false;
  for (const engine::TSlide* slide : targets) complex = complex || photosOf(slide).size() > 1;
  if (complex && context_.showMessageBox(kSplitQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return;

  const std::string file = GetEffectName(Browser);
  if (!isFile(file)) return;
  engine::TSlide scratch;
  if (!engine::LoadSlideTemplate(&scratch, file, false, true)) {
    context_.showMessageBox(kUnreadableEffect, MB_OK | MB_ICONINFORMATION);
    return;
  }

  int touched = 0;
  {
    TActionsOpenGL& preview = *form_.ActionsOpenGL;
    // Declared before change and so destroyed after it: the attached slides are updated once the
    // show change has been released, on an exception too.
    ScopeExit attach([this] { form_.ActionsStoryBoard->UpdateAttachSlides(); });
    TShowChange change(*show, preview.RenderThread.get(), preview.mUpdateSlides,
                       [&timeline] { return timeline.GetFrameIndex(); });
    for (engine::TSlide* target : targets) {
      const std::vector<std::string> photos = photosOf(target);
      if (photos.empty()) continue;
      CopyEffectSlide(target, &scratch, photos[0]);
      form_.ActionsProject->ApplyDefaultAnimation(target);
      target->Modified = true;
      ++touched;
      // Looked up anew for each target, since copies inserted earlier shift it. With targets at 2
      // and 5 and three photos in the first, the copies go to 3 and 4, and the second target is
      // then found at 7.
      const int at = show->IndexOf(target);
      if (at < 0) continue;
      for (std::size_t j = 1; j < photos.size(); ++j) {
        engine::TSlide* added = insertSettingsCopy(*target, at + int(j));
        if (added == nullptr) continue;
        CopyEffectSlide(added, &scratch, photos[j]);
        form_.ActionsProject->ApplyDefaultAnimation(added);
        added->Modified = true;
        ++touched;
      }
    }
    if (touched > 0) show->updateSlideTime();
  }
  if (touched > 0) {
    form_.ActionsProject->IsModified = true;
    form_.ActionsStoryBoard->UpdateTime();
    // One slide with three photos counts as 3 touched, above the limit of 2, so the argument is
    // true; one or two touched slides pass false.
    form_.ActionsProject->UpdatePreviewSlides(touched > kQuietPreviewSlides);
  }
  form_.ActionsBrowser->HideImagePreview();
  AppLog().LogI("ApplyEffect - End " + std::to_string(touched));
}

// The index is checked here although ApplyEffect checks it too, because -1 means the selected
// slides there: a drop outside the slides must not change the selected ones. The refreshes below
// run whether or not an effect was applied.
void TActionsEffects::DropOnTimeLine(TThumbnailListView* Browser, int Index) {
  engine::TSlideContainer* show = form_.ActionsOpenGL->Show();
  if (show != nullptr && Index >= 0 && Index < show->Count() && !form_.ActionsStoryBoard->FirstSlideEmpty) {
    ApplyEffect(Browser, Index);
  }
  UpdateButtons();
  form_.ActionsBrowser->UpdateButtons();
  form_.ActionsBrowser->UpdateBrowserAddedImage();
  form_.ActionsStoryBoard->UpdateAttachSlides();
  form_.ActionsTransitions->UpdateButtons();
}

void TActionsEffects::RandomEffects() {
  engine::TSlideContainer* show = form_.ActionsOpenGL->Show();
  controls::TTimeLineCore& timeline = form_.TimeLine->core();
  if (show == nullptr || timeline.FrameList().Count() == 0 || form_.BrowserEffects->count() == 0) return;
  if (context_.showMessageBox(kRandomQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // Set after the question, so that the message box keeps its normal cursor. Qt stacks override
  // cursors, so this one needs exactly one restore, which ScopeExit gives on every way out.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ScopeExit cursor([] { QApplication::restoreOverrideCursor(); });

  // Collected before the changes, because insertSettingsCopy adds cells to this same timeline and
  // a loop over it would meet the new ones. Cells without a slide are passed over.
  std::vector<engine::TSlide*> targets;
  for (int i = 0; i < timeline.FrameList().Count(); ++i) {
    if (auto* slide = static_cast<engine::TSlide*>(timeline.FrameList().GetFrame(i)->DataPointer)) {
      targets.push_back(slide);
    }
  }
  {
    TActionsOpenGL& preview = *form_.ActionsOpenGL;
    // This too runs after change is released. Marking the project modified here covers an
    // exception midway, when some slides may already be rebuilt.
    ScopeExit attach([this] {
      form_.ActionsStoryBoard->UpdateAttachSlides();
      form_.ActionsProject->IsModified = true;
    });
    TShowChange change(*show, preview.RenderThread.get(), preview.mUpdateSlides,
                       [&timeline] { return timeline.GetFrameIndex(); });
    for (engine::TSlide* target : targets) {
      const std::vector<std::string> photos = photosOf(target);
      const int at = show->IndexOf(target);
      int inserted = 0;
      for (std::size_t j = 0; j < photos.size(); ++j) {
        const std::string file = GetEffectName(nullptr);
        engine::TSlide scratch;
        if (!isFile(file) || !engine::LoadSlideTemplate(&scratch, file, false, true)) continue;
        engine::TSlide* slide = target;
        if (j > 0) {
          if (at < 0) continue;
          // Counting only the copies really placed keeps them next to each other. For a slide at 3
          // the first copy goes to 4 and the next to 5, even when a photo between them was passed
          // over.
          slide = insertSettingsCopy(*target, at + 1 + inserted);
          if (slide == nullptr) continue;
          ++inserted;
        }
        CopyEffectSlide(slide, &scratch, photos[j]);
        form_.ActionsProject->ApplyDefaultAnimation(slide);
        slide->Modified = true;
      }
    }
    show->updateSlideTime();
  }
  form_.ActionsStoryBoard->UpdateTime();
  form_.ActionsProject->UpdatePreviewSlides(true);
  form_.ActionsBrowser->HideImagePreview();
}

bool TActionsEffects::IsAnimationEffect(const TThumbnailListView* Browser) const {
  return IsAnimationTemplateFile(GetEffectName(Browser));
}

void TActionsEffects::OnSelectPreview(TThumbnailListView* Browser) {
  called("OnSelectPreview");
  // GetEffectName would answer a null Browser with a random effect, so null is turned into an
  // empty name here.
  ShowTemplatePreview(form_, Browser != nullptr ? GetEffectName(Browser) : std::string());
}

// A false from ReadSlideTemplate ends quietly, while an exception is reported. Unwinding has
// destroyed change by then, so the show is released before the report is made.
bool TActionsEffects::PasteEffect(TThumbnailListView* Browser) {
  const std::string file = GetEffectName(Browser);
  engine::TSlideContainer* show = form_.ActionsOpenGL->Show();
  if (!isFile(file) || show == nullptr) return false;
  controls::TTimeLineCore& timeline = form_.TimeLine->core();
  try {
    // Read first: an effect of another kind or a broken one leaves the show
    // as it was.
    engine::TSlide read;
    if (!engine::ReadSlideTemplate(&read, file, false, false)) return false;
    TActionsOpenGL& preview = *form_.ActionsOpenGL;
    TShowChange change(*show, preview.RenderThread.get(), preview.mUpdateSlides,
                       [&timeline] { return timeline.GetFrameIndex(); });
    TActionsStoryBoard& story = *form_.ActionsStoryBoard;
    engine::TSlide* slide = story.NewSlide(read, -1);
    if (slide == nullptr) return false;
    story.FirstSlideEmpty = show->Count() > 0 && show->Get(0)->Count() == 0;
    ShowPictureInPhotoLayers(slide, platform::programFolder() + "/" + kEffectSamplePicture);
    show->updateSlideTime();
    story.SeekToSlide(slide, true, false);
    return true;
  } catch (const std::exception& e) {
    ReportUnreadableTemplate(context_, e);
  }
  return false;
}

// This only fills in the steps, and EditAppendedSlide carries them out. The effect is not applied
// here: a true result leaves that to the caller.
bool TActionsEffects::EditEffect(TThumbnailListView* Browser, bool Play) {
  called("EditEffect", Play ? 1 : 0);
  // Only the browser's chosen effect: a random one would differ between
  // the paste and the editor's name.
  if (Browser == nullptr) return false;
  TTemplateEditSteps steps;
  steps.paste = [this, Browser] { return PasteEffect(Browser); };
  steps.editing.templateName = GetEffectName(Browser);
  steps.editing.onlyPreview = Play;
  steps.editing.addCaption = kApplyToSlide;
  steps.editing.addEnabled = form_.TimeLine->core().FrameList().Count() > 0;
  steps.afterDelete = [this, Browser] {
    if (Browser != nullptr) form_.BrowserImagesImageSelect(Browser);
    form_.ActionsStoryBoard->TimeLineOnSelect(false);
  };
  const bool apply = EditAppendedSlide(form_, context_, steps);
  UpdateButtons();
  return apply;
}

}  // namespace zt::app
