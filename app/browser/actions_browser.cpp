/*
 * Moves the user through folders and hands chosen photos to the storyboard. Folder changes from
 * the tree, a double click, the history or startup end in OpenFolder, which lists through
 * preview_, keeps CurrentFolder and CurrentFolderList, then refreshes the marks, the preview and
 * the buttons. An item's tag decides how its index becomes a path: a photo is CurrentFolder plus
 * its caption, a sub-folder is looked up in CurrentFolderList. A press stores LastSelectIndex and
 * primes drag, and a later move may turn that into a drop on the timeline. attach has to come
 * before the operations that use the form or the tree, because form() dereferences form_ directly.
 */
#include "app/browser/actions_browser.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QTreeView>

#include <filesystem>

#include "app/browser/core/browser_folders.h"
#include "app/browser/folder_tree.h"
#include "app/browser/thread_preview.h"
#include "app/browser/thumbnail_list_view.h"
#include "app/main/app_context.h"
#include "app/main/commands.h"
#include "app/main/main_form.h"
#include "app/main/scope_exit.h"
#include "app/preview/actions_opengl.h"
#include "app/storyboard/actions_story_board.h"
#include "controls/widgets/timeline.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/picture_utils.h"
#include "foundation/thumbnail_view.h"
#include "platform/settings/settings.h"
#include "platform/shell/places.h"

namespace zt::app {

namespace {

namespace fs = std::filesystem;

// The hourglass while the guard lives.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// Buttons other than right and middle count as left, so the selection code has just three cases to
// handle.
MouseButton buttonOf(Qt::MouseButton button) {
  if (button == Qt::RightButton) return MouseButton::Right;
  if (button == Qt::MiddleButton) return MouseButton::Middle;
  return MouseButton::Left;
}

// The flags combine: a double click with Ctrl held gives kShiftCtrl | kShiftDouble. The double
// click travels in the same mask because SelectThumbnailAt takes no event type.
unsigned shiftOf(const QMouseEvent& event) {
  unsigned shift = kShiftNone;
  if (event.modifiers() & Qt::ShiftModifier) shift |= kShiftShift;
  if (event.modifiers() & Qt::ControlModifier) shift |= kShiftCtrl;
  if (event.modifiers() & Qt::AltModifier) shift |= kShiftAlt;
  if (event.type() == QEvent::MouseButtonDblClick) shift |= kShiftDouble;
  return shift;
}

}  // namespace

// form_ and tree_ stay null until attach. The result of loading the folder picture is discarded,
// so startup continues even when the picture cannot be read.
TActionsBrowser::TActionsBrowser(AppContext& context)
    : TController(context, "ActionsBrowser"), preview_(std::make_unique<TThreadPreview>()), badge_(addedImageBadge()) {
  (void)LoadPictureToBitmap32(&FolderImage, platform::programFolder() + "/Resources/Folder.bmp", 0, 0);
  LoadFavorites();
}

TActionsBrowser::~TActionsBrowser() {
  // The favourites are saved and loading is stopped in the body, while the members are still
  // alive; they are destroyed only after it ends.
  SaveFavorites();
  preview_->StopLoad();
}

// Keeps plain pointers to the form and the tree without owning them. The view's callbacks capture
// this, so the object must be alive whenever the view calls them.
void TActionsBrowser::attach(MainForm& form, TFolderTree& tree) {
  form_ = &form;
  tree_ = &tree;
  TThumbnailListView* view = form.BrowserImages;
  view->onVisibleRangeChanged = [this](int first, int) { preview_->preferFrom(first); };
  view->onDrawBadge = [this](QPainter& painter, const QRect& cell, int index) {
    BrowserImageOnDraw(painter, cell, index);
  };
}

QImage TActionsBrowser::addedImageBadge() {
  QImage badge(kBadgeSize, kBadgeSize, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has uninitialised pixels, so without this fill the area around the circle would
  // show garbage.
  badge.fill(Qt::transparent);
  QPainter painter(&badge);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, 1.5));
  painter.setBrush(QColor(46, 169, 209));
  // The inset of 1 leaves room for the outline: half of the 1.5 pen reaches 0.75 outwards, to
  // 0.25, which is still inside the image.
  painter.drawEllipse(QRectF(1, 1, kBadgeSize - 2, kBadgeSize - 2));
  painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  const QPointF tick[] = {{4.5, 8.5}, {7, 11}, {11.5, 5.5}};
  painter.drawPolyline(tick, 3);
  return badge;
}

void TActionsBrowser::openStartFolder(const std::string& StartPath) {
  std::string start = StartPath;
  while (!start.empty() && start.back() == ' ') start.pop_back();
  while (!start.empty() && start.front() == ' ') start.erase(start.begin());
  // The error_code overload makes a path that cannot be examined count as no folder instead of
  // throwing.
  std::error_code error;
  if (!start.empty() && fs::is_directory(start, error)) {
    OpenFolder(start, form().ShellTreeView);
    return;
  }
  if (tree_->path().empty()) {
    // Silences ShellTreeViewChange while the tree moves to the home folder. The guard clears the
    // flag at the end of this block, before the call below, which would otherwise return without
    // opening anything.
    WorkShell = true;
    ScopeExit clear([this] { WorkShell = false; });
    tree_->setPath(platform::homeFolder());
  }
  ShellTreeViewChange();
}

std::string TActionsBrowser::shellPath() const { return CurrentFolder; }

void TActionsBrowser::ShellTreeViewChange() {
  called("ShellTreeViewChange");
  // WorkShell marks tree movements made by this class itself; reacting to them would open the same
  // folder again from inside OpenFolder.
  if (WorkShell || tree_ == nullptr) return;
  const std::string path = tree_->path();
  if (!path.empty()) OpenFolder(path, form().ShellTreeView);
}

void TActionsBrowser::OpenFolder(const std::string& Folder, QObject* Sender) {
  called("OpenFolder", Folder);
  MainForm& f = form();
  WorkShell = true;
  ScopeExit clear([this] { WorkShell = false; });
  // When the tree is the sender it is taken to be at the folder already; other senders need it
  // moved to match.
  if (Sender != f.ShellTreeView) tree_->setPath(Folder);
  if (preview_->Shows(Folder, *f.BrowserImages)) {
    // The folder on screen as it was listed: nothing is listed again, and
    // the selected photo's preview is not made again either.
    UpdateBrowserAddedImage();
  } else {
    WaitCursor wait;
    // CurrentFolder takes the path returned by the listing. GetItemFileName appends captions to it
    // with no separator, so it has to end in a slash. The marks are updated afterwards because
    // they compare paths built from it.
    CurrentFolder = preview_->FillFolderView(Folder, *f.BrowserImages, FolderImage, CurrentFolderList);
    UpdateBrowserAddedImage();
    f.BrowserImagesImageSelect(f.BrowserImages);
  }
  if (!CurrentFolder.empty() && Sender == f.ShellTreeView) AddToNavigation(CurrentFolder);
  f.PageControlResize();
  if (f.StatusPanel1 != nullptr) f.StatusPanel1->setText(QString::fromStdString(CurrentFolder));
  UpdateButtons();
}

// A folder that no longer exists leaves the history as it was and gives false.
bool TActionsBrowser::AddToNavigation(const std::string& Folder) {
  std::error_code error;
  if (!fs::is_directory(Folder, error)) return false;
  history.add(Folder);
  UpdateButtons();
  return true;
}

void TActionsBrowser::Back() {
  called("Back");
  // The null sender moves the tree but keeps OpenFolder from recording the folder, so walking
  // through the history does not add new visits to it.
  if (history.canGoBack()) OpenFolder(history.back(), nullptr);
  UpdateButtons();
}

void TActionsBrowser::Next() {
  called("Next");
  if (history.canGoNext()) OpenFolder(history.next(), nullptr);
  UpdateButtons();
}

// An empty result means "not a photo": a folder, the parent entry, an index such as -1, or a
// browser not yet attached. Callers test for it instead of checking the tag themselves.
std::string TActionsBrowser::GetItemFileName(int Index) const {
  const TThumbnailListView* view = form_ ? form_->BrowserImages : nullptr;
  if (view == nullptr || Index < 0 || Index >= view->count() || view->item(Index).tag != kTagFile) return {};
  return CurrentFolder + view->item(Index).caption;
}

void TActionsBrowser::ImageBrowserDblClick() {
  called("ImageBrowserDblClick");
  TThumbnailListView& view = *form().BrowserImages;
  const int index = view.selectedIndex();
  if (index >= 0 && index < view.count()) {
    const int tag = view.item(index).tag;
    std::string target;
    if (tag == kTagParent) {
      target = ParentFolderPath(CurrentFolder);
    } else if (tag == kTagFolder || tag == kTagFolderWithPreview) {
      // Sub-folders follow the optional parent entry in the order of CurrentFolderList. With a
      // parent entry at 0, item 3 is list entry 2; without one it is entry 3.
      const int sub = index - (view.item(0).tag == kTagParent ? 1 : 0);
      if (sub >= 0 && sub < int(CurrentFolderList.size())) target = withFinalSlash(CurrentFolderList[std::size_t(sub)]);
    } else if (tag == kTagFile) {
      form().ActionsStoryBoard->AddImage(GetItemFileName(index));
    }
    if (!target.empty()) {
      // Moving the tree opens the folder and records it; a folder the tree
      // cannot show is opened directly.
      const std::string before = tree_->path();
      // An unchanged path is treated like a refusal, since a tree that has not moved has no change
      // to report.
      if (!tree_->setPath(target) || tree_->path() == before) OpenFolder(target, form().ShellTreeView);
    }
  }
  UpdateButtons();
}

// The files come in selectionOrder(), not in item order, and that is the order in which the
// storyboard receives them. Folders in the selection are dropped.
std::vector<std::string> TActionsBrowser::selectedFiles() const {
  std::vector<std::string> files;
  const TThumbnailListView& view = *form().BrowserImages;
  for (int index : view.selectionOrder())
    if (index >= 0 && index < view.count() && view.item(index).tag == kTagFile) files.push_back(GetItemFileName(index));
  return files;
}

void TActionsBrowser::AddSelected() {
  called("AddSelected");
  const std::vector<std::string> files = selectedFiles();
  if (!files.empty()) form().ActionsStoryBoard->AddImages(files);
}

void TActionsBrowser::InsertSelected(int Index) {
  called("InsertSelected", Index);
  const std::vector<std::string> files = selectedFiles();
  if (!files.empty()) form().ActionsStoryBoard->InsertImages(Index, files);
}

// Multiple selection is switched on just for this call and the earlier mode returns on exit. With
// a parent entry, two folders and three photos, the items selected are 3, 4 and 5.
void TActionsBrowser::SelectAll() {
  called("SelectAll");
  TThumbnailListView& view = *form().BrowserImages;
  const bool multiple = view.multiSelect();
  view.setMultiSelect(true);
  ScopeExit restore([&view, multiple] { view.setMultiSelect(multiple); });
  view.ClearSelection();
  std::vector<int> files;
  for (int i = 0; i < view.count(); ++i)
    if (view.item(i).tag == kTagFile) files.push_back(i);
  view.selectIndices(files);
}

// Works through the selection, so the previous one is lost and all the photos stay selected
// afterwards.
void TActionsBrowser::AddAll() {
  called("AddAll");
  SelectAll();
  AddSelected();
}

void TActionsBrowser::BrowserImageMouseDown(QMouseEvent& event) {
  TThumbnailListView& view = *form().BrowserImages;
  ThumbnailPress press;
  const QPoint at = event.position().toPoint();
  if (!SelectThumbnailAt(&view, buttonOf(event.button()), shiftOf(event), at.x(), at.y(), press)) return;
  // The menu operations act on this index rather than on the view's selection. A press that
  // SelectThumbnailAt turns down returns earlier and keeps the previous index.
  LastSelectIndex = press.index;
  drag.press(at, {press.offset.x, press.offset.y}, press.mayDrag);
  form().BrowserImagesImageSelect(&view);
  UpdateButtons();
}

void TActionsBrowser::BrowserImageMouseMove(QMouseEvent& event) {
  if (!drag.move(event.position().toPoint(), event.buttons() & Qt::LeftButton)) return;
  TThumbnailListView& view = *form().BrowserImages;
  // The list may have changed since the press, so the index is checked again before the model is
  // asked for it.
  if (LastSelectIndex < 0 || LastSelectIndex >= view.count()) return;
  // What the view shows of the pressed thumbnail.
  QRect cell = view.visualRect(view.model()->index(LastSelectIndex, 0));
  // Resizing keeps the top left corner and cuts the item's cell down to the thumbnail, so the
  // dragged picture has no caption.
  cell.setSize(view.thumbnailSize());
  const QImage picture = view.viewport()->grab(cell).toImage();
  const bool several = view.selectionOrder().size() >= 2;
  const std::optional<int> index =
      form().DragDropForm->runDrag(&view, controls::mmFrame, picture, several, drag.MouseDxDy);
  // An empty result means there is no position to drop at; the buttons and attached slides are
  // refreshed in either case.
  if (index) dropOnTimeLine(*index);
  UpdateButtons();
  form().ActionsStoryBoard->UpdateAttachSlides();
}

// With five slides, index 5 appends and index 2 inserts at 2. While FirstSlideEmpty is set the
// photos are appended whatever the index.
void TActionsBrowser::dropOnTimeLine(int index) {
  called("DropOnTimeLine", index);
  TActionsStoryBoard& story = *form().ActionsStoryBoard;
  if (index >= form().ActionsOpenGL->Show()->Count() || story.FirstSlideEmpty)
    AddSelected();
  else
    InsertSelected(index);
}

void TActionsBrowser::BrowserImageMouseUp(QMouseEvent&) {
  drag.release();
  UpdateButtons();
  form().ActionsStoryBoard->UpdateAttachSlides();
}

void TActionsBrowser::BrowserImageOnDraw(QPainter& painter, const QRect& cell, int index) {
  const TThumbnailListView& view = *form().BrowserImages;
  if (index < 0 || index >= view.count() || view.item(index).captionStyle == 0) return;
  const QSize box = view.thumbnailSize();
  // Aligns the badge with the thumbnail's corner, not the cell's. For a 120 by 90 thumbnail in a
  // cell at (10, 20) it is drawn at (114, 94).
  painter.drawImage(cell.left() + box.width() - kBadgeSize, cell.top() + box.height() - kBadgeSize, badge_);
}

void TActionsBrowser::UpdateButtons() {
  called("UpdateButtons");
  if (form_ == nullptr) return;
  MainForm& f = form();
  // A name is tried as a command first and as a widget second; a name that matches neither is
  // skipped silently, so a misspelling here shows up only as a control that never changes.
  auto enable = [&f](const char* name, bool on) {
    if (QAction* action = f.Commands().action(name)) action->setEnabled(on);
    else if (QWidget* widget = f.findChild<QWidget*>(name)) widget->setEnabled(on);
  };
  const TThumbnailListView& view = *f.BrowserImages;
  const int selected = view.selectedIndex();
  enable("ButtonBack", history.canGoBack());
  enable("ButtonNext", history.canGoNext());
  enable("ButtonAdd", selected >= 0 && selected < view.count() && view.item(selected).tag == kTagFile);
  // Looking at the last item is enough because photos are listed after the folders: if the last
  // one is no photo, there is none.
  enable("ButtonAddAll", view.count() > 0 && view.item(view.count() - 1).tag == kTagFile);
  const bool cellSelected = f.TimeLine->core().IsSelect() > 0;
  const bool hasCells = f.TimeLine->core().FrameList().Count() > 0;
  for (const char* name : {"ButtonDel", "ItemSlideDelete1", "ItemSlideDelete2", "ItemEditSlide1", "MainItemSelectStyle",
                           "PopUpItemSelectStyle", "ItemEditSlide2"})
    enable(name, cellSelected);
  for (const char* name : {"ButtonDelAll", "ItemClearSlides1", "ItemClearSlides2", "ButtonPlay", "ButtonStop", "TrackBar",
                           "ButtonSave1", "ButtonSave2", "ButtonSave3", "ButtonFullscreen"})
    enable(name, hasCells);
}

void TActionsBrowser::UpdateBrowserAddedImage() {
  called("UpdateBrowserAddedImage");
  if (form_ == nullptr || !engine::TEXTURES[0]) return;
  TThumbnailListView& view = *form().BrowserImages;
  const engine::TPathList& used = engine::TEXTURES[0]->PathList;
  for (int i = 0; i < view.count(); ++i) {
    if (view.item(i).tag != kTagFile) continue;
    // The lookup uses the full path, so a photo of the same name from another folder gets no mark.
    // The style set here is also what BrowserImageOnDraw reads to decide on the badge.
    const int style = used.IndexOf(CurrentFolder + view.item(i).caption) >= 0 ? kCaptionAdded : 0;
    if (view.item(i).captionStyle != style) view.setItemCaptionStyle(i, style);
  }
  view.viewport()->update();
}

void TActionsBrowser::OnSelectImage() {
  called("OnSelectImage");
  MainForm& f = form();
  const std::string file = GetItemFileName(f.BrowserImages->selectedIndex());
  if (file.empty()) {
    ClearImagePreview();
    return;
  }
  f.PanelHintAnimation->hide();
  f.ButtonPlayTemplate->hide();
  ShowImagePreview(file);
}

bool TActionsBrowser::ShowImagePreview(const std::string& File) {
  MainForm& f = form();
  raster::Bitmap32 picture;
  const QSize size = f.Image32Preview->size();
  (void)LoadPictureToBitmap32(&picture, File, size.width(), size.height());
  // The load result is ignored and the bitmap itself decides. A picture that did load is fitted
  // with its proportions kept: 800 by 600 in a 400 by 400 place becomes 400 by 300.
  if (picture.empty()) {
    ClearImagePreview();
    return false;
  }
  f.Image32Preview->setPixmap(
      QPixmap::fromImage(toQImage(picture).scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  return true;
}

void TActionsBrowser::ClearImagePreview() {
  called("ClearImagePreview");
  if (form_ == nullptr) return;
  MainForm& f = form();
  f.Image32Preview->clear();
  f.ButtonPlayTemplate->hide();
  f.PanelHintAnimation->hide();
}

void TActionsBrowser::HideImagePreview() {
  called("HideImagePreview");
  if (form_ == nullptr) return;
  MainForm& f = form();
  // Stopped first so that the timer does not fire for a preview that is going out of sight.
  f.TimerUpdatePreview.stop();
  f.Image32Preview->hide();
  f.ButtonPlayTemplate->hide();
  f.PanelHintAnimation->hide();
  f.PanelPlayer->show();
}

void TActionsBrowser::RevealImagePreview() {
  if (form_ == nullptr) return;
  MainForm& f = form();
  f.Image32Preview->show();
  f.PanelPlayer->hide();
  f.Image32Preview->raise();
  // Runs after the label is visible and on top, so the resize handling works with the preview as
  // it is now shown.
  f.Image32PreviewResize();
}

}  // namespace zt::app
