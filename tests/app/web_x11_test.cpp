// The update window and the statistics page on the X display, driven as a
// user drives them: the window against the loopback server showing the
// new version and its notes, closed with a click; and the page adding a
// video whose link is typed into the input window, whose row then shows
// the title and the grouped views.

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/main/control_map.h"
#include "app/web/analitics_grid.h"
#include "app/web/form_update.h"
#include "app/web/frame_analitics.h"
#include "support/as_a_user.h"
#include "support/control_map_file.h"
#include "support/x11_application.h"
#include "support/x11_driver.h"
#include "web/feed_samples.h"
#include "web_world.h"

namespace zt::app::testing {
namespace {

using namespace zt::testing;
using ::testing::AssertionFailure;
using ::testing::AssertionResult;

// ZT_KEEP_SCREEN_GRAB names a folder that keeps the grabs, to look at.
AssertionResult grabFor(const X11Driver& display, const std::string& name, const std::string& fallbackFolder) {
  raster::Bitmap32 screen;
  if (auto r = display.grab(screen); !r) return r;
  const char* keep = std::getenv("ZT_KEEP_SCREEN_GRAB");
  // A variable that is set but empty counts as unset.
  const std::string folder = keep != nullptr && *keep != '\0' ? keep : fallbackFolder;
  return X11Driver::savePng(screen, folder + "/" + name + ".png");
}

// Links the two sides of each test: the control map is made for the application with mapPath, and
// `controls` looks up the rectangles of named controls through the same path, so the driver knows
// where to click.
class WebX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so the bodies can use `application`
    // without checking it.
    if (AssertionResult display = X11Driver::available(); !display) GTEST_SKIP() << display.message();
    application = x11Application();
    ASSERT_NE(application, nullptr);
    map = std::make_unique<ControlMap>(*application, mapPath);
  }
  QApplication* application = nullptr;
  // The order of these members matters: mapPath is built from tmp, and controls from mapPath and
  // display, and members are initialised in the order of their declaration.
  const std::string tmp = std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp";
  const std::string mapPath = tmp + "/controls.txt";
  std::unique_ptr<ControlMap> map;
  const X11Driver display;
  const ControlMapFile controls{mapPath, display.limit()};
  WebWorld web;
};

TEST_F(WebX11, TheUpdateWindowShowsTheNewVersionAndItsNotesAndClosesOnAClick) {
  web.server.setRoute("/updates.txt",
                      answerRoute(updateListBody("1.3\r\n01.06.2025\r\nNew transitions\r\nFaster preview\r\n")));
  TFormUpdate form(web.context(), nullptr);
  // exec() returns only when the window closes. Called directly it would block here, before the
  // script that closes the window could start, so it is queued until events run.
  QTimer::singleShot(0, application, [&] { form.exec(); });
  const AssertionResult done = asAUser(*application, [&]() -> AssertionResult {
    WindowId window = 0;
    ScreenRect note, close;
    if (auto r = display.waitForWindow("Обновление", window, ::getpid()); !r) return r;
    if (auto r = display.focus(window); !r) return r;
    // Only the presence of the label counts, its rectangle is not used. Waiting for it keeps the
    // grab from being taken before the notes are up.
    if (auto r = controls.waitForControl("Label2", note); !r) return r;
    if (auto r = controls.waitForControl("ButtonClose", close); !r) return r;
    if (auto r = grabFor(display, "web-update", tmp); !r) return r;
    if (auto r = display.click(close.centre()); !r) return r;
    return display.waitForNoWindow("Обновление", ::getpid());
  });
  ASSERT_TRUE(done);
  // The closed form still exists, so its labels can be read. In the served list the version comes
  // first and the date second; the notes begin on the third line, and each gets a bullet in front.
  EXPECT_EQ(form.LabelVersion->text().toStdString(), "1.3");
  EXPECT_EQ(form.Labels[0]->text().toStdString(), "• New transitions");
  EXPECT_EQ(form.Labels[1]->text().toStdString(), "• Faster preview");
  EXPECT_FALSE(form.isVisible());
}

TEST_F(WebX11, AVideoAddedByItsTypedLinkShowsItsTitleAndViews) {
  const std::string id = "Ab3_dEf-9Xy";
  // Only this id has routes, so the row can get its title only if the id was cut correctly out of
  // the typed link.
  web.server.setRoute("/feeds/api/videos/" + id + "?v=2",
                      answerRoute(web::testing::feedSample("video_minimal.xml")));
  web.server.setRoute("/feeds/api/videos/" + id + "/comments?v=2",
                      answerRoute(web::testing::feedSample("comments.xml")));
  QWidget page;
  page.setObjectName("PageStatistics");
  page.setWindowTitle("Статистика видео");
  page.setGeometry(40, 40, 1000, 520);
  auto* layout = new QVBoxLayout(&page);
  // Owned by the page, which deletes it as its child when the test ends.
  auto* frame = new TFrameAnalitics(web.context(), &page);
  layout->addWidget(frame);
  page.show();
  frame->ShowFrame();
  // Set by the model's signal and polled by the user's script, which may run on different threads,
  // hence atomic. The connection is made after ShowFrame, so only rows added from here on count.
  std::atomic<bool> added{false};
  QObject::connect(frame->StrGridAnalitic->model(), &QAbstractItemModel::rowsInserted, &page,
                   [&] { added = true; });

  const AssertionResult done = asAUser(*application, [&]() -> AssertionResult {
    WindowId window = 0, input = 0;
    ScreenRect add, edit, ok;
    if (auto r = display.waitForWindow("Статистика видео", window, ::getpid()); !r) return r;
    if (auto r = display.focus(window); !r) return r;
    if (auto r = controls.waitForControl("BtnAddVideo", add); !r) return r;
    if (auto r = display.click(add.centre()); !r) return r;
    if (auto r = display.waitForWindow("Добавление видео", input, ::getpid()); !r) return r;
    // Typed keys go to whatever has the focus, so the window is focused and its edit field clicked
    // before the link is typed.
    if (auto r = display.focus(input); !r) return r;
    if (auto r = controls.waitForControl("EditText", edit); !r) return r;
    if (auto r = display.click(edit.centre()); !r) return r;
    if (auto r = display.type("https://www.video.example/watch?v=" + id); !r) return r;
    if (auto r = controls.waitForControl("ButtonOK", ok); !r) return r;
    if (auto r = display.click(ok.centre()); !r) return r;
    if (auto r = display.waitForNoWindow("Добавление видео", ::getpid()); !r) return r;
    // A closed input window does not yet mean that the video has arrived, so the script also waits
    // for the row itself.
    if (!eventually([&] { return added.load(); }, display.limit()))
      return AssertionFailure() << "no row was added";
    // The row is painted once the page has its events again.
    ScreenRect grid;
    if (auto r = controls.waitForControl("StrGridAnalitic", grid); !r) return r;
    return grabFor(display, "web-statistics", tmp);
  });
  ASSERT_TRUE(done);
  const TAnaliticsGrid& grid = *frame->StrGridAnalitic;
  ASSERT_EQ(grid.rowCount(), 1);
  EXPECT_EQ(grid.item(0, kColTitle)->text().toStdString(), "Our summer slide show");
  // The view count is shown with its digits grouped in threes.
  EXPECT_EQ(grid.item(0, kColViews)->text().toStdString(), "1 234 567");
  EXPECT_TRUE(grid.RowFound(0));
}

}  // namespace
}  // namespace zt::app::testing
