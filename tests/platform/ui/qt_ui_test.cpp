#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <thread>

#include "platform/ui/qt/dark_style.h"
#include "platform/ui/qt/qt_message_boxes.h"
#include "platform/ui/qt/qt_timers.h"
#include "support/offscreen_application.h"

namespace zt::ui {
namespace {

// Runs the event loop's pending work a bounded number of times.
void processPending(int rounds = 20) {
  for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

TEST(QtTimer, FiresOnTheEventLoopUntilStopped) {
  zt::testing::offscreenApplication();
  QtTimerFactory factory;
  std::unique_ptr<Timer> timer = factory.createTimer();
  timer->setInterval(-3);
  EXPECT_EQ(timer->interval(), 0);
  int timeouts = 0;
  timer->setOnTimeout([&] {
    if (++timeouts == 3) timer->stop();
  });
  timer->start();
  EXPECT_TRUE(timer->isActive());
  processPending();
  EXPECT_EQ(timeouts, 3);
  EXPECT_FALSE(timer->isActive());

  // Single shot; a timer stopped before the loop runs stays silent.
  timer->setSingleShot(true);
  EXPECT_TRUE(timer->isSingleShot());
  timer->start();
  processPending();
  EXPECT_EQ(timeouts, 4);
  timer->start();
  timer->stop();
  processPending();
  EXPECT_EQ(timeouts, 4);
}

TEST(QtTimer, StartedOnAnotherThreadItRunsOnItsOwnLoop) {
  zt::testing::offscreenApplication();
  QtTimerFactory factory;
  std::unique_ptr<Timer> timer = factory.createTimer();
  timer->setInterval(0);
  int timeouts = 0;
  timer->setOnTimeout([&] {
    ++timeouts;
    timer->stop();
  });
  std::thread other([&] { timer->start(); });
  other.join();
  processPending();
  EXPECT_EQ(timeouts, 1);

  // A timer gone before the loop runs takes its pending start along.
  std::unique_ptr<Timer> gone = factory.createTimer();
  gone->setOnTimeout([&] { ++timeouts; });
  std::thread starter([&] { gone->start(); });
  starter.join();
  gone.reset();
  processPending();
  EXPECT_EQ(timeouts, 1);
}

TEST(QtTimer, AHandlerMayDestroyItsTimer) {
  zt::testing::offscreenApplication();
  QtTimerFactory factory;
  std::unique_ptr<Timer> timer = factory.createTimer();
  int timeouts = 0;
  timer->setInterval(0);
  timer->setOnTimeout([&] {
    ++timeouts;
    timer.reset();
  });
  timer->start();
  processPending();
  EXPECT_EQ(timeouts, 1);
  EXPECT_EQ(timer, nullptr);
}

// Shows a box through the Qt service and lets `act` look at it and answer
// once it is open.
MessageButton showAndAct(const MessageBoxSpec& spec, const std::function<void(QMessageBox&)>& act) {
  bool acted = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      ADD_FAILURE() << "no message box open";
      return;
    }
    acted = true;
    act(*box);
  });
  QtMessageBoxes boxes;
  const MessageButton answer = boxes.show(spec);
  EXPECT_TRUE(acted);
  return answer;
}

QAbstractButton* buttonWithText(QMessageBox& box, const QString& text) {
  for (QAbstractButton* b : box.buttons()) {
    if (b->text() == text) return b;
  }
  return nullptr;
}

TEST(QtMessageBoxes, ShowTextIconAndRussianButtonsAndAnswerThePressedOne) {
  zt::testing::offscreenApplication();
  MessageBoxSpec spec{"Zentavo", "Сохранить изменения в проекте?", MessageIcon::Question,
                      {MessageButton::Yes, MessageButton::No, MessageButton::Cancel}, MessageButton::No, false};
  const MessageButton answer = showAndAct(spec, [](QMessageBox& box) {
    EXPECT_EQ(box.text(), QStringLiteral("Сохранить изменения в проекте?"));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Zentavo"));
    EXPECT_EQ(box.icon(), QMessageBox::Question);
    EXPECT_EQ(box.buttons().size(), 3);
    ASSERT_NE(box.defaultButton(), nullptr);
    EXPECT_EQ(box.defaultButton()->text(), QStringLiteral("Нет"));
    ASSERT_NE(buttonWithText(box, QStringLiteral("Да")), nullptr);
    QAbstractButton* no = buttonWithText(box, QStringLiteral("Нет"));
    ASSERT_NE(no, nullptr);
    no->click();
  });
  EXPECT_EQ(answer, MessageButton::No);
}

TEST(QtMessageBoxes, EscapeAnswersCancelOrTheOnlyButton) {
  zt::testing::offscreenApplication();
  struct Case {
    std::vector<MessageButton> buttons;
    MessageButton expected;
  };
  const Case cases[] = {
      {{MessageButton::Ok, MessageButton::Cancel}, MessageButton::Cancel},
      {{MessageButton::Ok}, MessageButton::Ok},
      {{MessageButton::Retry, MessageButton::Cancel}, MessageButton::Cancel},
  };
  for (const Case& c : cases) {
    MessageBoxSpec spec{"", "Ошибка записи файла", MessageIcon::Error, c.buttons, c.buttons.front(), false};
    const MessageButton answer = showAndAct(spec, [](QMessageBox& box) {
      EXPECT_EQ(box.icon(), QMessageBox::Critical);
      QTest::keyClick(&box, Qt::Key_Escape);
    });
    EXPECT_EQ(answer, c.expected);
  }
}

QRgb centre(QWidget& w) {
  const QImage image = w.grab().toImage();
  return image.pixel(image.width() / 2, 2);
}

bool near(QRgb a, QRgb b, int tolerance = 6) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

TEST(DarkStyle, WindowsButtonsAndEditsAreDrawnDark) {
  QApplication& app = zt::testing::offscreenApplication();
  const QString previousSheet = app.styleSheet();
  const QPalette previousPalette = app.palette();
  applyDarkStyle(app);
  EXPECT_EQ(app.palette().color(QPalette::Window), QColor(dark::kWindow));
  EXPECT_EQ(app.palette().color(QPalette::Disabled, QPalette::Text), QColor(dark::kDisabledText));
  EXPECT_FALSE(darkStyleSheet().contains(QLatin1Char('@')));

  QWidget window;
  window.resize(120, 40);
  QPushButton button(QStringLiteral("Да"));
  button.resize(120, 40);
  QLineEdit edit;
  edit.resize(120, 30);
  const QRgb w = centre(window), b = centre(button), e = centre(edit);
  EXPECT_TRUE(near(w, dark::kWindow)) << std::hex << w;
  EXPECT_TRUE(near(b, dark::kButton)) << std::hex << b;
  EXPECT_TRUE(near(e, dark::kBase)) << std::hex << e;
  EXPECT_LT(qGray(w), 64);

  app.setStyleSheet(previousSheet);
  app.setPalette(previousPalette);
}

// The lightest grey of the picture inside the rectangle.
int lightest(const QImage& image, const QRect& rect) {
  int best = 0;
  for (int y = std::max(0, rect.top()); y <= std::min(image.height() - 1, rect.bottom()); ++y)
    for (int x = std::max(0, rect.left()); x <= std::min(image.width() - 1, rect.right()); ++x)
      best = std::max(best, qGray(image.pixel(x, y)));
  return best;
}

TEST(DarkStyle, UntickedBoxesShowTheirBoxAndButtonsThatAreOnStandOut) {
  QApplication& app = zt::testing::offscreenApplication();
  const QString previousSheet = app.styleSheet();
  const QPalette previousPalette = app.palette();
  applyDarkStyle(app);

  QWidget window;
  window.resize(200, 40);
  QCheckBox box(&window);
  QRadioButton radio(&window);
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{&box, &radio}) {
    b->setGeometry(0, 0, 30, 30);
    const QImage picture = b->grab().toImage();
    // The box's frame reads clearly against the window's dark ground.
    EXPECT_GT(lightest(picture, picture.rect()), qGray(dark::kWindow) + 80) << b->metaObject()->className();
  }

  QPushButton toggle(QString::fromUtf8("Ж"));
  toggle.setCheckable(true);
  toggle.resize(40, 30);
  const QRgb off = centre(toggle);
  toggle.setChecked(true);
  const QRgb on = centre(toggle);
  EXPECT_TRUE(near(on, dark::kHighlight, 12)) << std::hex << on;
  EXPECT_FALSE(near(on, off, 40)) << "a button that is on looks unlike one that is off";

  app.setStyleSheet(previousSheet);
  app.setPalette(previousPalette);
}

}  // namespace
}  // namespace zt::ui
