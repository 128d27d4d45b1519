// The progress window on Qt's offscreen platform: its look, the task run
// once one delay after the first show, and how Cancel, Escape and closing
// meet the task's own result.

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/main/form_progress.h"
#include "foundation/message_box.h"
#include "foundation/scripted_message_service.h"
#include "support/offscreen_application.h"

namespace zt::app {
namespace {

// Drives a modal window whose ShowModal blocks, so each test acts as the user from inside a
// callback: the OnProgressEvent task, or a zero timer queued on the form. The callbacks note what
// they saw in locals captured by reference, and the test checks these once ShowModal has returned
// its result. The fixture fetches the application first, because Qt can't build a widget without
// one.
class FormProgressTest : public ::testing::Test {
 protected:
  void SetUp() override { zt::testing::offscreenApplication(); }
};

TEST_F(FormProgressTest, LookOfTheWindow) {
  TFormProgress form;
  EXPECT_EQ(form.windowTitle().toStdString(), "Загрузка...");
  EXPECT_EQ(form.size(), QSize(400, 118));
  EXPECT_EQ(form.GroupBox->title().toStdString(), "Пожалуйста подождите...");
  EXPECT_EQ(form.ButtonCancel->text().toStdString(), "Отмена");
  EXPECT_TRUE(form.ButtonCancel->isDefault());
  EXPECT_EQ(form.ProgressBar->maximum(), 100);
  EXPECT_EQ(form.Data, nullptr);
  EXPECT_EQ(form.DataInt, -1);
  EXPECT_EQ(form.TimerEvent.interval(), 100);
  EXPECT_FALSE(form.TimerEvent.isActive());
}

TEST_F(FormProgressTest, TheTaskRunsOnceAfterTheDelayEvenWhenItShowsAMessageBox) {
  ScriptedMessageService boxes({IDOK});
  TFormProgress form;
  int runs = 0;
  bool visibleWhenRun = false;
  // Filled in by the zero timer below, to prove that showing the window arms TimerEvent rather
  // than running the task at once.
  bool timerArmedOnShow = false;
  form.OnProgressEvent = [&](TFormProgress& sender) {
    ++runs;
    visibleWhenRun = sender.isVisible();
    ShowMessageBox("Внимание", MB_OK);
    // The box took the window's activation away and gave it back.
    sender.hide();
    // This second show must not start the task again: runs still has to be 1 when ShowModal
    // returns.
    sender.show();
    QApplication::processEvents();
    sender.ProgressBar->setValue(100);
    sender.SetModalResult(mrOk);
  };
  // Queued before ShowModal starts its event loop, so it fires as soon as the loop turns, well
  // ahead of the 100 ms interval. At that point the timer must be active and runs still 0.
  QTimer::singleShot(0, &form, [&] { timerArmedOnShow = form.TimerEvent.isActive() && runs == 0; });
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_TRUE(timerArmedOnShow) << "the task ran before its delay";
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(visibleWhenRun);
  EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(FormProgressTest, CancelDuringTheTaskSetsStopButTheTasksResultDecides) {
  for (const int taskResult : {mrOk, mrCancel, mrNone}) {
    SCOPED_TRACE(taskResult);
    TFormProgress form;
    bool sawStop = false;
    form.OnProgressEvent = [&](TFormProgress& sender) {
      sender.ButtonCancel->click();
      EXPECT_TRUE(sender.isVisible()) << "the window closed under the running task";
      QApplication::processEvents();
      sawStop = sender.Stop;
      // With mrNone the task returns without a result, and the earlier Cancel click then makes
      // ShowModal return mrCancel. With mrOk the task's own result wins over the click.
      if (taskResult != mrNone) sender.SetModalResult(taskResult);
    };
    const int result = form.ShowModal();
    EXPECT_TRUE(sawStop);
    EXPECT_FALSE(form.ButtonCancel->isEnabled());
    EXPECT_EQ(result, taskResult == mrNone ? mrCancel : taskResult);
  }
}

TEST_F(FormProgressTest, ATaskWithoutAResultKeepsTheWindowUntilCancel) {
  TFormProgress form;
  int runs = 0;
  bool openAfterTask = false;
  form.OnProgressEvent = [&](TFormProgress&) {
    ++runs;
    // Queued instead of clicked directly, so that Cancel arrives after the task has returned. A
    // direct click would test a cancel during the task.
    QTimer::singleShot(0, &form, [&] {
      openAfterTask = form.isVisible();
      form.ButtonCancel->click();
    });
  };
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_TRUE(openAfterTask);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(form.Stop);
}

TEST_F(FormProgressTest, WithCancelDisabledEnterAndEscapeDoNothing) {
  TFormProgress form;
  form.ButtonCancel->setEnabled(false);
  bool stayed = false;
  form.OnProgressEvent = [&](TFormProgress& sender) {
    QTest::keyClick(&sender, Qt::Key_Escape);
    QTest::keyClick(&sender, Qt::Key_Return);
    QApplication::processEvents();
    stayed = sender.isVisible() && !sender.Stop && sender.ModalResult() == mrNone;
    sender.SetModalResult(mrOk);
  };
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_TRUE(stayed);
}

TEST_F(FormProgressTest, ClosingTheWindowSetsStop) {
  TFormProgress form;
  bool sawStop = false;
  form.OnProgressEvent = [&](TFormProgress& sender) {
    sender.close();
    // While the task runs, close() only raises Stop and the window stays visible. The task sets no
    // result, so ShowModal ends with mrCancel.
    sawStop = sender.Stop && sender.isVisible();
  };
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_TRUE(sawStop);
}

}  // namespace
}  // namespace zt::app
