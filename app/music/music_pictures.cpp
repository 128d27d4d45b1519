/*
 * Draws the small round button pictures and the shared background, picture and text of an audio
 * list's line. Each picture is painted once, on first use, and then kept for the rest of the
 * program, so none may be asked for before the Qt GUI application exists. paintAudioLine leaves
 * its font and black pen on the painter, and DrawItemListBoxMusic relies on both when it adds the
 * length.
 */
#include "app/music/music_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "app/music/actions_music.h"

namespace zt::app {

namespace {

constexpr int kPictureSize = 24;

QPixmap drawPicture(void (*draw)(QPainter&)) {
  QPixmap picture(kPictureSize, kPictureSize);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  // A round button face every picture shares.
  painter.setPen(QPen(QColor(46, 120, 180), 1.5));
  painter.setBrush(QColor(235, 245, 252));
  painter.drawEllipse(QRectF(1.5, 1.5, 21, 21));
  draw(painter);
  return picture;
}

}  // namespace

const QPixmap& ImgPlay() {
  static const QPixmap picture = drawPicture([](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 140, 60));
    // The corners average to (12, 12), the picture's centre: x is (9 + 9 + 18) / 3 and y is (6.5 +
    // 17.5 + 12) / 3.
    const QPointF triangle[] = {{9, 6.5}, {9, 17.5}, {18, 12}};
    p.drawPolygon(triangle, 3);
  });
  return picture;
}

const QPixmap& ImgStop() {
  static const QPixmap picture = drawPicture([](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(190, 40, 40));
    p.drawRect(QRectF(7.5, 7.5, 9, 9));
  });
  return picture;
}

const QPixmap& ImgCut() {
  static const QPixmap picture = drawPicture([](QPainter& p) {
    p.setPen(QPen(QColor(40, 40, 40), 1.6));
    // The face's light brush is still set; without this line the two rings would be filled with
    // it.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(5, 13, 5, 5));
    p.drawEllipse(QRectF(14, 13, 5, 5));
    p.drawLine(QPointF(9, 13.5), QPointF(16, 5));
    p.drawLine(QPointF(15, 13.5), QPointF(8, 5));
  });
  return picture;
}

QFont audioLineFont(const QFont& listFont) {
  QFont font = listFont;
  font.setPointSize(10);
  return font;
}

void paintAudioLine(QPainter& painter, const QRect& rect, bool selected, bool playing, const QString& text,
                    int textRight) {
  if (selected) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, QColor(209, 239, 255));
    gradient.setColorAt(1, QColor(133, 213, 255));
    painter.fillRect(rect, gradient);
  } else {
    painter.fillRect(rect, Qt::white);
  }
  painter.setFont(audioLineFont(painter.font()));
  painter.setPen(Qt::black);
  // An offset of 3 px centres the 24 px picture in the music list's 30 px line.
  painter.drawPixmap(rect.left() + 6, rect.top() + 3, playing ? ImgStop() : ImgPlay());
  if (textRight < 0) textRight = rect.right() - kMusicCutZone - 2;
  // Made from two corner points, the rectangle includes its right column, so its width is
  // textRight - left + 1.
  const QRect textRect(QPoint(rect.left() + kMusicPlayZone, rect.top()), QPoint(textRight, rect.bottom()));
  painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   painter.fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
}

}  // namespace zt::app
