/*
 * Joins a line edit and two arrow buttons to a core object that holds the value rules. Text runs
 * both ways: changes in the edit go to the core, and the core's own changes come back through its
 * callback. Clicks, wheel notches and loss of focus are passed to the core as steps or as a final
 * check. Key presses are filtered before the edit sees them, with the derived class deciding on
 * each typed character.
 */
#include "controls/widgets/spin_edit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace zt::controls {

namespace {

// Qt reports the wheel in eighths of a degree; a usual notch is 15 degrees, so 120.
constexpr int kWheelNotch = 120;

// Without focus of its own, a button leaves the edit focused when clicked, so stepping does not
// run the focus exit. Auto repeat sends further clicks while the button is held, and the ignored
// height lets two buttons share the edit's height.
QToolButton* spinButton(Qt::ArrowType arrow, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  button->setAutoRepeat(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setFixedWidth(16);
  button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
  return button;
}

}  // namespace

// Any mark other than a comma becomes a point, since the result is a single char.
char userDecimalMark() {
  const QString mark = QLocale().decimalPoint();
  return mark == QStringLiteral(",") ? ',' : '.';
}

SpinEditShell::SpinEditShell(SpinEditCoreBase& core, QWidget* parent) : QWidget(parent), base_(core) {
  edit_ = new QLineEdit(this);
  up_ = spinButton(Qt::UpArrow, this);
  down_ = spinButton(Qt::DownArrow, this);
  auto* buttons = new QVBoxLayout;
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(0);
  buttons->addWidget(up_);
  buttons->addWidget(down_);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(edit_, 1);
  layout->addLayout(buttons);
  setFocusProxy(edit_);
  edit_->installEventFilter(this);

  base_.beep = [] { QApplication::beep(); };
  base_.OnTextChanged = [this](const std::string& text) {
    const QString shown = QString::fromStdString(text);
    // setText fires textChanged, which calls the core again; the comparison ends that loop and
    // keeps the caret in place when the text already matches.
    if (edit_->text() != shown) edit_->setText(shown);
  };
  connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) { base_.setText(text.toStdString()); });
  connect(up_, &QToolButton::clicked, this, [this] { base_.UpClick(); });
  connect(down_, &QToolButton::clicked, this, [this] { base_.DownClick(); });
}

void SpinEditShell::setReadOnly(bool value) {
  base_.ReadOnly = value;
  updateEditable();
}

// The key filter reads EditorEnabled at each press, while the line edit's read-only state follows
// ReadOnly alone.
void SpinEditShell::setEditorEnabled(bool value) {
  base_.EditorEnabled = value;
  updateEditable();
}

void SpinEditShell::updateEditable() { edit_->setReadOnly(base_.ReadOnly); }

void SpinEditShell::wheelEvent(QWheelEvent* event) {
  wheelRest_ += event->angleDelta().y();
  const int notches = wheelRest_ / kWheelNotch;
  // The rest keeps its sign and carries over: three deltas of 50 give 0, 0 and 1 notch with 30
  // left, and -150 gives -1 with -30 left.
  wheelRest_ -= notches * kWheelNotch;
  base_.MouseWheel(notches);
  event->accept();
}

bool SpinEditShell::eventFilter(QObject* watched, QEvent* event) {
  if (watched != edit_) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::FocusOut) {
    base_.FocusExit();
  } else if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Zero means that the key types no character, so it skips acceptKey; Return, Enter and Ctrl or
    // Meta combinations end up here.
    char32_t typed = 0;
    if (key->key() == Qt::Key_Backspace) {
      typed = U'\b';
    } else if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter && !key->text().isEmpty() &&
               !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
      const QList<uint> points = key->text().toUcs4();
      if (!points.isEmpty() && points.front() >= 0x20 && points.front() != 0x7F) typed = points.front();
    }
    // An edit whose editor is off takes no typing at all.
    if (!base_.EditorEnabled && (typed != 0 || key->key() == Qt::Key_Delete)) return true;
    if (typed != 0) {
      // The caret is counted in UTF-8 bytes, matching the std::string text the core receives:
      // after "1€" it is 4, not 2.
      const std::size_t caret = edit_->text().left(edit_->cursorPosition()).toUtf8().size();
      if (!acceptKey(typed, caret)) return true;  // turned into no key
    }
  }
  return QWidget::eventFilter(watched, event);
}

TsQmSpinEdit::TsQmSpinEdit(QWidget* parent) : SpinEditShell(core_, parent) {}

// The holder base comes before the shell, so core_ is already built when the shell's constructor
// stores a reference to it and sets its callbacks.
TsQmDecimalSpinEdit::TsQmDecimalSpinEdit(QWidget* parent, char decimalMark)
    : SpinCoreHolder<TsQmDecimalSpinEditCore>{TsQmDecimalSpinEditCore(decimalMark ? decimalMark : userDecimalMark())},
      SpinEditShell(core_, parent) {}

}  // namespace zt::controls
