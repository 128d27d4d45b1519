/*
 * Draws one line of a group list in passes, each over the one before: ground, frame, icon, then
 * text. The option's state picks the colours and its rectangle gives every position. The painter's
 * state is saved first and restored last, so the pen and font set here do not reach the next line.
 */
#include "app/content/group_list_delegate.h"

#include <QPainter>

namespace zt::app {

QSize TGroupListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return {option.rect.width(), kGroupItemHeight};
}

void TGroupListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  const bool selected = (option.state & QStyle::State_Selected) != 0;
  const QRect r = option.rect;
  painter->save();
  painter->fillRect(r, selected ? kGroupSelected : QColor(Qt::white));
  painter->setPen(QColor(200, 200, 200));
  // A one-pixel pen reaches one pixel past a rectangle's width and height, so the frame is drawn
  // one smaller to stay inside.
  painter->drawRect(r.adjusted(0, 0, -1, -1));
  // The group's icon: a small framed picture.
  const QRect icon(r.left() + kGroupIconInset, r.top() + kGroupIconInset, kGroupIconSide, kGroupIconSide);
  painter->setPen(selected ? QColor(Qt::white) : kGroupSelected);
  painter->drawRect(icon.adjusted(3, 6, -4, -6));
  // For a line at 0, 0 the icon's frame starts at 5, 8 and this block at 8, 11, measuring 11 by 6.
  painter->fillRect(icon.adjusted(6, 9, -7, -9), selected ? QColor(Qt::white) : kGroupSelected);
  QFont font = option.font;
  font.setPointSize(kGroupTextPoints);
  painter->setFont(font);
  painter->setPen(selected ? QColor(Qt::white) : QColor(Qt::black));
  painter->drawText(r.adjusted(kGroupTextLeft, 0, 0, 0), int(Qt::AlignLeft | Qt::AlignVCenter),
                    index.data(Qt::DisplayRole).toString());
  painter->restore();
}

}  // namespace zt::app
