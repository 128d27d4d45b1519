#pragma once
// The video statistics page: the grid of the tracked videos with their
// title, upload date, views, likes, dislikes and comments, a filter bar
// (title, view range, upload-date range) and the commands "Добавить
// видео", "Удалить видео" and "Обновить данные". It is a frame the main
// window's statistics tab embeds (made on the tab's first visit, then
// shown with ShowFrame).
//
// The grid mirrors the statistics document: every add, removal and update
// saves the list and reloads it. A list that cannot be saved is reported
// (the reload would otherwise drop the change unseen). A link is asked for
// through AskInput; its id must be a valid video id. Downloads run on a
// worker while the page waits and keeps answering, and only one command
// runs at a time. The watch page of a row opens through the context's URL
// opener, for a valid id only.
//
// The filter runs 400 ms after the last change (TimerFilter) as the pure
// StartSearch of analitics_search.h over the main grid's rows; its rows go
// to the result grid, or "По вашему запросу ничего не найдено..." shows.

#include <QTimer>
#include <QWidget>

#include <memory>

#include "app/web/input_line.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace zt::app {

namespace web {
class TYouTybeParser;
}

class AppContext;
class TAnaliticsGrid;
class TNullableDateEdit;

class TFrameAnalitics : public QWidget {
 public:
  static constexpr int kFilterDelayMs = 400;
  static constexpr int kNarrowGrid = 450;

  TFrameAnalitics(AppContext& context, QWidget* parent);
  ~TFrameAnalitics() override;

  void ShowFrame();
  void ShowYouTubeData();
  void FillStrGridAnanitic();
  void StartSearch();
  void FrameResize();

  // ---- handlers
  void BtnAddVideoClick();
  void BtnDeleteClick();
  void BtnUpdateVideoInfoClick();
  void UpdateYouTubeData();
  void BtnFilterCancelClick();
  void BtnNeedUpdateCloseClick();
  void TimerFilterTimer();
  void FilterEditChange(QLineEdit* edit);
  void FilterDateChange(TNullableDateEdit* edit);
  // The mouse over a grid (its viewport's point): the hand over a watch
  // picture; a release there opens the row's watch page.
  void StrGridAnaliticMouseMove(TAnaliticsGrid& grid, const QPoint& point);
  void StrGridAnaliticMouseUp(TAnaliticsGrid& grid, const QPoint& point);

  // The grid that shows now: the result grid while a filter shows, else
  // the main grid.
  TAnaliticsGrid* VisibleGrid() const;

  web::TYouTybeParser& YList() const { return *YList_; }
  bool NeedUpdate = false;
  // Asks for the link of a new video (the program's one-line input).
  InputAsker AskInput = &AskOneLine;

  QWidget* PanelTools = nullptr;
  QToolButton* BtnUpdateVideoInfo = nullptr;
  QToolButton* BtnAddVideo = nullptr;
  QToolButton* BtnDelete = nullptr;
  QWidget* PanelFilter = nullptr;
  QLineEdit* EditFilterSearch = nullptr;
  QLineEdit* EditFilterMinView = nullptr;
  QLineEdit* EditFilterMaxView = nullptr;
  TNullableDateEdit* EditFilterDateUploadStart = nullptr;
  TNullableDateEdit* EditFilterDateUploadEnd = nullptr;
  QToolButton* BtnFilterCancel = nullptr;
  QWidget* PanelNeedUpdate = nullptr;
  QToolButton* BtnNeedUpdateClose = nullptr;
  TAnaliticsGrid* StrGridAnalitic = nullptr;
  TAnaliticsGrid* SGSearchResult = nullptr;
  QLabel* PanelNoData = nullptr;
  QTimer TimerFilter;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildControls();
  void sizeGrid(TAnaliticsGrid& grid, bool narrow, bool main);
  // Saves the list; tells the user when that failed.
  bool saveList();
  TAnaliticsGrid* gridOf(QObject* viewport) const;

  AppContext& context_;
  std::unique_ptr<web::TYouTybeParser> YList_;
  bool busy_ = false;
};

}  // namespace zt::app
