/*
 * Draws a one-line tip as a rounded balloon in a window that opens without activation. setTitle
 * sizes the window from the text, and paintEvent fills the shape, outlines it and centres the
 * title.
 */
#include "controls/widgets/timeline_hint_window.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace zt::controls {

namespace {
constexpr int kPadding = 8;
constexpr int kRadius = 6;
}  // namespace

TTimeLineHintWindow::TTimeLineHintWindow(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
}

void TTimeLineHintWindow::setTitle(const QString& title) {
  title_ = title;
  // Measured with the same bold font that paintEvent uses; a mismatch would clip the text or leave
  // uneven margins.
  QFont bold = font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  resize(metrics.horizontalAdvance(title_) + 2 * kPadding, metrics.height() + 2 * kPadding);
  update();
}

void TTimeLineHintWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // The half-pixel inset centres the one-pixel outline on pixels and keeps it inside the window.
  path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
  painter.fillPath(path, QColor(255, 255, 225));
  painter.setPen(QColor(118, 118, 118));
  painter.drawPath(path);
  QFont bold = font();
  bold.setBold(true);
  painter.setFont(bold);
  painter.setPen(Qt::black);
  painter.drawText(rect(), Qt::AlignCenter, title_);
}

}  // namespace zt::controls
