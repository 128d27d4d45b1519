// The real program's "Справка" menu driven with real X input, its site
// being the test's loopback server: "Проверить обновление..." shows the
// version the site offers with its notes and closes on "Напомнить позже";
// "О программе..." shows the about box, which "Закрыть" closes.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "foundation/date_time.h"
#include "platform/raster/bitmap32.h"
#include "support/loopback_http_server.h"
#include "support/x11_program.h"
#include "web_world.h"

namespace zt::testing {
namespace {

// Opens the item of the "Справка" menu by clicking the bar, then the item.
::testing::AssertionResult openHelpItem(X11Program& program, const std::string& item) {
  ScreenRect rect;
  if (auto r = program.waitForControl("MainMenu.MenuHelp", rect); !r) return r;
  if (auto r = program.display().click(rect.centre()); !r) return r;
  if (auto r = program.waitForControl("MenuHelp." + item, rect); !r) return r << program.controlMap().text();
  return program.display().click(rect.centre());
}

// Waits until the control at `rect` (on the screen) shows light text in
// the window's own picture, as its labels draw it once the window is
// painted; the last picture in `picture`. The window is grabbed by itself,
// so that the picture is the window's alone.
::testing::AssertionResult waitForText(const X11Driver& display, WindowId window, const ScreenRect& windowRect,
                                       const ScreenRect& rect, raster::Bitmap32& picture) {
  const auto until = std::chrono::steady_clock::now() + display.limit();
  do {
    if (auto r = display.grabWindow(window, picture); !r) return r;
    const ScreenRect inWindow{rect.x - windowRect.x, rect.y - windowRect.y, rect.width, rect.height};
    if (X11Driver::showsLightText(picture, inWindow)) return ::testing::AssertionSuccess();
  } while (std::chrono::steady_clock::now() < until);
  return ::testing::AssertionFailure() << "no text drawn at (" << rect.x << ", " << rect.y << ")";
}

TEST(WebProgramX11, TheHelpMenuShowsTheSitesNewVersionAndTheAboutBox) {
  if (::testing::AssertionResult display = X11Driver::available(); !display) GTEST_SKIP() << display.message();
  LoopbackHttpServer server;
  server.setRoute("/updates.txt",
                  answerRoute(app::testing::updateListBody("1.3\r\n01.06.2025\r\nНовые переходы\r\nБыстрее\r\n")));

  X11Program program;
  ASSERT_TRUE(program.writeSetting("MainForm_PageW", 500));
  ASSERT_TRUE(program.writeSetting("ShowHowToStart", 0));
  ASSERT_TRUE(program.writeSetting("FormStart", 0));
  ASSERT_TRUE(program.writeSetting("WebSiteHost", server.host()));
  ASSERT_TRUE(program.writeSetting("WebSiteScheme", std::string("http")));
  // Checked today: the check a while after the start is not due.
  ASSERT_TRUE(program.writeSetting("CheckUpdates", DateTimeToDays(LocalDateTime(std::chrono::system_clock::now()))));
  ASSERT_TRUE(program.start());
  ASSERT_TRUE(program.focusWindow("Проект 1 - Zentavo")) << program.printed();
  ASSERT_TRUE(program.waitForLogLine("I: TimerActivate.END"));

  ASSERT_TRUE(openHelpItem(program, "ItemCheckUpdates"));
  WindowId update = 0;
  ASSERT_TRUE(program.focusWindow("Обновление", &update));
  ScreenRect updateRect, version, note, close;
  ASSERT_TRUE(program.waitForControl("FormUpdate", updateRect));
  ASSERT_TRUE(program.waitForControl("Label2", note)) << program.controlMap().text();
  ASSERT_TRUE(program.waitForControl("LabelVersion", version));
  EXPECT_EQ(server.requestCount(), 1u);
  raster::Bitmap32 picture;
  EXPECT_TRUE(waitForText(program.display(), update, updateRect, note, picture)) << "the second note";
  EXPECT_TRUE(waitForText(program.display(), update, updateRect, version, picture)) << "the version";
  EXPECT_TRUE(X11Driver::keepForAPerson(picture));
  ASSERT_TRUE(program.waitForControl("ButtonClose", close));
  ASSERT_TRUE(program.display().click(close.centre()));
  ASSERT_TRUE(program.waitForNoControl("ButtonClose"));

  ASSERT_TRUE(program.focusWindow("Проект 1 - Zentavo"));
  ASSERT_TRUE(openHelpItem(program, "ItemAbout"));
  WindowId about = 0;
  ASSERT_TRUE(program.focusWindow("О программе...", &about));
  ScreenRect aboutRect, name, closeAbout;
  ASSERT_TRUE(program.waitForControl("FormAbout", aboutRect));
  ASSERT_TRUE(program.waitForControl("LabelAppName", name));
  ASSERT_TRUE(program.waitForControl("CloseButton", closeAbout));
  EXPECT_TRUE(waitForText(program.display(), about, aboutRect, name, picture)) << "the product's name";
  if (const char* keep = std::getenv("ZT_KEEP_SCREEN_GRAB"); keep != nullptr && *keep != '\0') {
    EXPECT_TRUE(X11Driver::savePng(picture, std::string(keep) + ".about.png"));
  }
  ASSERT_TRUE(program.display().click(closeAbout.centre()));
  ASSERT_TRUE(program.waitForNoControl("CloseButton"));

  ASSERT_TRUE(program.terminate());
  int status = -1;
  ASSERT_TRUE(program.waitForExit(status));
  EXPECT_EQ(status, 0) << program.printed();
}

}  // namespace
}  // namespace zt::testing
