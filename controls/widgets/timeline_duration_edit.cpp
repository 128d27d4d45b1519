/*
 * Turns keyboard input in a line edit into calls on the timeline core, which holds the editor's
 * text, limits and decimal mark. Typed characters pass the core's filter first, and each resulting
 * text is reported back, so the core's copy follows the widget.
 */
#include "controls/widgets/timeline_duration_edit.h"

#include <QKeyEvent>

#include <algorithm>
#include <cmath>

#include "controls/widgets/timeline_core.h"

namespace zt::controls {

namespace {
constexpr float kEditorIncrement = 0.5f;
}  // namespace

TTimeLineDurationEdit::TTimeLineDurationEdit(TTimeLineCore& core, QWidget* parent) : QLineEdit(parent), core_(core) {
  setMaxLength(kEditorMaxLength);
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  hide();
  // textEdited is not emitted by setText, which is why step reports its new text itself.
  connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { core_.EditorTextChanged(text.toStdString()); });
}

void TTimeLineDurationEdit::step(float by) {
  const TDurationEditorState& state = core_.editor();
  // Unreadable text counts as the minimum, so a step from an empty box starts there.
  const float value = readEditorNumber(text().toStdString(), core_.decimalSeparator).value_or(state.MinValue);
  const float next = std::clamp(value + by, state.MinValue, state.MaxValue);
  // Rounded to whole milliseconds: "1.3" stepped up gives 1.8 and so 1800, limits permitting.
  const std::int64_t ms = static_cast<std::int64_t>(std::nearbyint(next * 1000.0f));
  setText(QString::fromStdString(editorDurationText(ms, core_.decimalSeparator)));
  core_.EditorTextChanged(text().toStdString());
}

void TTimeLineDurationEdit::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      core_.EditorKeyDown(ekEnter);
      return;
    case Qt::Key_Escape:
      core_.EditorKeyDown(ekEscape);
      return;
    case Qt::Key_Up:
      step(kEditorIncrement);
      return;
    case Qt::Key_Down:
      step(-kEditorIncrement);
      return;
    default:
      break;
  }
  const QString typed = event->text();
  if (typed.size() == 1 && typed[0].isPrint()) {
    // Characters outside ASCII become 0 and are dropped without asking the core.
    const char taken = typed[0].unicode() < 128 ? core_.EditorKeyPress(static_cast<char>(typed[0].unicode())) : 0;
    if (taken == 0) return;  // discarded
    // The core may answer with a different character, which is inserted in place of the typed one.
    if (taken != typed[0].unicode()) {
      insert(QString(QChar(taken)));
      core_.EditorTextChanged(text().toStdString());
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

void TTimeLineDurationEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  core_.EditorExit();
}

}  // namespace zt::controls
