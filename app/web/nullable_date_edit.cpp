/*
 * Represents "no date" by one reserved date that is also the edit's minimum, so Qt draws it as a
 * blank and value() turns it into an empty optional.
 */
#include "app/web/nullable_date_edit.h"

#include <QCalendarWidget>
#include <QLocale>

namespace zt::app {

TNullableDateEdit::TNullableDateEdit(QWidget* parent) : QDateEdit(parent) {
  setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
  setCalendarPopup(true);
  setMinimumDate(nullDate());
  // Qt shows this text when the date equals the minimum. It has to be a space, as an empty string
  // switches the feature off.
  setSpecialValueText(" ");
  clearValue();
}

QDate TNullableDateEdit::nullDate() { return QDate(1752, 9, 14); }

std::optional<QDate> TNullableDateEdit::value() const {
  if (date() == nullDate()) return std::nullopt;
  return date();
}

void TNullableDateEdit::setValue(const QDate& value) {
  // An invalid date, or one not after the reserved date, leaves the present value unchanged.
  if (value.isValid() && value > nullDate()) setDate(value);
}

void TNullableDateEdit::clearValue() { setDate(nullDate()); }

void TNullableDateEdit::leaveEmpty() {
  // The calendar of an empty edit opens at this month, not at the blank's.
  if (isEmpty() && calendarWidget() != nullptr) {
    const QDate today = QDate::currentDate();
    calendarWidget()->setCurrentPage(today.year(), today.month());
  }
}

void TNullableDateEdit::focusInEvent(QFocusEvent* event) {
  QDateEdit::focusInEvent(event);
  leaveEmpty();
}

void TNullableDateEdit::mousePressEvent(QMouseEvent* event) {
  // Runs before the base class, whose handling of the press may open the calendar.
  leaveEmpty();
  QDateEdit::mousePressEvent(event);
}

}  // namespace zt::app
