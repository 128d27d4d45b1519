#pragma once
// How the lists of content groups draw their lines (the ready-slide groups
// of the main window, the clip-art categories of the gallery): each line 28
// pixels high, filled with the selection colour RGB(46, 169, 209) or white
// and framed, a 24 x 24 icon 2 pixels in from the top left, and the text at
// size 10 from 30 pixels in, white on the selection or black, centred
// vertically.

#include <QColor>
#include <QStyledItemDelegate>

namespace zt::app {

inline constexpr int kGroupItemHeight = 28;
inline constexpr int kGroupTextLeft = 30;
inline constexpr int kGroupIconSide = 24;
inline constexpr int kGroupIconInset = 2;
inline constexpr int kGroupTextPoints = 10;
// $D1A92E, a Windows colour value: RGB(46, 169, 209).
inline const QColor kGroupSelected(46, 169, 209);

class TGroupListDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace zt::app
