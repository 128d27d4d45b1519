#pragma once
// The error report: shown for every exception that reaches the event loop,
// with a report the user can copy (nothing is sent) and a button that opens
// the support page. While one report is open, further exceptions only go to
// the log, so a fault that repeats on every tick does not stack windows.

#include <QDialog>

#include <exception>
#include <functional>
#include <string>

class QPlainTextEdit;
class QPushButton;

namespace zt::app {

class AppContext;
class IRenderThread;


class TFormException : public QDialog {
 public:
  TFormException(AppContext* context, QWidget* parent = nullptr);

  // Fills the memo from the exception (null: one that is no std::exception),
  // the preview's render thread (null: none) and whether it plays.
  void LoadFromException(const std::exception* E, const IRenderThread* RenderThread, bool IsPlaying);
  void ButtonSupportClick();

  QPlainTextEdit* Memo = nullptr;
  QPushButton* ButtonCancel = nullptr;
  QPushButton* ButtonSupport = nullptr;

 private:
  AppContext* context_;
};

// Logs the exception and shows its report modally, owned by the main window
// of the context when there is one, with its preview's thread and state.
// Without an application object, or on a thread other than the UI thread,
// it only logs.
void ShowExceptionReport(const std::exception* exception);

// The context whose main window the reports use (the main window sets it
// while it lives; null: none).
void SetExceptionReportContext(AppContext* context);

}  // namespace zt::app
