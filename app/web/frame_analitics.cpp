/*
 * Builds the statistics page and carries its commands from a click to a saved document and a
 * refilled grid. Add and delete change YouTubeElements in the parser held by YList_ and save it,
 * update leaves both to its own window, and each then ends in ShowYouTubeData, which reloads the
 * list and fills the main grid. A filter change travels through TimerFilter to StartSearch, which
 * reads the main grid's rows and shows either the result grid or the no-data label in its place.
 * busy_ is shared by the three commands, because the page still receives clicks while a download
 * or the update window runs a nested event loop.
 */
#include "app/web/frame_analitics.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/main/app_context.h"
#include "app/main/form_progress.h"
#include "app/main/guarded.h"
#include "app/main/scope_exit.h"
#include "app/web/analitics_grid.h"
#include "app/web/core/feed_text.h"
#include "app/web/core/video_addresses.h"
#include "app/web/core/youtube_parser.h"
#include "app/web/form_youtube_update.h"
#include "app/web/nullable_date_edit.h"
#include "app/web/wait_for_work.h"
#include "app/web/web_texts.h"
#include "foundation/app_log.h"
#include "foundation/message_box.h"
#include "platform/ui/qt/caption_fit.h"

namespace zt::app {
namespace {

// Column widths of a wide grid and of a narrow one.
struct ColumnWidths {
  int wide;
  int narrow;
};
// One entry per column, in column order. sizeGrid does not use the entries of the found, id and
// title columns: it skips the first two and computes the third.
constexpr ColumnWidths kWidths[kAnaliticsColumns] = {
    {35, 35}, {0, 0}, {80, 40}, {80, 40}, {55, 25}, {55, 25}, {55, 25}, {35, 35}, {0, 0}, {0, 0},
};
// The title column takes the page's width less these.
constexpr int kTitleRestWide = 415;
// The widths above add up to 395 wide and 225 narrow, so either rest leaves 20 pixels over. A
// changed column width has to be matched here, or the columns no longer fit the page.
constexpr int kTitleRestNarrow = 245;
constexpr int kScrollBarRoom = 16;
constexpr int kMinTitleMain = 35;
// The two minimums replace only a computed title width below 1: a result of 0 becomes 35 or 100,
// while a result of 5 stays 5.
constexpr int kMinTitleResult = 100;

QLabel* label(QWidget* parent, const char* text) { return new QLabel(QString::fromUtf8(text), parent); }

QToolButton* button(QWidget* parent, const char* name, const char* text) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(QString::fromUtf8(text));
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return b;
}

// A width of 0 leaves the edit free to stretch with its layout, as the title filter does.
QLineEdit* edit(QWidget* parent, const char* name, int width) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  if (width > 0) e->setFixedWidth(width);
  return e;
}

}  // namespace

// The order matters: ShowYouTubeData uses both the parser and the controls, so YList_ and
// buildControls come before it. The clock given to the parser captures this page, so the parser
// must not outlive it; YList_ owns it and keeps to that.
TFrameAnalitics::TFrameAnalitics(AppContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  setObjectName("FrameAnalitics");
  web::TYouTybeParser::Services services;
  services.http = context_.http.get();
  services.hosts = context_.webHosts;
  services.dataFolder = AppContext::DataFolder();
  services.now = [this] { return context_.Now(); };
  YList_ = std::make_unique<web::TYouTybeParser>(std::move(services));
  buildControls();
  NeedUpdate = false;
  ShowYouTubeData();
}

// Defined here and not in the header, where TYouTybeParser is only declared: unique_ptr needs the
// complete type to delete it.
TFrameAnalitics::~TFrameAnalitics() = default;

// Creates every control under a Qt parent, which deletes it, and connects the signals last, so
// that setting up the edits starts no filter run.
void TFrameAnalitics::buildControls() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);

  PanelTools = new QWidget(this);
  PanelTools->setObjectName("PanelTools");
  auto* tools = new QHBoxLayout(PanelTools);
  tools->setContentsMargins(0, 0, 0, 0);
  BtnUpdateVideoInfo = button(PanelTools, "BtnUpdateVideoInfo", texts::kUpdateVideos);
  BtnAddVideo = button(PanelTools, "BtnAddVideo", texts::kAddVideo);
  BtnDelete = button(PanelTools, "BtnDelete", "✕");
  BtnDelete->setToolTip(QString::fromUtf8(texts::kDeleteVideo));
  tools->addWidget(BtnUpdateVideoInfo);
  tools->addWidget(BtnAddVideo);
  tools->addWidget(BtnDelete);
  tools->addStretch(1);
  layout->addWidget(PanelTools);

  PanelFilter = new QWidget(this);
  PanelFilter->setObjectName("PanelFilter");
  auto* filter = new QHBoxLayout(PanelFilter);
  filter->setContentsMargins(0, 0, 0, 0);
  filter->addWidget(label(PanelFilter, texts::kFilter));
  filter->addWidget(label(PanelFilter, texts::kFilterTitle));
  EditFilterSearch = edit(PanelFilter, "EditFilterSearch", 0);
  filter->addWidget(EditFilterSearch, 1);
  filter->addWidget(label(PanelFilter, texts::kFilterViews));
  EditFilterMinView = edit(PanelFilter, "EditFilterMinView", 70);
  EditFilterMaxView = edit(PanelFilter, "EditFilterMaxView", 70);
  filter->addWidget(EditFilterMinView);
  filter->addWidget(label(PanelFilter, texts::kFilterDash));
  filter->addWidget(EditFilterMaxView);
  filter->addWidget(label(PanelFilter, texts::kFilterUploaded));
  EditFilterDateUploadStart = new TNullableDateEdit(PanelFilter);
  EditFilterDateUploadStart->setObjectName("EditFilterDateUploadStart");
  EditFilterDateUploadEnd = new TNullableDateEdit(PanelFilter);
  EditFilterDateUploadEnd->setObjectName("EditFilterDateUploadEnd");
  filter->addWidget(EditFilterDateUploadStart);
  filter->addWidget(label(PanelFilter, texts::kFilterDash));
  filter->addWidget(EditFilterDateUploadEnd);
  BtnFilterCancel = button(PanelFilter, "BtnFilterCancel", texts::kFilterReset);
  BtnFilterCancel->setEnabled(false);
  ui::holdCaptionWidth(*BtnFilterCancel);
  filter->addWidget(BtnFilterCancel);
  layout->addWidget(PanelFilter);

  PanelNeedUpdate = new QWidget(this);
  PanelNeedUpdate->setObjectName("PanelNeedUpdate");
  PanelNeedUpdate->setAutoFillBackground(true);
  auto* needUpdate = new QHBoxLayout(PanelNeedUpdate);
  needUpdate->setContentsMargins(8, 4, 4, 4);
  auto* needText = label(PanelNeedUpdate, texts::kNeedUpdate);
  needText->setObjectName("LabelNeedUpdate");
  needUpdate->addWidget(needText, 1);
  BtnNeedUpdateClose = button(PanelNeedUpdate, "BtnNeedUpdateClose", "✕");
  needUpdate->addWidget(BtnNeedUpdateClose);
  // Without tracking, Qt sends mouse moves only while a button is held, and eventFilter would not
  // see the pointer just passing over the panel.
  PanelNeedUpdate->setMouseTracking(true);
  PanelNeedUpdate->installEventFilter(this);
  layout->addWidget(PanelNeedUpdate);

  StrGridAnalitic = new TAnaliticsGrid(this);
  StrGridAnalitic->setObjectName("StrGridAnalitic");
  SGSearchResult = new TAnaliticsGrid(this);
  SGSearchResult->setObjectName("SGSearchResult");
  // The hidden flag of this grid doubles as state: VisibleGrid and FillStrGridAnanitic read it to
  // tell whether filter results are showing.
  SGSearchResult->hide();
  PanelNoData = label(this, texts::kNoData);
  PanelNoData->setObjectName("PanelNoData");
  PanelNoData->setAlignment(Qt::AlignCenter);
  PanelNoData->hide();
  layout->addWidget(StrGridAnalitic, 1);
  layout->addWidget(SGSearchResult, 1);
  layout->addWidget(PanelNoData, 1);
  // A scroll area gets its mouse events on the viewport, so the filter sits there and gridOf
  // compares viewports, not grids.
  for (TAnaliticsGrid* grid : {StrGridAnalitic, SGSearchResult}) grid->viewport()->installEventFilter(this);

  TimerFilter.setObjectName("TimerFilter");
  TimerFilter.setInterval(kFilterDelayMs);
  TimerFilter.setSingleShot(true);
  connect(&TimerFilter, &QTimer::timeout, this, [this] { guarded([this] { TimerFilterTimer(); }); });
  connect(BtnAddVideo, &QToolButton::clicked, this, [this] { guarded([this] { BtnAddVideoClick(); }); });
  connect(BtnDelete, &QToolButton::clicked, this, [this] { guarded([this] { BtnDeleteClick(); }); });
  connect(BtnUpdateVideoInfo, &QToolButton::clicked, this, [this] { guarded([this] { BtnUpdateVideoInfoClick(); }); });
  connect(BtnFilterCancel, &QToolButton::clicked, this, [this] { guarded([this] { BtnFilterCancelClick(); }); });
  connect(BtnNeedUpdateClose, &QToolButton::clicked, this, [this] { guarded([this] { BtnNeedUpdateCloseClick(); }); });
  for (QLineEdit* e : {EditFilterSearch, EditFilterMinView, EditFilterMaxView}) {
    connect(e, &QLineEdit::textChanged, this, [this, e] { guarded([this, e] { FilterEditChange(e); }); });
  }
  for (TNullableDateEdit* e : {EditFilterDateUploadStart, EditFilterDateUploadEnd}) {
    connect(e, &QDateEdit::dateChanged, this, [this, e] { guarded([this, e] { FilterDateChange(e); }); });
  }
}

// Painting is held back until FrameResize has set the columns, so the page does not appear with
// its former widths first. lower() puts it beneath its sibling widgets.
void TFrameAnalitics::ShowFrame() {
  setUpdatesEnabled(false);
  ScopeExit enable([this] { setUpdatesEnabled(true); });
  lower();
  show();
  FrameResize();
}

// Closing the reminder panel only hides it; the next call here shows it again if the parser still
// reports that an update is due.
void TFrameAnalitics::ShowYouTubeData() {
  NeedUpdate = YList_->FillYTubeElementInfo();
  PanelNeedUpdate->setVisible(NeedUpdate);
  FillStrGridAnanitic();
}

void TFrameAnalitics::FillStrGridAnanitic() {
  StrGridAnalitic->FillRows(YList_->YouTubeElements, context_.Now(), context_.webHosts);
  const bool any = !YList_->YouTubeElements.empty();
  BtnDelete->setEnabled(any);
  PanelFilter->setEnabled(any);
  BtnUpdateVideoInfo->setEnabled(any);
  // isHidden() tells whether the grid itself was hidden, even while the whole page is not on
  // screen, where isVisible() would be false for both grids. Searching again replaces result rows
  // copied from the former list.
  if (!SGSearchResult->isHidden()) StartSearch();
  FrameResize();
}

TAnaliticsGrid* TFrameAnalitics::VisibleGrid() const {
  return SGSearchResult->isHidden() ? StrGridAnalitic : SGSearchResult;
}

// The parser's error text goes to the log, and the user gets a general message. Add and delete go
// on to reload whatever this returns.
bool TFrameAnalitics::saveList() {
  if (YList_->SaveAnaliticXML(YList_->StatisticsFileName())) return true;
  AppLog().LogW("YStatistics: " + YList_->LastError());
  context_.showMessageBox(texts::kVideosNotSaved, MB_OK | MB_ICONERROR);
  return false;
}

void TFrameAnalitics::BtnAddVideoClick() {
  if (busy_) return;
  const std::string& shortHost = context_.webHosts.videoShortLink;
  std::string clip;
  if (const QClipboard* clipboard = QGuiApplication::clipboard()) clip = clipboard->text().toStdString();
  // The clipboard is offered as the first text only if an id can be taken from it; otherwise the
  // input opens empty.
  if (web::ExtractYouTubeId(clip, shortHost).empty()) clip.clear();
  // An unset AskInput counts as a cancelled input.
  const std::optional<std::string> link =
      AskInput ? AskInput(window(), {texts::kAddVideoCaption, texts::kAddVideoTitle, texts::kAddVideoOk, clip})
               : std::nullopt;
  if (!link) return;
  const std::string id = web::ExtractYouTubeId(*link, shortHost);
  if (web::RemoveSpaces(id).empty()) {
    context_.showMessageBox(texts::kBadVideoLink, MB_OK | MB_ICONINFORMATION);
    return;
  }
  // A second entry of the same video is allowed, but only after a Yes.
  if (YList_->FindByYID(id) >= 0 &&
      context_.showMessageBox(texts::kVideoTwice, MB_YESNO | MB_ICONINFORMATION) != IDYES) {
    return;
  }
  busy_ = true;
  // The two guards run in reverse order on leaving, also when the download throws: the cursor is
  // restored first, then busy_ is cleared.
  ScopeExit idle([this] { busy_ = false; });
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ScopeExit cursor([] { QApplication::restoreOverrideCursor(); });
  web::TYInfos info;
  // The worker writes into the local info by reference. That holds because WaitForWork joins its
  // thread before it returns or rethrows; after an exception nothing is added.
  WaitForWork([&] { YList_->GetYouTubeAllInfo(info, id); });
  YList_->YouTubeElements.push_back(std::move(info));
  (void)saveList();
  ShowYouTubeData();
}

void TFrameAnalitics::BtnDeleteClick() {
  if (busy_) return;
  if (context_.showMessageBox(texts::kDeleteVideoQuestion, MB_YESNO | MB_ICONINFORMATION) != IDYES) return;
  TAnaliticsGrid* grid = VisibleGrid();
  const int row = grid->currentRow();
  // The row's own number, counted from 1, gives the place in the list, because a row of the result
  // grid stands elsewhere than in the full list. If result row 0 carries number 5, videos[4] is
  // erased. With no current row the index is -1 and nothing is erased.
  const int index = row >= 0 ? grid->RowNumber(row) - 1 : -1;
  std::vector<web::TYInfos>& videos = YList_->YouTubeElements;
  if (index >= 0 && index < int(videos.size())) videos.erase(videos.begin() + index);
  (void)saveList();
  ShowYouTubeData();
}

// The filter is dropped first, so the refreshed list comes back in the main grid, whole.
void TFrameAnalitics::BtnUpdateVideoInfoClick() {
  if (busy_) return;
  BtnFilterCancelClick();
  StrGridAnalitic->show();
  UpdateYouTubeData();
  ShowYouTubeData();
}

void TFrameAnalitics::UpdateYouTubeData() {
  if (YList_->YouTubeElements.empty()) return;
  busy_ = true;
  ScopeExit idle([this] { busy_ = false; });
  TFormYouTubeUpdate form(*YList_, window());
  form.exec();
  // The message needs both conditions: a window left while FirstActive is still true closes
  // without one.
  if (!form.saved() && !form.FirstActive) {
    context_.showMessageBox(texts::kVideosNotSaved, MB_OK | MB_ICONERROR);
  }
}

// Also called by StartSearch when the search asks for a reset, and before an update. Stopping the
// timer drops a search that was still waiting.
void TFrameAnalitics::BtnFilterCancelClick() {
  TimerFilter.stop();
  {
    // Clearing an edit emits its change signal, and FilterEditChange would start the timer again.
    // The blockers last only to the end of this block.
    const QSignalBlocker a(EditFilterSearch), b(EditFilterMinView), c(EditFilterMaxView),
        d(EditFilterDateUploadStart), e(EditFilterDateUploadEnd);
    EditFilterSearch->clear();
    EditFilterMinView->clear();
    EditFilterMaxView->clear();
    EditFilterDateUploadStart->clearValue();
    EditFilterDateUploadEnd->clearValue();
  }
  PanelNoData->hide();
  SGSearchResult->hide();
  StrGridAnalitic->show();
  BtnFilterCancel->setEnabled(false);
}

void TFrameAnalitics::BtnNeedUpdateCloseClick() { PanelNeedUpdate->hide(); }

// An emptied edit starts the timer too, so the search runs again with one condition less. Each
// start() begins the delay anew, so steady typing runs one search at its end.
void TFrameAnalitics::FilterEditChange(QLineEdit* edit) {
  if (!edit->text().isEmpty()) BtnFilterCancel->setEnabled(true);
  TimerFilter.start();
}

void TFrameAnalitics::FilterDateChange(TNullableDateEdit* edit) {
  // A date going blank, for instance when it is stepped down to the minimum, starts no search.
  if (edit->isEmpty()) return;
  BtnFilterCancel->setEnabled(true);
  TimerFilter.start();
}

void TFrameAnalitics::TimerFilterTimer() {
  TimerFilter.stop();
  if (!YList_->YouTubeElements.empty()) StartSearch();
}

// Each run searches the main grid's rows, even while that grid is hidden, so a new filter is
// applied to the full list and not to the previous result.
void TFrameAnalitics::StartSearch() {
  AnaliticsFilter filter;
  filter.title = EditFilterSearch->text().toStdString();
  filter.minViews = EditFilterMinView->text().toStdString();
  filter.maxViews = EditFilterMaxView->text().toStdString();
  filter.start = EditFilterDateUploadStart->value();
  filter.end = EditFilterDateUploadEnd->value();
  // The qualified name is needed: inside the class, StartSearch means this member, which hides the
  // free function.
  const AnaliticsSearchResult found = zt::app::StartSearch(StrGridAnalitic->SearchRows(), filter);
  if (found.reset) {
    BtnFilterCancelClick();
    return;
  }
  if (found.rows.empty()) {
    StrGridAnalitic->hide();
    SGSearchResult->hide();
    PanelNoData->show();
    // No row is on screen to choose, so deletion is off until a search finds rows or the grid is
    // refilled.
    BtnDelete->setEnabled(false);
    return;
  }
  SGSearchResult->CopyRows(*StrGridAnalitic, found.rows);
  PanelNoData->hide();
  StrGridAnalitic->hide();
  SGSearchResult->show();
  BtnDelete->setEnabled(true);
  // Runs after the copy, since the new rows decide whether the result grid loses room to a scroll
  // bar.
  FrameResize();
}

// The title takes what the other columns leave. A page 1000 pixels wide with wide columns gives
// 1000 - 415 = 585, or 569 when the rows overflow.
void TFrameAnalitics::sizeGrid(TAnaliticsGrid& grid, bool narrow, bool main) {
  int title = width() - (narrow ? kTitleRestNarrow : kTitleRestWide);
  if (grid.RowsOverflow()) title -= kScrollBarRoom;
  if (title < 1) title = main ? kMinTitleMain : kMinTitleResult;
  for (int c = 0; c < kAnaliticsColumns; ++c) {
    if (c == kColFound || c == kColId) continue;
    grid.setColumnWidth(c, c == kColTitle ? title : (narrow ? kWidths[c].narrow : kWidths[c].wide));
  }
}

void TFrameAnalitics::FrameResize() {
  // A width of exactly 450 still counts as narrow. The main grid's width decides for both grids.
  const bool narrow = StrGridAnalitic->width() <= kNarrowGrid;
  sizeGrid(*StrGridAnalitic, narrow, true);
  if (!YList_->YouTubeElements.empty()) sizeGrid(*SGSearchResult, narrow, false);
}

void TFrameAnalitics::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  guarded([this] { FrameResize(); });
}

TAnaliticsGrid* TFrameAnalitics::gridOf(QObject* viewport) const {
  for (TAnaliticsGrid* grid : {StrGridAnalitic, SGSearchResult}) {
    if (grid->viewport() == viewport) return grid;
  }
  return nullptr;
}

void TFrameAnalitics::StrGridAnaliticMouseMove(TAnaliticsGrid& grid, const QPoint& point) {
  const bool hand = grid.isVisible() && grid.OnWatchPicture(point);
  grid.viewport()->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TFrameAnalitics::StrGridAnaliticMouseUp(TAnaliticsGrid& grid, const QPoint& point) {
  int row = -1;
  if (!grid.isVisible() || !grid.OnWatchPicture(point, &row)) return;
  // row is set only because OnWatchPicture returned true; a release elsewhere has already
  // returned.
  const std::string id = grid.RowId(row);
  // Only a valid id makes an address.
  const std::string url = web::WatchPageUrl(context_.webHosts, id);
  if (url.empty() || !context_.openUrl) return;
  (void)context_.openUrl(url);
}

bool TFrameAnalitics::eventFilter(QObject* watched, QEvent* event) {
  // This branch has to come before gridOf: the panel gets its filter before the grids are created,
  // and gridOf would then call viewport() on null pointers.
  if (watched == PanelNeedUpdate) {
    if (event->type() == QEvent::MouseMove) PanelNeedUpdate->setCursor(Qt::ArrowCursor);
    return QWidget::eventFilter(watched, event);
  }
  TAnaliticsGrid* grid = gridOf(watched);
  if (grid == nullptr) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::MouseMove) {
    const QPoint point = static_cast<QMouseEvent*>(event)->position().toPoint();
    guarded([&] { StrGridAnaliticMouseMove(*grid, point); });
  } else if (event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) {
      const QPoint point = mouse->position().toPoint();
      guarded([&] { StrGridAnaliticMouseUp(*grid, point); });
    }
  }
  // The event is only observed and then passed on, so the grid still selects rows and scrolls as
  // usual.
  return QWidget::eventFilter(watched, event);
}

}  // namespace zt::app
