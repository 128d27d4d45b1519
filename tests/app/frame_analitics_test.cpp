// The video statistics page against the loopback server: its buttons and
// messages, the rows it shows (digit groups, videos that did not load), the
// watch page, the stale-data panel, the filter, and an update cancelled
// after the third of ten videos.

#include "app/web/frame_analitics.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/web/analitics_grid.h"
#include "app/web/core/statistics_document.h"
#include "app/web/core/youtube_parser.h"
#include "app/web/form_youtube_update.h"
#include "app/web/nullable_date_edit.h"
#include "app/web/web_texts.h"
#include "modal_script.h"
#include "support/offscreen_application.h"
#include "web/feed_samples.h"
#include "web_world.h"

namespace zt::app::testing {
namespace {

using zt::testing::answerRoute;

// Drives a TFrameAnalitics through its buttons and public handlers and compares three results:
// what the widgets show, what the statistics document on disk holds, and which requests the
// loopback server logged. The fixture owns that world and replaces the input box with a queue of
// answers. Order matters in the tests: stored videos are written before makeFrame(), because the
// frame shows them without a further call, and answers are queued before the click that uses them.
// The two cancel tests run a modal window inside a click, so their later steps are installed
// beforehand as callbacks.
constexpr char kId[] = "Ab3_dEf-9Xy";
const std::string kWatchLink = std::string("https://www.video.example/watch?v=") + kId;

// Path and query only, the form in which routes are set and requests are logged. The part "?v=2"
// follows the id directly, so searching an address for this text does not match the comments
// address of the same video.
std::string feedTarget(const std::string& id) { return "/feeds/api/videos/" + id + "?v=2"; }
std::string commentTarget(const std::string& id) { return "/feeds/api/videos/" + id + "/comments?v=2"; }

std::string cell(const TAnaliticsGrid& grid, int row, int column) {
  const QTableWidgetItem* item = grid.item(row, column);
  return item != nullptr ? item->text().toStdString() : std::string("<none>");
}

// Forwards to the real client, first telling `before` the address.
class WatchedHttp final : public platform::HttpClient {
 public:
  // Shares ownership of the wrapped client, which therefore stays alive after the context's own
  // pointer is replaced by this wrapper.
  explicit WatchedHttp(std::shared_ptr<platform::HttpClient> inner) : inner_(std::move(inner)) {}
  // The hook runs on the calling thread and the request is forwarded only after it returns, so a
  // hook that blocks holds the download back.
  platform::Status get(const std::string& url, const platform::HttpLimits& limits, std::string& body,
                       platform::HttpAnswer* answer, platform::HttpCancellation* cancel) override {
    if (before) before(url);
    return inner_->get(url, limits, body, answer, cancel);
  }
  platform::Status getToFile(const std::string& url, const platform::HttpLimits& limits, const std::string& path,
                             platform::HttpAnswer* answer, platform::HttpCancellation* cancel) override {
    if (before) before(url);
    return inner_->getToFile(url, limits, path, answer, cancel);
  }
  // May stay empty: calling an empty std::function throws, hence the test before each call. The
  // cancel test fills it in only after the frame is made.
  std::function<void(const std::string&)> before;

 private:
  std::shared_ptr<platform::HttpClient> inner_;
};

// GoogleTest builds a new fixture for each test, so both queues start empty. Frames are locals of
// the test bodies and are destroyed before the fixture, whose members their AskInput callback
// uses.
class FrameAnaliticsTest : public ::testing::Test {
 protected:
  // The application must exist before its clipboard is touched. Clearing the clipboard keeps a
  // link copied by one test from being offered in the next.
  FrameAnaliticsTest() {
    zt::testing::offscreenApplication();
    QGuiApplication::clipboard()->clear();
    serveVideo(kId);
  }

  // Loading a video takes two requests, its feed and its comments, so both need a route. Each id
  // gets the same samples: a refreshed video is recognised by the title "Our summer slide show"
  // and 1234567 views, whatever its id.
  void serveVideo(const std::string& id) {
    web.server.setRoute(feedTarget(id), answerRoute(web::testing::feedSample("video_minimal.xml")));
    web.server.setRoute(commentTarget(id), answerRoute(web::testing::feedSample("comments.xml")));
  }

  // Each question is recorded in `asked` and takes one answer from the front of `answers`. With
  // the queue empty the reply is nullopt, the same as a cancel, so an unplanned question cannot
  // block the test.
  std::unique_ptr<TFrameAnalitics> makeFrame() {
    auto frame = std::make_unique<TFrameAnalitics>(web.context(), nullptr);
    frame->resize(900, 500);
    frame->AskInput = [this](QWidget*, const InputRequest& request) {
      asked.push_back(request);
      std::optional<std::string> answer = answers.empty() ? std::nullopt : answers.front();
      if (!answers.empty()) answers.erase(answers.begin());
      return answer;
    };
    frame->show();
    return frame;
  }

  // count tracked videos "VideoId000<i>" titled "old <i>" with 5 views,
  // stored and served.
  void trackVideos(int count) {
    std::vector<web::TYInfos> videos(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      web::TYInfos& v = videos[std::size_t(i)];
      // One digit completes an eleven-character id, so `count` should not exceed 10: index 10
      // would give twelve characters.
      v.YID = "VideoId000" + std::to_string(i);
      v.VideoTitle = "old " + std::to_string(i);
      v.ViewCount = "5";
      v.Found = web::kFoundLoaded;
      serveVideo(v.YID);
    }
    std::string error;
    // A failed ASSERT leaves only this function, not the test that called it. Callers therefore
    // wrap the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(web::WriteStatisticsDocument(statisticsFile(), videos, web.now, error)) << error;
  }

  std::string statisticsFile() const { return AppContext::DataFolder() + web::kStatisticsFileName; }

  // Reads the file again on each call, so it checks what the frame wrote and not what it holds in
  // memory. ASSERT needs a void function, so a failed read is only noted here; callers assert the
  // size before indexing.
  std::vector<web::TYInfos> savedVideos() {
    web::StatisticsRead read;
    std::string error;
    EXPECT_TRUE(web::ReadStatisticsDocument(statisticsFile(), web.now, read, error)) << error;
    return read.videos;
  }

  // Shares its name with the namespace `web`. Lookup before `::` ignores objects, so
  // `web::TYInfos` still means the namespace while `web.server` means this member.
  WebWorld web;
  std::vector<InputRequest> asked;
  // An element that is nullopt stands for a cancelled question.
  std::vector<std::optional<std::string>> answers;
};

TEST_F(FrameAnaliticsTest, AnEmptyListDisablesDeleteFilterAndUpdate) {
  auto frame = makeFrame();
  EXPECT_EQ(frame->StrGridAnalitic->rowCount(), 0);
  EXPECT_FALSE(frame->BtnDelete->isEnabled());
  EXPECT_FALSE(frame->PanelFilter->isEnabled());
  EXPECT_FALSE(frame->BtnUpdateVideoInfo->isEnabled());
  EXPECT_TRUE(frame->BtnAddVideo->isEnabled());
  EXPECT_TRUE(frame->PanelNeedUpdate->isHidden());
  EXPECT_EQ(frame->BtnAddVideo->text().toStdString(), "Добавить видео");
  EXPECT_EQ(frame->BtnUpdateVideoInfo->text().toStdString(), "Обновить данные");
  EXPECT_EQ(frame->BtnDelete->toolTip().toStdString(), "Удалить видео");
  EXPECT_EQ(frame->BtnFilterCancel->text().toStdString(), "Сбросить");
  ModalScript script;
  // Called directly because click() does nothing on a disabled button; this way the handler itself
  // has to cope with the empty list.
  frame->BtnUpdateVideoInfoClick();
  // Lets anything the handler may have posted run before the script is checked for windows.
  QCoreApplication::processEvents();
  EXPECT_TRUE(script.seen.empty()) << "no update window for an empty list";
  EXPECT_EQ(web.server.requestCount(), 0u);
}

TEST_F(FrameAnaliticsTest, AnAddedVideoShowsItsTitleAndGroupedCountsAndIsSaved) {
  auto frame = makeFrame();
  QGuiApplication::clipboard()->setText(QString::fromStdString(kWatchLink));
  // The answer is set apart from the clipboard text: the clipboard only fills the box in advance,
  // and this is what the user confirms.
  answers = {kWatchLink};
  frame->BtnAddVideo->click();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, "Добавление видео");
  EXPECT_EQ(asked[0].title, "Введите URL видео:");
  EXPECT_EQ(asked[0].okCaption, "Добавить");
  EXPECT_EQ(asked[0].text, kWatchLink) << "a link on the clipboard is offered";
  EXPECT_TRUE(web.world.boxes.shown().empty());

  const TAnaliticsGrid& grid = *frame->StrGridAnalitic;
  ASSERT_EQ(grid.rowCount(), 1);
  EXPECT_EQ(cell(grid, 0, kColNumber), "1");
  EXPECT_EQ(cell(grid, 0, kColTitle), "Our summer slide show");
  EXPECT_EQ(cell(grid, 0, kColViews), "1 234 567");
  EXPECT_EQ(cell(grid, 0, kColLikes), "321");
  EXPECT_EQ(cell(grid, 0, kColDislikes), "4");
  EXPECT_EQ(cell(grid, 0, kColId), kId);
  EXPECT_TRUE(grid.RowFound(0));
  EXPECT_EQ(grid.item(0, kColUploaded)->data(TAnaliticsGrid::kDateRole).toDate(), QDate(2013, 5, 2));
  EXPECT_TRUE(frame->BtnDelete->isEnabled());
  EXPECT_TRUE(frame->PanelFilter->isEnabled());
  const std::vector<web::TYInfos> saved = savedVideos();
  ASSERT_EQ(saved.size(), 1u);
  // Stored as plain digits; the grouping seen in the grid belongs to the display alone.
  EXPECT_EQ(saved[0].ViewCount, "1234567");

  // The same video again: asked first; No keeps one row, Yes adds another.
  web.world.boxes.addAnswer(IDNO);
  web.world.boxes.addAnswer(IDYES);
  // Each of the two clicks uses one link from here and one reply from the message boxes: 1 row
  // stays 1 after No and becomes 2 after Yes.
  answers = {kWatchLink, kWatchLink};
  frame->BtnAddVideoClick();
  EXPECT_EQ(grid.rowCount(), 1);
  frame->BtnAddVideoClick();
  EXPECT_EQ(grid.rowCount(), 2);
  ASSERT_EQ(web.world.boxes.shown().size(), 2u);
  for (const MessageBoxRequest& box : web.world.boxes.shown()) {
    EXPECT_EQ(box.text, texts::kVideoTwice);
    EXPECT_EQ(box.flags, MB_YESNO | MB_ICONINFORMATION);
  }
}

TEST_F(FrameAnaliticsTest, ALinkWithoutAnIdIsRefusedAndACancelSaysNothing) {
  auto frame = makeFrame();
  QGuiApplication::clipboard()->setText("no link here");
  // The first answer has characters such as '$' and '<' where the id should be; the second is a
  // cancel.
  answers = {std::string("https://www.video.example/watch?v=bad$id<>xx"), std::nullopt};
  frame->BtnAddVideoClick();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "") << "a clipboard without a link offers nothing";
  ASSERT_EQ(web.world.boxes.shown().size(), 1u);
  EXPECT_EQ(web.world.boxes.shown()[0].text, texts::kBadVideoLink);
  frame->BtnAddVideoClick();
  EXPECT_EQ(web.world.boxes.shown().size(), 1u) << "cancelling gives no message";
  EXPECT_EQ(frame->StrGridAnalitic->rowCount(), 0);
  // The bad link is turned down before anything is asked of the server.
  EXPECT_EQ(web.server.requestCount(), 0u);
}

TEST_F(FrameAnaliticsTest, AVideoThatDidNotLoadShowsRedWithItsWatchPageAndOnlyValidIdsOpenIt) {
  // Well formed, with eleven characters, but no route is set for it. The load fails at the server
  // and not at the check of the link.
  const std::string missing = "Missing_id1";
  auto frame = makeFrame();
  answers = {kWatchLink, "https://www.video.example/watch?v=" + missing};
  frame->BtnAddVideoClick();
  frame->BtnAddVideoClick();  // its feed answers 404
  const TAnaliticsGrid& grid = *frame->StrGridAnalitic;
  ASSERT_EQ(grid.rowCount(), 2);
  EXPECT_FALSE(grid.RowFound(1));
  EXPECT_EQ(cell(grid, 1, kColFound), "0");
  EXPECT_EQ(grid.item(1, kColUploaded)->data(TAnaliticsGrid::kNotLoadedRole).toString().toStdString(),
            "Видео не загружено (www.video.example/watch?v=" + missing + ")");
  // The message spans the columns from kColUploaded up to, but not including, kColWatch, so the
  // watch picture keeps a cell of its own and can still be clicked.
  EXPECT_EQ(grid.columnSpan(1, kColUploaded), kColWatch - kColUploaded);
  EXPECT_EQ(grid.columnSpan(0, kColUploaded), 1);

  // A click on the watch picture of a row opens its page.
  const QRect watch = grid.visualRect(grid.model()->index(1, kColWatch));
  ASSERT_TRUE(watch.isValid());
  frame->StrGridAnaliticMouseUp(*frame->StrGridAnalitic, watch.center());
  ASSERT_EQ(web.world.urls.size(), 1u);
  EXPECT_EQ(web.world.urls[0], "http://www.video.example/watch?v=" + missing);
  const QRect title = grid.visualRect(grid.model()->index(1, kColTitle));
  frame->StrGridAnaliticMouseUp(*frame->StrGridAnalitic, title.center());
  EXPECT_EQ(web.world.urls.size(), 1u) << "only the picture opens the page";
  // A row whose id is no valid id opens nothing.
  frame->StrGridAnalitic->item(1, kColId)->setText("bad id\" &x");
  // The same point opened a page a moment ago; only the id in the cell has changed, so the refusal
  // comes from checking that id.
  frame->StrGridAnaliticMouseUp(*frame->StrGridAnalitic, watch.center());
  EXPECT_EQ(web.world.urls.size(), 1u);
}

TEST_F(FrameAnaliticsTest, DeletingAsksAndRemovesTheSelectedVideo) {
  std::vector<web::TYInfos> videos(3);
  const char* ids[] = {"Video_one_1", "Video_two_2", "Video_thr_3"};
  for (int i = 0; i < 3; ++i) {
    videos[std::size_t(i)].YID = ids[i];
    videos[std::size_t(i)].VideoTitle = std::string("Видео ") + char('A' + i);
    videos[std::size_t(i)].Found = web::kFoundLoaded;
  }
  std::string error;
  ASSERT_TRUE(web::WriteStatisticsDocument(statisticsFile(), videos, web.now, error)) << error;
  auto frame = makeFrame();
  ASSERT_EQ(frame->StrGridAnalitic->rowCount(), 3);
  // Rows count from 0, so this selects the second video, "Video_two_2".
  frame->StrGridAnalitic->selectRow(1);
  web.world.boxes.addAnswer(IDNO);
  frame->BtnDelete->click();
  EXPECT_EQ(frame->StrGridAnalitic->rowCount(), 3);
  web.world.boxes.addAnswer(IDYES);
  frame->BtnDelete->click();
  ASSERT_EQ(web.world.boxes.shown().size(), 2u);
  EXPECT_EQ(web.world.boxes.shown()[1].text, texts::kDeleteVideoQuestion);
  const std::vector<web::TYInfos> saved = savedVideos();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0].YID, ids[0]);
  EXPECT_EQ(saved[1].YID, ids[2]);
  // The third video has moved up a row and is renumbered from 3 to 2.
  EXPECT_EQ(cell(*frame->StrGridAnalitic, 1, kColNumber), "2");

  // Deleting from the filter's rows takes the entry its number names.
  frame->EditFilterSearch->setText("c");
  // Typing only starts the timer. The test then calls its handler itself and need not wait for the
  // interval.
  EXPECT_TRUE(frame->TimerFilter.isActive());
  EXPECT_TRUE(frame->BtnFilterCancel->isEnabled());
  frame->TimerFilterTimer();
  ASSERT_FALSE(frame->SGSearchResult->isHidden());
  ASSERT_EQ(frame->SGSearchResult->rowCount(), 1);
  // Row 0 here is the entry numbered 2 in the full list. Deleting by the row's position would
  // remove "Video_one_1" instead, which the check of the remaining id would catch.
  frame->SGSearchResult->selectRow(0);
  web.world.boxes.addAnswer(IDYES);
  frame->BtnDeleteClick();
  ASSERT_EQ(savedVideos().size(), 1u);
  EXPECT_EQ(savedVideos()[0].YID, ids[0]);
  EXPECT_FALSE(frame->PanelNoData->isHidden()) << "the filter runs again and finds nothing";
  EXPECT_FALSE(frame->BtnDelete->isEnabled());
}

TEST_F(FrameAnaliticsTest, TheFilterShowsItsRowsOrTheNoDataPanelAndResets) {
  std::vector<web::TYInfos> videos(3);
  const char* titles[] = {"Поездка на море", "Горы зимой", "Море летом"};
  const char* views[] = {"150", "99", "1000"};
  for (int i = 0; i < 3; ++i) {
    videos[std::size_t(i)].YID = std::string("Video_id_0") + char('1' + i);
    videos[std::size_t(i)].VideoTitle = titles[i];
    videos[std::size_t(i)].ViewCount = views[i];
    // Gives 1, 2 and 3 May 2013 for the three videos.
    videos[std::size_t(i)].DataUpload = "2013-05-0" + std::to_string(i + 1) + "T10:00:00.000Z";
    videos[std::size_t(i)].Found = web::kFoundLoaded;
  }
  std::string error;
  ASSERT_TRUE(web::WriteStatisticsDocument(statisticsFile(), videos, web.now, error)) << error;
  auto frame = makeFrame();
  // Upper case on purpose: it has to match "море" in the first title and "Море" in the third. With
  // the minimum of 100 views, 150 and 1000 pass, while the second video fails on its title and on
  // its 99 views.
  frame->EditFilterSearch->setText("МОРЕ");
  frame->EditFilterMinView->setText("100");
  frame->TimerFilterTimer();
  ASSERT_FALSE(frame->SGSearchResult->isHidden());
  EXPECT_TRUE(frame->StrGridAnalitic->isHidden());
  ASSERT_EQ(frame->SGSearchResult->rowCount(), 2);
  EXPECT_EQ(cell(*frame->SGSearchResult, 0, kColTitle), "Поездка на море");
  EXPECT_EQ(cell(*frame->SGSearchResult, 1, kColViews), "1 000");

  // The start lies after the end, so no upload date can meet both limits and the result is empty
  // although the text and view limits still match two videos.
  frame->EditFilterDateUploadStart->setValue(QDate(2013, 5, 3));
  frame->EditFilterDateUploadEnd->setValue(QDate(2013, 5, 1));
  frame->TimerFilterTimer();
  EXPECT_FALSE(frame->PanelNoData->isHidden());
  EXPECT_EQ(frame->PanelNoData->text().toStdString(), "По вашему запросу ничего не найдено...");
  EXPECT_TRUE(frame->SGSearchResult->isHidden());
  EXPECT_TRUE(frame->StrGridAnalitic->isHidden());
  EXPECT_FALSE(frame->BtnDelete->isEnabled());

  frame->BtnFilterCancel->click();
  EXPECT_FALSE(frame->StrGridAnalitic->isHidden());
  EXPECT_TRUE(frame->PanelNoData->isHidden());
  EXPECT_TRUE(frame->EditFilterSearch->text().isEmpty());
  EXPECT_TRUE(frame->EditFilterDateUploadStart->isEmpty());
  EXPECT_FALSE(frame->BtnFilterCancel->isEnabled());
  // Editing a filter field starts this timer, so clearing the fields must not leave it running.
  EXPECT_FALSE(frame->TimerFilter.isActive());
}

TEST_F(FrameAnaliticsTest, AStaleDocumentShowsThePanelUntilItIsClosed) {
  std::vector<web::TYInfos> videos(1);
  videos[0].YID = kId;
  std::string error;
  // Stamped with a fixed date instead of web.now, which is what makes the document stale.
  ASSERT_TRUE(web::WriteStatisticsDocument(statisticsFile(), videos, {2025, 6, 24, 9, 0, 0}, error)) << error;
  auto frame = makeFrame();
  EXPECT_TRUE(frame->NeedUpdate);
  EXPECT_FALSE(frame->PanelNeedUpdate->isHidden());
  frame->BtnNeedUpdateClose->click();
  EXPECT_TRUE(frame->PanelNeedUpdate->isHidden());
}

TEST_F(FrameAnaliticsTest, CancelAfterTheThirdOfTenVideosSavesAllTenWithTheFirstThreeRefreshed) {
  ASSERT_NO_FATAL_FAILURE(trackVideos(10));
  auto watched = std::make_shared<WatchedHttp>(web.context().http);
  // Replaced before the frame is made, so that the frame's downloads pass through the wrapper.
  web.context().http = watched;
  auto frame = makeFrame();
  // Once the third video is in, as the fourth's feed is asked for, the user
  // presses Cancel: that download is broken off before it reaches the server.
  const std::string fourth = feedTarget("VideoId0003");
  // Runs on the thread that downloads. Widgets belong to the GUI thread, so the click is queued
  // there, and waiting for it holds the fourth request back until Cancel has been pressed. On the
  // GUI thread itself the wait would never end, as the queued call could not run.
  watched->before = [&](const std::string& url) {
    if (url.find(fourth) == std::string::npos) return;
    std::promise<void> pressed;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
          auto* form = dynamic_cast<TFormYouTubeUpdate*>(QApplication::activeModalWidget());
          if (form != nullptr) form->BtnCancel->click();
          // Set even when no update window was found; otherwise the download thread would wait for
          // good.
          pressed.set_value();
        },
        Qt::QueuedConnection);
    // The queued lambda refers to the local promise, so this function must not return before the
    // lambda has used it.
    pressed.get_future().wait();
  };
  ModalScript script;
  std::string caption, group, progress;
  script.then("FormYouTubeUpdate", [&](QWidget& window) {
    auto& form = dynamic_cast<TFormYouTubeUpdate&>(window);
    caption = form.windowTitle().toStdString();
    group = form.GroupBox->title().toStdString();
    progress = form.LabelStartEnd->text().toStdString();
    // Starts the update by calling the timer's handler. The captions are read before this, while
    // the progress still stands at "0 из 10".
    form.TimerUPDTimer();
  });
  // Returns only when the modal window has closed, so what follows sees the finished run.
  frame->BtnUpdateVideoInfo->click();
  EXPECT_TRUE(script.done());
  EXPECT_EQ(caption, "Обновление");
  EXPECT_EQ(group, "Пожалуйста подождите, идет обновление аналитики...");
  EXPECT_EQ(progress, "0 из 10");

  const std::vector<web::TYInfos> saved = savedVideos();
  ASSERT_EQ(saved.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(saved[std::size_t(i)].YID, "VideoId000" + std::to_string(i));
    // Indexes 0 to 2 carry the sample's title, and 3 to 9 keep "old 3" to "old 9".
    EXPECT_EQ(saved[std::size_t(i)].VideoTitle, i < 3 ? "Our summer slide show" : "old " + std::to_string(i));
    EXPECT_EQ(saved[std::size_t(i)].ViewCount, i < 3 ? "1234567" : "5");
  }
  // The comments of the third were fetched too, and nothing after it.
  const std::vector<std::string> requests = web.server.requests();
  // Two requests for each of the three finished videos, feed first and then comments: 3 x 2 = 6.
  EXPECT_EQ(requests.size(), 6u);
  EXPECT_EQ(requests.back(), commentTarget("VideoId0002"));
  EXPECT_EQ(cell(*frame->StrGridAnalitic, 2, kColViews), "1 234 567");
  EXPECT_EQ(cell(*frame->StrGridAnalitic, 3, kColViews), "5");
}

// A server that takes the request and answers nothing holds no one up:
// Cancel breaks off the download under way (whose time-out is half a
// minute), the run ends at once, and the stalled video keeps its figures.
TEST_F(FrameAnaliticsTest, CancelBreaksOffADownloadFromAServerThatStalls) {
  ASSERT_NO_FATAL_FAILURE(trackVideos(3));
  const std::string stalled = feedTarget("VideoId0001");
  // Must follow trackVideos(), which sets the ordinary route for this same address.
  web.server.setRoute(stalled, zt::testing::delayedRoute(web::testing::feedSample("video_minimal.xml"),
                                                         std::chrono::seconds(100)));
  auto frame = makeFrame();
  using Clock = std::chrono::steady_clock;
  // Holds the time of the click and also makes it happen once, since the timer goes on ticking
  // every 10 ms.
  std::optional<Clock::time_point> pressed;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const std::vector<std::string> requests = web.server.requests();
    // Waits until the server has logged the request, so that Cancel meets a download already under
    // way and not one yet to begin.
    if (pressed || std::find(requests.begin(), requests.end(), stalled) == requests.end()) return;
    auto* form = dynamic_cast<TFormYouTubeUpdate*>(QApplication::activeModalWidget());
    // Nothing is recorded when the window is not there, so the next tick tries again.
    if (form == nullptr) return;
    pressed = Clock::now();
    form->BtnCancel->click();
  });
  // Started before the click below, which blocks; the modal window's event loop keeps the timer
  // firing.
  watch.start();
  ModalScript script;
  script.then("FormYouTubeUpdate", [&](QWidget& window) { dynamic_cast<TFormYouTubeUpdate&>(window).TimerUPDTimer(); });
  frame->BtnUpdateVideoInfo->click();
  watch.stop();
  ASSERT_TRUE(script.done());
  // Asserted because the optional is dereferenced next.
  ASSERT_TRUE(pressed.has_value());
  // Far below the download's own time-out.
  EXPECT_LT(Clock::now() - *pressed, std::chrono::seconds(5));

  const std::vector<web::TYInfos> saved = savedVideos();
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(saved[0].VideoTitle, "Our summer slide show");
  EXPECT_EQ(saved[1].VideoTitle, "old 1");
  EXPECT_EQ(saved[1].ViewCount, "5");
  // A download broken off by the user does not count as a failed load, so the video stays marked
  // as loaded.
  EXPECT_EQ(saved[1].Found, web::kFoundLoaded);
  EXPECT_EQ(saved[2].VideoTitle, "old 2");
  // Neither the stalled video's comments nor anything after it was asked for.
  const std::vector<std::string> requests = web.server.requests();
  EXPECT_EQ(requests.back(), stalled);
}

}  // namespace
}  // namespace zt::app::testing
