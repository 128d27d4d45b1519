// Loading, applying and storing slide styles.

#include "app/content/style_manager.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include <QCheckBox>
#include <QPushButton>

#include "app/browser/thumbnail_list_view.h"
#include "app/content/content_pictures.h"
#include "app/content/form_style_manager.h"
#include "app/content/style_apply.h"
#include "app/main/app_context.h"
#include "app/main/form_progress.h"
#include "app/main/main_form.h"
#include "app/main/scope_exit.h"
#include "app/main/window_updates.h"
#include "app/preview/actions_opengl.h"
#include "app/project/actions_project.h"
#include "controls/widgets/timeline.h"
#include "controls/widgets/timeline_core.h"
#include "foundation/message_box.h"
#include "engine/layers/optional_show_lock.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/app_log.h"
#include "foundation/folder_helpers.h"
#include "foundation/path_forms.h"
#include "platform/imaging/image_writer.h"
#include "platform/raster/bitmap32.h"

namespace zt::app {
namespace {

namespace fs = std::filesystem;

constexpr char kNoSlidesToStyle[] = "Не обнаружено слайдов для применения стиля.";
// More cells than this are styled inside the progress window.
constexpr int kQuietStyledCells = 10;
// More styled slides than this get their pictures inside the progress window.
constexpr int kQuietRenewedSlides = 2;

// With the error code a path that cannot be examined counts as no file instead of throwing.
bool isFile(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// A new empty folder beside Target whose name begins with a dot (no style
// is listed from it); empty when it cannot be made.
std::string newFolderBeside(const std::string& target) {
  const fs::path path(target);
  // For ".../Styles/Blue" the pattern is ".../Styles/.Blue.XXXXXX". Staying in the same parent
  // folder lets swapFolderIn move folders by renaming them.
  std::string pattern = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  // mkdtemp writes the chosen letters over the six X's, so pattern itself holds the new folder's
  // path afterwards.
  return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

// Puts Folder where Target is, the folder there before removed; on failure
// Target stays as it was.
bool swapFolderIn(const std::string& folder, const std::string& target) {
  std::error_code error;
  std::string old;
  if (fs::exists(target, error)) {
    old = newFolderBeside(target);
    if (old.empty()) return false;
    // newFolderBeside was used to find a free name; the empty folder goes away so that the present
    // target can take that name.
    fs::remove(old, error);
    fs::rename(target, old, error);
    if (error) return false;
  }
  fs::rename(folder, target, error);
  if (error) {
    // The new folder could not take the place, so the former one gets its name back. This is why
    // it was renamed and not deleted.
    if (!old.empty()) fs::rename(old, target, error);
    return false;
  }
  // Deleted only once the new folder is in place. An error here does not change the result,
  // because the swap is already done.
  if (!old.empty()) fs::remove_all(old, error);
  return true;
}

}  // namespace

TStyleManager::TStyleManager(AppContext& context) : TController(context, "StyleManager") {}

TStyleManager::~TStyleManager() { ClearAllStyles(); }

// Appends to SlideStyles without clearing it. The folder must end in a slash, since the names are
// joined straight onto it.
void TStyleManager::fillFrom(const std::string& folder) {
  std::vector<std::string> names;
  if (!ListFolder(folder, &names, nullptr, false)) return;
  for (const std::string& name : names) {
    const std::string styleFolder = folder + name + "/";
    const std::string preview = styleFolder + std::string(engine::kStylePreviewName);
    const std::string document = styleFolder + std::string(engine::kStyleFileName);
    // A style needs both its picture and its document; a folder that lacks either is passed over.
    if (!isFile(preview) || !isFile(document)) continue;
    auto style = std::make_unique<engine::TSlideStyle>();
    // A style whose document cannot be read is still listed, by its folder.
    style->StyleName = name;
    style->LoadPreviewImage(preview);
    style->LoadSlideStylecXML(document);
    SlideStyles.push_back(std::move(style));
  }
}

// Does nothing before the show exists or for an empty folder. The relative folder is remembered so
// that ReloadStyles can read the same place again.
void TStyleManager::StartFillStyles(const std::string& Folder) {
  if (engine::SlideShow.load() == nullptr || Folder.empty()) return;
  FStylePath = Folder;
  // The data folder holds the factory styles' copies, as the user changed
  // them, beside the user's own.
  fillFrom(AppContext::DataFolder() + withFinalSlash(toNativePath(Folder)));
}

// Every style object is destroyed and made anew, so indices and pointers taken earlier must not be
// used afterwards. Clearing first is needed because filling only appends.
void TStyleManager::ReloadStyles() {
  ClearAllStyles();
  StartFillStyles(FStylePath);
}

void TStyleManager::ClearAllStyles() { SlideStyles.clear(); }

// The comparison is exact, letter case included, and the first match wins. The -1 for an unknown
// name is refused by ApplyStyle and applyPart.
int TStyleManager::FindStyleByName(const std::string& StyleNameValue) const {
  for (std::size_t i = 0; i < SlideStyles.size(); ++i)
    if (SlideStyles[i]->StyleName == StyleNameValue) return int(i);
  return -1;
}

// The index is checked here because operator[] does not check it: -1 turned into size_t would be a
// huge index. The lock is left to ApplySlideStyle.
bool TStyleManager::ApplyStyle(int StyleIndex, engine::TSlide* Slide) {
  if (Slide == nullptr || StyleIndex < 0 || StyleIndex >= StylesCount()) return false;
  return ApplySlideStyle(*SlideStyles[std::size_t(StyleIndex)], *Slide);
}

// The common end of the three ApplyUser methods, which differ only in the rule that picks the
// part. It checks the indices, refuses None and holds the show's lock while the layer changes.
bool TStyleManager::applyPart(engine::TSlide* Slide, int LayerIndex, int StyleID, int part) {
  if (Slide == nullptr || StyleID < 0 || StyleID >= StylesCount() || LayerIndex < 0 || LayerIndex >= Slide->Count())
    return false;
  engine::TLayer* layer = Slide->GetItems(LayerIndex);
  if (layer == nullptr || part == int(TStylePart::None)) return false;
  engine::TOptionalShowLock lock(engine::SlideShow.load());
  return ApplyStylePart(*SlideStyles[std::size_t(StyleID)], TStylePart(part), *layer);
}

bool TStyleManager::ApplyUserText_ByLayerDefault(engine::TSlide* Slide, int LayerIndex, int StyleID, int StyleType) {
  engine::TLayer* layer = Slide != nullptr ? Slide->GetItems(LayerIndex) : nullptr;
  return layer != nullptr && applyPart(Slide, LayerIndex, StyleID, int(TextStylePart(*layer, StyleType)));
}

bool TStyleManager::ApplyUser3DText_ByLayerDefault(engine::TSlide* Slide, int LayerIndex, int StyleID,
                                                   int StyleType) {
  engine::TLayer* layer = Slide != nullptr ? Slide->GetItems(LayerIndex) : nullptr;
  return layer != nullptr && applyPart(Slide, LayerIndex, StyleID, int(Text3DStylePart(*layer, StyleType)));
}

bool TStyleManager::ApplyUserShape_ByLayerDefault(engine::TSlide* Slide, int LayerIndex, int StyleID,
                                                  int StyleType) {
  engine::TLayer* layer = Slide != nullptr ? Slide->GetItems(LayerIndex) : nullptr;
  return layer != nullptr && applyPart(Slide, LayerIndex, StyleID, int(ShapeStylePart(*layer, StyleType)));
}

// Finds the style by name, then tries the 2D text, 3D text and shape rules in that order. A rule
// that yields None makes its call return false and lets the next one try; the first success ends
// the chain. False means an unknown style or no rule that fits.
bool TStyleManager::ApplyLayerStyle(engine::TSlide& Slide, int LayerIndex, int StyleType,
                                    const std::string& StyleName) {
  const int style = FindStyleByName(StyleName);
  if (style < 0) return false;
  return ApplyUserText_ByLayerDefault(&Slide, LayerIndex, style, StyleType) ||
         ApplyUser3DText_ByLayerDefault(&Slide, LayerIndex, style, StyleType) ||
         ApplyUserShape_ByLayerDefault(&Slide, LayerIndex, style, StyleType);
}

// Builds the style in a dot folder beside its final place and swaps it in when complete, so a
// failed save leaves a stored style of that name as it was. The name is checked before any path is
// made from it: "A/B" is refused for its slash. SlideStyles grows only after the folder is in
// place.
bool TStyleManager::AddNewStyle(const std::string& Name, const engine::TSlide* Slide,
                                const raster::Bitmap32* Preview) {
  if (Slide == nullptr || !IsValidStyleName(Name)) return false;
  const std::string styles = AppContext::DataFolder() + toNativePath(kStylesFolder);
  std::error_code error;
  fs::create_directories(styles, error);
  const std::string target = styles + Name;
  const std::string folder = newFolderBeside(target);
  if (folder.empty()) {
    AppLog().LogW("No folder could be made for the style " + Name);
    return false;
  }
  std::unique_ptr<engine::TSlideStyle> style = MakeStyleFromSlide(Name, *Slide);
  // The leading slash is part of the name because it is joined to both folder and target, neither
  // of which ends in one.
  const std::string preview = "/" + std::string(engine::kStylePreviewName);
  // A picture that cannot be written leaves the style without one.
  if (Preview != nullptr && !Preview->empty()) (void)imaging::saveImage(*Preview, folder + preview);
  const bool saved = style->SaveSlideStyleXML(folder + "/" + std::string(engine::kStyleFileName));
  // The swap is tried only after a good save. When either fails, the working folder is still under
  // its own name and is removed.
  if (!saved || !swapFolderIn(folder, target)) {
    fs::remove_all(folder, error);
    AppLog().LogW("The style " + Name + " could not be stored in " + target);
    return false;
  }
  // Set after the swap and from target, as the working folder's path no longer exists.
  style->PreviewPath = target + preview;
  SlideStyles.push_back(std::move(style));
  return true;
}

// Opens the picker and returns its result, or 0 with a message when there is nothing to style. It
// applies no style itself: after mrOk picker_ stays alive, so that ApplyStylesOk can read the
// choice from it; after any other result it is destroyed here.
int TStyleManager::ShowStyleDialog([[maybe_unused]] bool RepaintAll, bool FromEditor, bool VisibleAll, QWidget* Owner) {
  called("ShowStyleDialog", std::to_string(int(RepaintAll)) + "," + std::to_string(int(FromEditor)) + "," +
                                std::to_string(int(VisibleAll)));
  picker_.reset();
  MainForm* form = context_.mainForm;
  engine::TSlideContainer* show = engine::SlideShow.load();
  controls::TTimeLineCore* cells = form != nullptr && form->TimeLine != nullptr ? &form->TimeLine->core() : nullptr;
  const int frames = cells != nullptr ? cells->FrameList().Count() : 0;
  // Cells count only when the show has slides and at least one cell is selected. Either this
  // condition or onTemplate guarantees a show, which the code after the message relies on.
  const bool withCells = frames > 0 && show != nullptr && show->Count() > 0 && cells->IsSelect() > 0;
  // With no cells only the slide editor has a slide to style (a template
  // edited on its own); the main window's hidden first slide of a new
  // project is none.
  const bool onTemplate = FromEditor && frames == 0 && show != nullptr && show->getCurrentSlide() != nullptr;
  if (!withCells && !onTemplate) {
    context_.showMessageBox(kNoSlidesToStyle, MB_OK | MB_ICONINFORMATION);
    return 0;
  }
  if (Owner == nullptr) Owner = form;
  picker_ = std::make_unique<TFormStyleManager>(context_, *this, cells, Owner);
  picker_->OpenFromEditor = FromEditor;
  picker_->CheckBoxAllSlide->setEnabled(VisibleAll);
  // The grid must be filled before the slide's style is selected, because filling it clears the
  // selection.
  ShowStyles(0);
  SelectActiveSlide(show->getCurrentSlide());
  const int result = picker_->exec();
  // The cells' pictures are renewed once the style is on the slides
  // (ApplyStylesOk with NeedRepaint), not here before it.
  if (result != mrOk) picker_.reset();
  else if (form != nullptr && form->ActionsProject) form->ActionsProject->IsModified = true;
  return result;
}

// The second half of the dialog: styles the slides by the picker's choice, then renews their
// pictures. Without a kept picker or a selected style it does nothing.
void TStyleManager::ApplyStylesOk() {
  called("ApplyStylesOk");
  // Moving the picker out leaves picker_ null at once, and the window is destroyed on every way
  // out of this method.
  std::unique_ptr<TFormStyleManager> picker = std::move(picker_);
  if (!picker || picker->ImageEnStyleBrowser->selectedIndex() < 0) return;
  MainForm* form = context_.mainForm;
  WindowUpdatesOff updates(form);
  // Counts all cells, not just the selected ones; from the editor it is 0, so a single slide never
  // opens the progress window. Ten cells are still styled directly, eleven go through the progress
  // window.
  const int frames = picker->OpenFromEditor || form == nullptr ? 0 : form->TimeLine->core().FrameList().Count();
  if (frames <= kQuietStyledCells) {
    picker->ApplyAllStyleEvent(nullptr);
  } else {
    TFormProgress progress(ProgressOwner(form));
    progress.ButtonCancel->setEnabled(false);
    // The work runs inside ShowModal, through this event. Capturing picker by reference is sound
    // because ShowModal returns before picker goes out of scope.
    progress.OnProgressEvent = [&picker](TFormProgress& sender) { picker->ApplyAllStyleEvent(&sender); };
    FormProgress = &progress;
    // Declared after progress, so the global pointer is cleared before the window it points to is
    // destroyed, also when an exception passes through.
    ScopeExit forget([] { FormProgress = nullptr; });
    progress.ShowModal();
  }
  if (!NeedRepaint || form == nullptr || !form->ActionsProject) return;
  engine::TSlideContainer* show = engine::SlideShow.load();
  // One styled slide takes the short way through UpdateTimeLinePreview if there is a current
  // slide. Two go through UpdatePreviewSlides with false, three or more with true.
  if (picker->StyledCount >= 2 || show == nullptr || show->getCurrentSlide() == nullptr) {
    form->ActionsProject->UpdatePreviewSlides(picker->StyledCount > kQuietRenewedSlides);
  } else {
    UpdateTimeLinePreview();
  }
}

int TStyleManager::ShowEditorStyleDialog(QWidget* Owner) {
  // Makes ApplyStylesOk return right after styling, without renewing the cells' pictures.
  NeedRepaint = false;
  const int result = ShowStyleDialog(false, true, false, Owner);
  if (result == mrOk) ApplyStylesOk();
  picker_.reset();
  return result;
}

// Adds one item for each style, without skipping or sorting; doing either here would break the
// match between a picture's index and its style.
void TStyleManager::FillStylesView(TThumbnailListView& View) const {
  View.clear();
  for (const auto& style : SlideStyles) {
    View.addItem(ThumbnailPictureItem(style->PreviewPath, View.thumbnailSize(), style->StyleName));
  }
  View.ClearSelection();
}

void TStyleManager::ShowStyles(int Category) {
  if (!picker_) return;
  FillStylesView(*picker_->ImageEnStyleBrowser);
  picker_->ImageEnStyleBrowser->Tag = Category;
}

// Preselects the style the slide already has. With no slide, no style name or no matching caption,
// nothing stays selected.
void TStyleManager::SelectActiveSlide(const engine::TSlide* Slide) {
  if (!picker_) return;
  TThumbnailListView& view = *picker_->ImageEnStyleBrowser;
  view.ClearSelection();
  if (Slide == nullptr || Slide->StyleName.empty()) return;
  const QString wanted = QString::fromStdString(Slide->StyleName);
  for (int i = 0; i < view.count(); ++i) {
    // Compared as QString because ignoring case needs whole letters: the bytes of a UTF-8 Cyrillic
    // name could not be folded one by one.
    if (QString::fromStdString(view.item(i).caption).compare(wanted, Qt::CaseInsensitive) == 0) {
      view.SelectOnly(i);
      view.scrollToItem(i);
      return;
    }
  }
}

// Renews the current slide's picture through the project's general update. It needs the main
// window, its project actions, the show and a current slide, and does nothing if one of them is
// absent.
void TStyleManager::UpdateTimeLinePreview() {
  MainForm* form = context_.mainForm;
  engine::TSlideContainer* show = engine::SlideShow.load();
  if (form == nullptr || !form->ActionsProject || show == nullptr) return;
  engine::TSlide* slide = show->getCurrentSlide();
  if (slide == nullptr) return;
  slide->setSelected(-1);
  // The thumbnails are drawn again for the slides marked modified.
  slide->Modified = true;
  form->ActionsProject->UpdatePreviewSlides(false);
}

}  // namespace zt::app
