#pragma once
// The pictures and the line drawing the music list and the pickers share:
// the play, stop and scissors pictures (24 x 24) and a line's background.

#include <QFont>
#include <QPixmap>
#include <QRect>

class QPainter;

namespace zt::app {

const QPixmap& ImgPlay();
const QPixmap& ImgStop();
const QPixmap& ImgCut();

// The font of an audio list's lines: the list's own at size 10.
QFont audioLineFont(const QFont& listFont);

// A line of an audio list: the selected one on a light-blue gradient, the
// others white; the play or stop picture at its left; black text in
// audioLineFont from x = 35 to 82 px before the right edge (or to
// `textRight` when given), elided at its end. The painter keeps the font.
void paintAudioLine(QPainter& painter, const QRect& rect, bool selected, bool playing, const QString& text,
                    int textRight = -1);

}  // namespace zt::app
