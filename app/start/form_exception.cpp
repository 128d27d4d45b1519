/*
 * Logs an exception and, on the UI thread, shows a modal report about it. ShowExceptionReport is
 * the entry: it takes the context stored by SetExceptionReportContext, finds the main window's
 * preview thread and playing state, and lets TFormException fill its memo before the dialog opens.
 * LoadFromException wraps the facts in small functions, which ExceptionReportLines calls in its
 * own order.
 */
#include "app/start/form_exception.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <atomic>
#include <stdexcept>

#include "app/main/app_context.h"
#include "app/main/form_progress.h"
#include "app/main/main_form.h"
#include "app/main/ui_texts.h"
#include "app/preview/actions_opengl.h"
#include "app/preview/preview_render_thread.h"
#include "app/start/exception_report.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/app_log.h"
#include "foundation/identity.h"

namespace zt::app {
namespace {

// A borrowed pointer that nothing here deletes, so it has to be set back to null before the
// context dies.
std::atomic<AppContext*> reportContext{nullptr};
// A plain bool is enough, because it is touched only after ShowExceptionReport has made sure that
// it runs on the UI thread.
bool reportOpen = false;

// The show of the main window's preview comes first; without one the engine's global show is
// counted, and without either the result is 0.
int showSlideCount(AppContext* context) {
  if (context != nullptr && context->mainForm != nullptr && context->mainForm->ActionsOpenGL) {
    if (const engine::TSlideContainer* show = context->mainForm->ActionsOpenGL->Show()) return show->Count();
  }
  const engine::TSlideContainer* show = engine::SlideShow.load();
  return show != nullptr ? show->Count() : 0;
}

}  // namespace

TFormException::TFormException(AppContext* context, QWidget* parent) : QDialog(parent), context_(context) {
  setObjectName("FormException");
  setWindowTitle(QString::fromUtf8(std::string(kProductTitle).c_str()));
  resize(560, 420);
  auto* layout = new QVBoxLayout(this);
  auto* text1 = new QLabel(QString::fromUtf8(texts::kExceptionText1), this);
  text1->setObjectName("LabelText1");
  text1->setWordWrap(true);
  layout->addWidget(text1);
  auto* text2 = new QLabel(QString::fromUtf8(texts::kExceptionText2), this);
  text2->setObjectName("LabelText2");
  layout->addWidget(text2);
  Memo = new QPlainTextEdit(this);
  Memo->setObjectName("Memo");
  Memo->setReadOnly(true);
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  layout->addWidget(Memo, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  ButtonSupport = new QPushButton(QString::fromUtf8(texts::kExceptionSupport), this);
  ButtonSupport->setObjectName("ButtonSupport");
  ButtonSupport->setDefault(true);
  ButtonCancel = new QPushButton(QString::fromUtf8(texts::kCancel), this);
  ButtonCancel->setObjectName("ButtonCancel");
  buttons->addWidget(ButtonSupport);
  buttons->addWidget(ButtonCancel);
  layout->addLayout(buttons);
  connect(ButtonSupport, &QPushButton::clicked, this, [this] { ButtonSupportClick(); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TFormException::LoadFromException(const std::exception* E, const IRenderThread* RenderThread, bool IsPlaying) {
  Memo->clear();
  ExceptionFacts facts;
  // A null E stands for something thrown that is no std::exception, so there is neither a type nor
  // a what() to read, and fixed texts take their place.
  facts.className = E != nullptr ? ExceptionClassName(*E) : std::string("(unknown)");
  facts.message = E != nullptr ? std::string(E->what()) : std::string("unknown exception");
  facts.playing = IsPlaying;
  AppContext* context = context_;
  facts.slidesCount = [context] { return showSlideCount(context); };
  facts.activeForm = []() -> std::optional<std::string> {
    QWidget* active = QApplication::activeWindow();
    // This runs before the report's exec, so the active window is still the one the user was
    // working in, not the report.
    if (active == nullptr) return std::nullopt;
    // typeid on the dereferenced pointer gives the class of the actual object, not QWidget.
    return DemangledTypeName(typeid(*active));
  };
  facts.activeControl = []() -> std::optional<std::pair<std::string, std::string>> {
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr) return std::nullopt;
    return std::make_pair(focused->objectName().toStdString(), DemangledTypeName(typeid(*focused)));
  };
  // Left unset without a thread, which makes the report drop the GPU line. The pointer is used
  // only during this call.
  if (RenderThread != nullptr) facts.gpuParameters = [RenderThread] { return RenderThread->GpuParameters(); };
  QStringList lines;
  for (const std::string& line : ExceptionReportLines(facts)) lines << QString::fromStdString(line);
  Memo->setPlainText(lines.join('\n'));
}

void TFormException::ButtonSupportClick() {
  if (context_ != nullptr && context_->openUrl) context_->openUrl(context_->productSite + kSupportPagePath);
}

void SetExceptionReportContext(AppContext* context) { reportContext.store(context); }

void ShowExceptionReport(const std::exception* exception) {
  const std::runtime_error unknown("unknown exception");
  // Logging comes before the early returns below, so an exception that gets no window still leaves
  // a trace.
  AppLog().LogE(exception != nullptr ? *exception : unknown);
  // Windows belong to the UI thread: a worker's exception is only logged.
  const QCoreApplication* application = qobject_cast<QApplication*>(QCoreApplication::instance());
  // The cast above also yields null for a plain QCoreApplication, which cannot show widgets.
  if (application == nullptr || QThread::currentThread() != application->thread()) return;
  // The exec below runs an event loop of its own, so a timer or event can fail again and come back
  // here while the report is open.
  if (reportOpen) return;
  reportOpen = true;
  // Clears the flag even if building or running the dialog throws. Being declared before the
  // dialog, it is destroyed after it.
  struct Closed {
    ~Closed() { reportOpen = false; }
  } closed;
  AppContext* context = reportContext.load();
  MainForm* form = context != nullptr ? context->mainForm : nullptr;
  const IRenderThread* thread = nullptr;
  bool playing = false;
  if (form != nullptr && form->ActionsOpenGL) {
    thread = form->ActionsOpenGL->RenderThread.get();
    playing = form->ActionsOpenGL->IsPlaying();
  }
  TFormException report(context, form);
  report.LoadFromException(exception, thread, playing);
  report.exec();
}

}  // namespace zt::app
