// The music list's lines, drawn from the soundtrack's tracks: the play or
// stop picture, the shortened path, the scissors of the selected line and
// the track's cut length.

#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

#include "app/main/main_form.h"
#include "app/music/actions_music.h"
#include "app/music/core/music_texts.h"
#include "app/music/music_list.h"
#include "app/music/music_pictures.h"
#include "app/preview/actions_opengl.h"
#include "controls/model/track_list.h"
#include "controls/widgets/timeline.h"
#include "foundation/text_helpers.h"

namespace zt::app {

namespace {

constexpr int kMusicLineHeight = 30;

class MusicListDelegate final : public QStyledItemDelegate {
 public:
  explicit MusicListDelegate(MainForm& form) : QStyledItemDelegate(form.ListBoxMusic), form_(form) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    DrawItemListBoxMusic(form_, *painter, index.row(), option.rect);
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {form_.ListBoxMusic->viewport()->width(), kMusicLineHeight};
  }

 private:
  MainForm& form_;
};

}  // namespace

void installMusicListDrawing(MainForm& form) {
  form.ListBoxMusic->setItemDelegate(new MusicListDelegate(form));
  form.ListBoxMusic->setUniformItemSizes(true);
}

std::string MusicListText(MainForm& form, const std::string& FileName) {
  const QFontMetrics metrics(form.ListBoxMusic->font());
  return DrawDotedText(FileName, form.ListBoxMusic->width() - kMusicListPathMargin, [&metrics](std::string_view text) {
    return metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  });
}

void DrawItemListBoxMusic(MainForm& form, QPainter& painter, int Index, const QRect& Rect) {
  const controls::TTrackList& tracks = form.TimeLine->core().TrackList();
  const controls::TMusicTrack* track = tracks.GetTrack(Index);
  if (track == nullptr) return;
  const bool selected = form.ListBoxMusic->currentRow() == Index;
  const bool playing = form.ActionsMusic->PlaysTrack(Index);
  const QString length = QString::fromStdString(MsToTimeText(false, true, true, track->CutEnd - track->CutBegin));
  // The length's zone ends 28 px before the right edge and is 48 px wide,
  // wider to the left where the font needs it; the path stops short of it.
  const int timeRight = Rect.right() - 28;
  const int timeLeft = std::min(Rect.right() + 1 - 76,
                                timeRight - QFontMetrics(audioLineFont(painter.font())).horizontalAdvance(length));
  paintAudioLine(painter, Rect, selected, playing, QString::fromStdString(MusicListText(form, track->FileName)),
                 std::min(Rect.right() - kMusicCutZone - 2, timeLeft - 6));
  if (selected) painter.drawPixmap(Rect.right() + 1 - 24, Rect.top() + 7, ImgCut());
  painter.drawText(QRect(QPoint(timeLeft, Rect.top()), QPoint(timeRight, Rect.bottom())),
                   Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, length);
}

}  // namespace zt::app
