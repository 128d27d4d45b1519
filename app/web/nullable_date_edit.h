#pragma once
// A date edit that may hold no date: empty until the user picks or types
// one, emptied again by clearValue(). Dates show in the user's short date
// format; the calendar button opens a month view.

#include <QDateEdit>

#include <optional>

namespace zt::app {

class TNullableDateEdit : public QDateEdit {
 public:
  explicit TNullableDateEdit(QWidget* parent);

  std::optional<QDate> value() const;
  void setValue(const QDate& date);
  void clearValue();
  bool isEmpty() const { return !value().has_value(); }

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // The empty edit stands at this date, shown as a blank.
  static QDate nullDate();
  void leaveEmpty();
};

}  // namespace zt::app
