// The update window against the loopback server: its two panels and their
// texts for every answer, a window closed or freed while the answer is held
// back, the download page, and the automatic check on the context's clock.

#include "app/web/form_update.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "foundation/date_time.h"
#include "modal_script.h"
#include "platform/settings/settings.h"
#include "support/offscreen_application.h"
#include "web_world.h"

namespace zt::app::testing {
namespace {

using zt::testing::answerRoute;
using zt::testing::delayedRoute;

// Serves short update lists from a local HTTP server and checks what the window makes of them, on
// screen and in the stored time of the last check. Showing the window starts a request for
// /updates.txt, so the route must be set before that. The answer arrives through the event loop,
// and processUntil keeps it turning until the window reports its result. The stored time ties the
// tests together: a manual check writes it, and the automatic check compares it with web.now to
// decide whether to run.
const std::string kNewerList = updateListBody(
    "1.3\r\n01.06.2025\r\nНовые переходы\r\n<b>Быстрее</b>\r\nn3\r\nn4\r\nn5\r\nлишняя строка\r\n");

// Gives an empty optional when the key can't be opened, so a test can tell that no check was
// recorded from one recorded at some date.
std::optional<TDateTime> storedCheck() {
  platform::Settings s;
  if (!s.openKey(std::string(kSettingsKey), false)) return std::nullopt;
  return ReadSettingsDateTime(s, web::kCheckUpdatesValue);
}

void storeCheck(const TDateTime& when) {
  platform::Settings s;
  // A failed ASSERT returns from this helper only, and the calling test carries on. ASSERT also
  // needs a function that returns void, as this one does.
  ASSERT_TRUE(s.openKey(std::string(kSettingsKey), true));
  WriteSettingsDateTime(s, web::kCheckUpdatesValue, when);
  ASSERT_TRUE(s.closeKey().ok());
}

std::string text(const QLabel* label) { return label->text().toStdString(); }

class FormUpdateTest : public ::testing::Test {
 protected:
  FormUpdateTest() { zt::testing::offscreenApplication(); }

  // A manual check of the list the route gives: the window shown, its
  // result awaited.
  std::unique_ptr<TFormUpdate> check(const zt::testing::HttpRoute& route,
                                     std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
    web.server.setRoute("/updates.txt", route);
    auto form = std::make_unique<TFormUpdate>(web.context(), nullptr);
    // Set before show(), because showing the window starts the request that the limit applies to.
    form->limits.totalTimeout = timeout;
    form->show();
    // EXPECT and not ASSERT, since this function returns a value. If the wait runs out, the
    // failure is noted and the form is still handed back.
    EXPECT_TRUE(processUntil([&] { return form->resultShown(); }));
    return form;
  }

  WebWorld web;
};

TEST_F(FormUpdateTest, ANewerVersionShowsTheResultPanelWithItsNotesAsPlainText) {
  auto form = check(answerRoute(kNewerList));
  EXPECT_EQ(form->windowTitle().toStdString(), "Обновление");
  EXPECT_EQ(form->outcome(), web::UpdateOutcome::NewerVersion);
  EXPECT_TRUE(form->PanelCheck->isHidden());
  EXPECT_FALSE(form->PanelClient->isHidden());
  EXPECT_EQ(text(form->LabelTitle), "Zentavo");
  EXPECT_EQ(text(form->LabelVersion), "1.3");
  EXPECT_EQ(text(form->LabelText), "Доступна новая версия для скачивания...");
  // The list has six notes after its version and date, and the window has five labels, so the last
  // line is dropped. The tags in the second note must appear as typed, which the plain text format
  // below ensures.
  const char* notes[] = {"• Новые переходы", "• <b>Быстрее</b>", "• n3", "• n4", "• n5"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(text(form->Labels[std::size_t(i)]), notes[i]);
    EXPECT_EQ(form->Labels[std::size_t(i)]->textFormat(), Qt::PlainText);
  }
  EXPECT_EQ(form->ButtonClose->text().toStdString(), "Напомнить позже");
  EXPECT_EQ(form->ButtonDownload->text().toStdString(), "Скачать обновление");
  EXPECT_EQ(storedCheck(), web.now) << "a successful download is recorded";

  form->ButtonDownload->click();
  // The address is caught in web.world.urls instead of being opened in a browser.
  ASSERT_EQ(web.world.urls.size(), 1u);
  EXPECT_EQ(web.world.urls[0], web.server.url("/download.php"));
  form->ButtonClose->click();
  EXPECT_FALSE(form->isVisible());
}

TEST_F(FormUpdateTest, EveryOtherAnswerKeepsTheCheckPanelWithItsText) {
  const struct {
    const char* what;
    zt::testing::HttpRoute route;
    const char* shown;
    bool recorded;
  } cases[] = {
      {"the same version with a blank", answerRoute(updateListBody("1.25 \r\nd\r\nn1\r\n")),
       "Вы используете самую последнюю версию.", true},
      {"an older version", answerRoute(updateListBody("1.2\r\nd\r\nn1\r\n")), "Вы используете самую последнюю версию.",
       true},
      {"a list of two lines", answerRoute(updateListBody("1.3\r\nd\r\n")), "Вы используете самую последнюю версию.",
       true},
      {"404", answerRoute("missing", 404), "Не удалось проверить обновления...", false},
      {"500", answerRoute("broken", 500), "Не удалось проверить обновления...", false},
      {"an HTML page", answerRoute("<html><body>Wi-Fi login</body></html>", 200, "text/html"),
       "Не удалось проверить обновления...", false},
      {"an answer slower than the time-out", delayedRoute(kNewerList, std::chrono::milliseconds(1500)),
       "Не удалось проверить обновления...", false},
  };
  // A list that could be read counts as a check and is recorded, even if it offers nothing newer.
  // An error status, an HTML page or a time-out isn't recorded. The list with version 1.3 but no
  // note is reported as up to date.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // Removes the date an earlier row may have stored, so that has_value() below speaks for this
      // row alone.
      platform::Settings s;
      if (s.openKey(std::string(kSettingsKey), true)) {
        s.deleteValue(web::kCheckUpdatesValue);
        (void)s.closeKey();
      }
    }
    const bool slow = c.route.delay.count() > 0;
    // The slow row answers after 1500 ms against a limit of 300 ms, so the time-out comes first.
    // The other rows get 5000 ms, far more than a local answer needs.
    auto form = check(c.route, slow ? std::chrono::milliseconds(300) : std::chrono::milliseconds(5000));
    EXPECT_FALSE(form->PanelCheck->isHidden());
    EXPECT_TRUE(form->PanelClient->isHidden());
    EXPECT_EQ(text(form->LabelCheck), c.shown);
    EXPECT_EQ(form->ButtonCancel->text().toStdString(), "Закрыть");
    EXPECT_EQ(storedCheck().has_value(), c.recorded);
  }
}

TEST_F(FormUpdateTest, ARefusedConnectionFailsTheCheck) {
  zt::testing::RefusingLoopbackPort refusing;
  // Only the site's host is redirected. The usual server still offers the newer list, and its
  // request count of 0 proves that the window never turned to it.
  web.context().webHosts.site = refusing.host();
  auto form = check(answerRoute(kNewerList));
  EXPECT_EQ(form->outcome(), web::UpdateOutcome::CheckFailed);
  EXPECT_EQ(text(form->LabelCheck), "Не удалось проверить обновления...");
  EXPECT_FALSE(storedCheck().has_value());
  EXPECT_EQ(web.server.requestCount(), 0u);
}

TEST_F(FormUpdateTest, AListOfFourLinesFillsTheFirstNoteOnly) {
  auto form = check(answerRoute(updateListBody("2.0\r\nd\r\nединственная\r\n")));
  ASSERT_EQ(form->outcome(), web::UpdateOutcome::NewerVersion);
  EXPECT_EQ(text(form->Labels[0]), "• единственная");
  // Labels without a note must be empty, not left with a bullet or a placeholder.
  for (std::size_t i = 1; i < form->Labels.size(); ++i) EXPECT_EQ(text(form->Labels[i]), "");
}

TEST_F(FormUpdateTest, AWindowClosedOrFreedDuringTheServersDelayShowsNothing) {
  web.server.setRoute("/updates.txt", delayedRoute(kNewerList, std::chrono::milliseconds(300)));
  {
    auto form = std::make_unique<TFormUpdate>(web.context(), nullptr);
    form->show();
    // Waits until the server has the request, so that Cancel falls between request and answer. The
    // server counts on across the three blocks, hence 1, 2 and 3.
    ASSERT_TRUE(processUntil([&] { return web.server.requestCount() == 1; }));
    form->ButtonCancel->click();
    EXPECT_TRUE(form->Cancelled());
    EXPECT_FALSE(form->isVisible());
    // Whatever comes back now is dropped.
    ASSERT_TRUE(processUntil([&] { return form->checkFinished(); }));
    // Runs events once more after the check has ended, so that a result still queued would show up
    // in the checks below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->resultShown());
    EXPECT_EQ(text(form->LabelCheck), "Проверка наличия обновлений...");
  }
  {
    auto form = std::make_unique<TFormUpdate>(web.context(), nullptr);
    form->show();
    ASSERT_TRUE(processUntil([&] { return web.server.requestCount() == 2; }));
    // Closes the window itself instead of pressing ButtonCancel; the late answer must be dropped
    // just the same.
    form->close();
    ASSERT_TRUE(processUntil([&] { return form->checkFinished(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->resultShown());
    EXPECT_TRUE(form->PanelClient->isHidden());
  }
  EXPECT_FALSE(storedCheck().has_value());
  {
    auto form = std::make_unique<TFormUpdate>(web.context(), nullptr);
    form->show();
    ASSERT_TRUE(processUntil([&] { return web.server.requestCount() == 3; }));
    form.reset();  // freed with the answer still held back
    // Gives a late callback the chance to reach the freed window, which would surface here.
    QCoreApplication::processEvents();
  }
  EXPECT_FALSE(storedCheck().has_value());
}

TEST_F(FormUpdateTest, TheAutomaticCheckRunsFiveWholeDaysFromTheLastEitherWay) {
  web.server.setRoute("/updates.txt", answerRoute(updateListBody("1.25\r\nd\r\nn\r\n")));
  QWidget owner;
  // The dates lie around 30 June 2025: 26 June and 4 July are four days away from it, 25 June and
  // 5 July five. A date in the future counts by its distance too, so a clock that was once set
  // ahead can't hold up the check for long.
  storeCheck({2025, 6, 26, 14, 5, 0});
  EXPECT_EQ(CheckUpdatesOnStart(web.context(), &owner), nullptr) << "4 days";
  storeCheck({2025, 7, 4, 14, 5, 0});
  EXPECT_EQ(CheckUpdatesOnStart(web.context(), &owner), nullptr) << "4 days ahead";
  EXPECT_EQ(web.server.requestCount(), 0u);

  storeCheck({2025, 6, 25, 14, 5, 0});
  TFormUpdate* form = CheckUpdatesOnStart(web.context(), &owner);
  ASSERT_NE(form, nullptr) << "5 days";
  EXPECT_EQ(FormUpdate.data(), form);
  // The owner is the form's parent, so Qt deletes the form with it and the test must not.
  EXPECT_EQ(form->parent(), &owner);
  ASSERT_TRUE(processUntil([&] { return form->resultShown(); }));
  EXPECT_FALSE(form->isVisible()) << "no newer version: the window stays hidden";
  EXPECT_EQ(storedCheck(), web.now);

  // The check that just ran stored web.now, which is zero days away, so the date has to be set
  // again to make another check due.
  storeCheck({2025, 7, 5, 14, 5, 0});
  form = CheckUpdatesOnStart(web.context(), &owner);
  EXPECT_NE(form, nullptr) << "5 days ahead";
  ASSERT_TRUE(processUntil([&] { return form->resultShown(); }));
}

TEST_F(FormUpdateTest, TheAutomaticCheckShowsTheWindowModallyForANewerVersion) {
  web.server.setRoute("/updates.txt", answerRoute(kNewerList));
  QWidget owner;
  ModalScript script;
  std::string version;
  // Registered before the check starts, because the window is modal once it appears and stays
  // until this step clicks ButtonClose.
  script.then("FormUpdate", [&](QWidget& window) {
    auto& form = dynamic_cast<TFormUpdate&>(window);
    version = text(form.LabelVersion);
    form.ButtonClose->click();
  });
  TFormUpdate* form = CheckUpdatesOnStart(web.context(), &owner);
  ASSERT_NE(form, nullptr) << "never checked: due";
  // Waits for the window to be gone as well as for the step to be done, so that the modal call has
  // let go before owner is destroyed.
  ASSERT_TRUE(processUntil([&] { return script.done() && !form->isVisible(); }));
  EXPECT_EQ(version, "1.3");
}

}  // namespace
}  // namespace zt::app::testing
