/*
 * Keeps the per-user copies of the factory templates, lists them in two browsers, puts a chosen
 * template's slide into the show and deletes templates. CopyToAppData and
 * CopyNewTemplatesToAppData fill the data folder, fill lists one of its folders, and
 * GetTemplateName turns the selected thumbnail back into a file. List and disk are tied together
 * by the browser's Tag and the item's caption, so both must match what was listed. PasteTemplate
 * reads that file before it changes the show, the timeline and the project. While the object
 * lives, the slide editor reaches it through two callbacks in the app context.
 */
#include "app/content/actions_titles.h"

#include <QLabel>
#include <QPushButton>

#include <filesystem>
#include <system_error>
#include <vector>

#include "app/browser/actions_browser.h"
#include "app/browser/thumbnail_list_view.h"
#include "app/content/actions_effects.h"
#include "app/content/actions_transitions.h"
#include "app/content/content_pictures.h"
#include "app/content/template_editing.h"
#include "app/content/template_folders.h"
#include "app/content/transition_helpers.h"
#include "app/main/app_context.h"
#include "app/main/main_form.h"
#include "app/preview/actions_opengl.h"
#include "app/preview/show_change.h"
#include "app/project/actions_project.h"
#include "app/storyboard/actions_story_board.h"
#include "controls/widgets/timeline.h"
#include "engine/document/slide_template.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/app_data_manager.h"
#include "foundation/app_log.h"
#include "foundation/folder_helpers.h"
#include "foundation/message_box.h"
#include "platform/imaging/packed_picture.h"
#include "platform/raster/color.h"
#include "platform/shell/places.h"

namespace zt::app {

namespace {

namespace fs = std::filesystem;

constexpr char kProductName[] = "Zentavo";
constexpr char kDeleteQuestion[] =
    "Вы действительно хотите удалить данную заставку из коллекции?\n"
    "После удаления заставка будет некорректно отображаться в ранее сохраненных проектах.";

bool isFile(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::is_regular_file(path, error);
}

// Unlike the platform function of the same name this ends in a slash, since folder names are
// appended to it directly.
std::string programFolder() { return platform::programFolder() + "/"; }

}  // namespace

TActionsTitles::TActionsTitles(MainForm& form)
    : TController(form.context(), "ActionsTitles"), form_(form), data_(std::make_unique<TAppDataManager>(kProductName)) {
  data_->UpdateAppDirectory();
  // The slide editor's "Сохранить как шаблон" keeps its slide here.
  context_.saveSlideTemplate = [this](engine::TSlide& slide, const std::string& name,
                                      const raster::Bitmap32& preview, std::string& reason) {
    return SaveAsTemplate(slide, name, preview, reason);
  };
  context_.slideTemplateExists = [this](const std::string& name) { return IsFoundTemplate(name, kSlidesFolder); };
}

// Both callbacks capture this; left in the context, they would call into a destroyed object.
TActionsTitles::~TActionsTitles() {
  context_.saveSlideTemplate = nullptr;
  context_.slideTemplateExists = nullptr;
}

std::string TActionsTitles::viewName(const TThumbnailListView* Browser) {
  return Browser == nullptr ? std::string("new") : Browser->objectName().toStdString();
}

// A folder is copied only when it is missing as a whole, so one the user already has, deletions
// included, is left alone. Outdated collages are removed before the loop, so that the folder
// counts as missing there.
void TActionsTitles::CopyToAppData() {
  const std::string data = data_->ApplicationDataPath();
  // A copy of the collages from before their version mark is replaced.
  const std::string collages = data + kCollagesFolder;
  std::error_code error;
  if (fs::is_directory(collages, error) && !fs::exists(collages + kCollagesVersionFile, error)) {
    fs::remove_all(collages, error);
  }
  for (const char* folder : kCopiedTemplateFolders) {
    if (!fs::is_directory(data + folder, error)) data_->AddPath(folder, programFolder() + folder, true);
  }
}

void TActionsTitles::CopyNewTemplatesToAppData(int Tag) {
  if (Tag == MainForm::kSubPageCollages) {
    // Set before the copy, so that a copy that fails is not tried again when the browser is
    // filled; the section label still copies each time.
    CollagesIsCopy = true;
    data_->AddPath(kCollagesFolder, programFolder() + kCollagesFolder, true);
  } else if (Tag == MainForm::kSubPageClips) {
    SlidesIsCopy = true;
    data_->AddPath(kSlidesFolder, programFolder() + kSlidesFolder, true);
  }
}

void TActionsTitles::CopyNewTemplatesToAppData(const TThumbnailListView* Browser) {
  if (Browser == nullptr) return;
  if (Browser == form_.BrowserCollages && !CollagesIsCopy) CopyNewTemplatesToAppData(MainForm::kSubPageCollages);
  if (Browser == form_.BrowserSlides && !SlidesIsCopy) CopyNewTemplatesToAppData(MainForm::kSubPageClips);
}

// Category goes into Tag because shownFolder works the folder out again from it. The caption has
// to be the plain folder name, as GetTemplateName puts it back into the path.
void TActionsTitles::fill(TThumbnailListView& view, int Category, const std::string& folder) {
  if (!folder.empty()) {
    view.clear();
    view.setThumbnailSize({kThumbnailWidth, kThumbnailHeight});
    const std::string path = data_->ApplicationDataPath() + folder;
    std::vector<std::string> names;
    ListFolder(path, &names, nullptr, false);
    for (const std::string& name : names) {
      const std::string entry = path + name + "/";
      // A folder is listed only when it holds both its picture and its document, so an incomplete
      // template does not appear.
      if (!isFile(entry + kTemplatePreview) || !isFile(entry + kTemplateDocument)) continue;
      view.addItem(ThumbnailPictureItem(entry + kTemplatePreview, view.thumbnailSize(), name));
    }
    view.ClearSelection();
  }
  view.Tag = Category;
  UpdateButtons();
}

void TActionsTitles::ShowCollages(int Group) {
  // The factory copy comes first, so that the listing below already includes what it added.
  CopyNewTemplatesToAppData(form_.BrowserCollages);
  fill(*form_.BrowserCollages, Group, CollageGroupFolder(Group));
  AppLog().LogI("ShowCollages - " + std::to_string(Group));
}

void TActionsTitles::ShowSlides(int Group) {
  CopyNewTemplatesToAppData(form_.BrowserSlides);
  fill(*form_.BrowserSlides, Group, SlideTemplateFolder(Group));
}

void TActionsTitles::UpdateButtons() {
  const bool slide = form_.BrowserSlides->selectedIndex() >= 0;
  if (auto* empty = form_.findChild<QLabel*>("LabelEmptySlides")) empty->setVisible(form_.BrowserSlides->count() == 0);
  if (auto* empty = form_.findChild<QLabel*>("LabelEmptyCollages")) {
    empty->setVisible(form_.BrowserCollages->count() == 0);
  }
  form_.ButtonAddSlide->setEnabled(slide);
  form_.ButtonEditSlide->setEnabled(slide);
  form_.ButtonDeleteSlide->setEnabled(slide);
  form_.ButtonAddCollage->setEnabled(form_.BrowserCollages->selectedIndex() >= 0);
}

std::string TActionsTitles::shownFolder(const TThumbnailListView* Browser) const {
  if (Browser == form_.BrowserCollages) return CollageGroupFolder(Browser->Tag);
  if (Browser == form_.BrowserSlides) return SlideTemplateFolder(Browser->Tag);
  return {};
}

// A null Browser means the default template in the program folder, not one of the user's copies.
// Otherwise the path is rebuilt from Tag and caption; another browser, no selection or an index
// out of range gives an empty name, which isFile then turns down.
std::string TActionsTitles::GetTemplateName(const TThumbnailListView* Browser) const {
  if (Browser == nullptr) return programFolder() + kDefaultTemplate;
  const std::string folder = shownFolder(Browser);
  const int index = Browser->selectedIndex();
  if (folder.empty() || index < 0 || index >= Browser->count()) return {};
  return data_->ApplicationDataPath() + folder + Browser->item(index).caption + "/" + kTemplateDocument;
}

// The template is read into a local slide, and the show changes only after that. With ForEdit the
// steps that need a cell or mark the project modified are left out. Early returns and exceptions
// inside the block still release the show change, through the destructor of change.
bool TActionsTitles::PasteTemplate(TThumbnailListView* Browser, int Index, bool ForEdit) {
  const std::string name = GetTemplateName(Browser);
  if (!isFile(name)) return false;
  if (!ForEdit) form_.ActionsBrowser->HideImagePreview();
  engine::TSlideContainer* show = form_.ActionsOpenGL->Show();
  controls::TTimeLineCore& timeline = form_.TimeLine->core();
  if (show == nullptr) return false;
  const int frames = timeline.FrameList().Count();
  try {
    // Read first, so that a template of another kind or a broken one
    // leaves the show as it was.
    engine::TSlide read;
    if (!engine::ReadSlideTemplate(&read, name, !ForEdit, !ForEdit)) return false;
    TActionsOpenGL& preview = *form_.ActionsOpenGL;
    int placed = -1;
    {
      TShowChange change(*show, preview.RenderThread.get(), preview.mUpdateSlides,
                         [&timeline] { return timeline.GetFrameIndex(); });
      TActionsStoryBoard& story = *form_.ActionsStoryBoard;
      // The placeholder is filled whatever the index.
      const int at = story.FirstSlideEmpty ? -1 : Index;
      engine::TSlide* slide = story.NewSlide(read, at);
      if (slide == nullptr) return false;
      slide->mAnimationLength = form_.ActionsProject->Settings.DefaultAnimationLength;
      SetRandomTransition(slide);
      // NewSlide may have been given -1, so the slide's real place is asked for here; the cell and
      // the selection use it.
      const int index = show->IndexOf(slide);
      placed = index;
      if (!ForEdit) {
        const raster::Bitmap32 black(kThumbnailHeight, kThumbnailHeight, raster::color32(0, 0, 0));
        // The picture is copied out before PreviewBitmap is dropped below; a template without one
        // gets a black square.
        const imaging::PackedPicture thumbnail = slide->PreviewBitmap && !slide->PreviewBitmap->empty()
                                                     ? *slide->PreviewBitmap
                                                     : imaging::PackedPicture(black);
        slide->PreviewBitmap = nullptr;
        story.InsertSlideCell(*slide, thumbnail, index);
        slide->Modified = true;
        form_.ActionsProject->IsModified = true;
      }
      story.FirstSlideEmpty = show->Count() > 0 && show->Get(0)->Count() == 0;
      show->updateSlideTime();
      // Only a slide from an older engine version gets the default animation; a current one keeps
      // what its template holds.
      if (slide->EngineVersion < engine::kSlideEngineVersion) form_.ActionsProject->ApplyDefaultAnimation(slide);
      story.SeekToSlide(slide, true, false);
      if (!ForEdit) timeline.SelectFrame(index, false);
    }
    // A slide for the editor stays without a cell.
    if (!ForEdit) form_.ActionsStoryBoard->UpdateAttachSlides();
    form_.ActionsStoryBoard->UpdateTime();
    // Here frames is the number of cells before the paste. With 3 cells and one collage added the
    // show has 4 slides, so the thumbnails are updated; equal counts skip this.
    if (Browser == form_.BrowserCollages && !ForEdit && show->Count() != frames) {
      form_.ActionsProject->UpdatePreviewSlides(false);
    }
    AppLog().LogI("PasteTemplate - End " + std::to_string(placed));
    return true;
  } catch (const std::exception& e) {
    ReportUnreadableTemplate(context_, e);
  }
  return false;
}

// Unlike an effect, a template dropped outside the slides is still used: the index becomes -1 and
// the slide goes after the last one. The same happens to the index while the first slide is the
// placeholder.
void TActionsTitles::DropOnTimeLine(TThumbnailListView* Browser, int Index) {
  engine::TSlideContainer* show = form_.ActionsOpenGL->Show();
  if (show != nullptr) {
    if (Index < 0 || Index >= show->Count() || form_.ActionsStoryBoard->FirstSlideEmpty) Index = -1;
    PasteTemplate(Browser, Index, false);
  }
  UpdateButtons();
  form_.ActionsBrowser->UpdateButtons();
  form_.ActionsBrowser->UpdateBrowserAddedImage();
  form_.ActionsStoryBoard->UpdateAttachSlides();
  form_.ActionsEffects->UpdateButtons();
  form_.ActionsTransitions->UpdateButtons();
}

// The disk comes first: the thumbnail goes only after the folder has been deleted, so a refusal
// leaves the browser's items as they were.
void TActionsTitles::DeleteTemplate(TThumbnailListView* Browser) {
  const std::string name = GetTemplateName(Browser);
  if (isFile(name) && context_.showMessageBox(kDeleteQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES) {
    const std::string folder = fs::path(name).parent_path().string();
    // Only a template of the user's templates folder, never that folder
    // itself nor anything a link leads to outside it.
    if (IsStrictlyInside(folder, data_->ApplicationDataPath() + kSlidesFolder) &&
        data_->DeleteAppPath(folder, true, false, true)) {
      // The item is found through the selection, so clearing has to follow the removal.
      Browser->removeItem(Browser->selectedIndex());
      Browser->ClearSelection();
    } else {
      AppLog().LogI("DeleteTemplate - refused " + folder);
    }
  }
  UpdateButtons();
}

}  // namespace zt::app
