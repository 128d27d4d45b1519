/*
 * Hands an address to the desktop's opener and reports a failure through a callback, either at
 * once or after the opener has ended. ShowNoBrowserNotice builds the window that offers the
 * address for copying. OpenUrlInBrowser does not call it: the caller joins the two by passing a
 * suitable callback.
 */
#include "app/main/url_opener.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <sys/wait.h>

#include "app/main/ui_texts.h"
#include "foundation/app_log.h"
#include "platform/shell/launch.h"

namespace zt::app {

namespace {

QString utf8(const char* text) { return QString::fromUtf8(text); }

}  // namespace

QWidget* ShowNoBrowserNotice(const std::string& url, QWidget* owner) {
  if (owner == nullptr) owner = QApplication::activeWindow();
  auto* notice = new QDialog(owner);
  notice->setObjectName("FormNoBrowser");
  // The dialog deletes itself on closing, so the returned pointer is dead from then on; a caller
  // that keeps it needs a QPointer.
  notice->setAttribute(Qt::WA_DeleteOnClose);
  notice->setWindowTitle(owner != nullptr && !owner->windowTitle().isEmpty() ? owner->windowTitle()
                                                                             : utf8(texts::kCaption));
  auto* column = new QVBoxLayout(notice);
  auto* text = new QLabel(utf8(texts::kNoBrowserText), notice);
  text->setObjectName("LabelNoBrowser");
  text->setWordWrap(true);
  column->addWidget(text);
  auto* address = new QLineEdit(QString::fromStdString(url), notice);
  address->setObjectName("EditAddress");
  address->setReadOnly(true);
  // Wide enough to show the whole address without scrolling: a text of 300 pixels gives a field of
  // at least 324.
  address->setMinimumWidth(address->fontMetrics().horizontalAdvance(address->text()) + 24);
  column->addWidget(address);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* copy = new QPushButton(utf8(texts::kNoBrowserCopy), notice);
  copy->setObjectName("ButtonCopyAddress");
  auto* close = new QPushButton(utf8(texts::kClose), notice);
  close->setObjectName("ButtonClose");
  close->setDefault(true);
  buttons->addWidget(copy);
  buttons->addWidget(close);
  column->addLayout(buttons);
  QObject::connect(copy, &QPushButton::clicked, notice, [address] {
    QApplication::clipboard()->setText(address->text());
    address->selectAll();
  });
  QObject::connect(close, &QPushButton::clicked, notice, &QDialog::accept);
  address->selectAll();
  address->setFocus();
  notice->show();
  notice->raise();
  notice->activateWindow();
  return notice;
}

bool OpenUrlInBrowser(const std::string& url, std::function<void(const std::string& url)> failed) {
  // Told on the reaping thread; the notice comes on the UI thread, unless the
  // program is ending by then.
  QPointer<QCoreApplication> application = QCoreApplication::instance();
  // url and failed are captured by value, because the callback can run long after this function
  // has returned.
  const platform::LaunchResult started = platform::openWithDesktop(url, [url, failed, application](int status) {
    // The status is in the form of wait(), not a plain exit code, so it needs the macros; an
    // opener killed by a signal counts as a failure too.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    AppLog().LogW("xdg-open could not open " + url);
    if (!failed || application.isNull()) return;
    QMetaObject::invokeMethod(application.data(), [url, failed] { failed(url); }, Qt::QueuedConnection);
  });
  // True means only that the opener started; failed may still be called later.
  if (started.status.ok()) return true;
  AppLog().LogW("xdg-open could not start: " + started.status.message);
  // Called directly, so it has already run when false is returned.
  if (failed) failed(url);
  return false;
}

}  // namespace zt::app
