#pragma once
// The spin edits: a line edit with up and down buttons over the rules of
// spin_edit_core.h. The core follows every change of the edit's text, typed
// or written by its owner. The wheel steps by whole notches (touchpad
// fractions are gathered first); leaving the edit shows a value outside the
// limits limited. The decimal edit filters typed keys and writes the user's
// decimal mark; the integer edit takes the keys its owner's filter lets
// through (all without one).

#include <QWidget>

#include <functional>

#include "controls/widgets/spin_edit_core.h"

class QLineEdit;
class QToolButton;

namespace zt::controls {

template <typename Core>
struct SpinCoreHolder {
  Core core_;
};

class SpinEditShell : public QWidget {
 public:
  SpinEditShell(SpinEditCoreBase& core, QWidget* parent);

  QLineEdit* lineEdit() const { return edit_; }
  QToolButton* upButton() const { return up_; }
  QToolButton* downButton() const { return down_; }

  void setReadOnly(bool value);
  void setEditorEnabled(bool value);

 protected:
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Whether a typed character goes into the text.
  virtual bool acceptKey(char32_t, std::size_t) { return true; }

 private:
  void updateEditable();

  SpinEditCoreBase& base_;
  QLineEdit* edit_ = nullptr;
  QToolButton* up_ = nullptr;
  QToolButton* down_ = nullptr;
  int wheelRest_ = 0;
};

class TsQmSpinEdit : private SpinCoreHolder<TsQmSpinEditCore>, public SpinEditShell {
 public:
  explicit TsQmSpinEdit(QWidget* parent = nullptr);
  TsQmSpinEditCore& core() { return core_; }

  // Whether a typed printable character (or Backspace '\b') goes into the
  // text; control keys such as Ctrl+C always pass.
  std::function<bool(char32_t key)> OnKeyPress;

 protected:
  bool acceptKey(char32_t key, std::size_t) override { return !OnKeyPress || OnKeyPress(key); }
};

class TsQmDecimalSpinEdit : private SpinCoreHolder<TsQmDecimalSpinEditCore>, public SpinEditShell {
 public:
  // The decimal mark is the user's (the locale's) unless given.
  explicit TsQmDecimalSpinEdit(QWidget* parent = nullptr, char decimalMark = 0);
  TsQmDecimalSpinEditCore& core() { return core_; }

 protected:
  bool acceptKey(char32_t key, std::size_t caret) override { return core_.KeyPress(key, caret); }
};

// The user's decimal mark ('.' or ','), from the locale.
char userDecimalMark();

}  // namespace zt::controls
