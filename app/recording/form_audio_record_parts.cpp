// The parts of the recording dialog and where they sit: the note on the
// microphone, the recording panel with the time and the three buttons, the
// summary of the format that opens the format panel, the format panel with
// its four combos, and the two buttons that close the dialog.

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "app/main/form_progress.h"
#include "app/main/guarded.h"
#include "app/main/ui_texts.h"
#include "app/recording/form_audio_record.h"

namespace zt::app {

namespace {

// The recording panel ends at 40 + 92 = 132. The format panel covers 140 to 290 and so lies over
// the summary line at 146; in the taller dialog the foot buttons begin at 302, one margin below
// it.
constexpr int kMargin = 12;
constexpr int kRecordPanelTop = 40;
constexpr int kRecordPanelHeight = 92;
constexpr int kTimeHeight = 40;
constexpr int kRecordButtonTop = 52;
constexpr int kRecordButtonHeight = 32;
constexpr int kStartWidth = 190;
constexpr int kPauseStopWidth = 130;
constexpr int kCodecInfoTop = 146;
constexpr int kCodecPanelHeight = 150;
constexpr int kComboWidth = 110;
constexpr int kFootButtonHeight = 30;
constexpr int kIconSize = 16;

QLabel* label(QWidget* parent, const char* name, const char* text) {
  auto* part = new QLabel(QString::fromUtf8(text), parent);
  part->setObjectName(name);
  return part;
}

QPushButton* button(QWidget* parent, const char* name, const char* text) {
  auto* part = new QPushButton(QString::fromUtf8(text), parent);
  part->setObjectName(name);
  // In a QDialog push buttons are auto-default unless told otherwise, and Enter could then press
  // one, for example start a recording.
  part->setAutoDefault(false);
  return part;
}

// The array is taken by reference, so N is the real length of the table. The items keep the
// table's order, which the saved indexes and the kCodec and kMode constants rely on.
template <std::size_t N>
QComboBox* combo(QWidget* parent, const char* name, const char* const (&items)[N]) {
  auto* part = new QComboBox(parent);
  part->setObjectName(name);
  for (const char* item : items) part->addItem(QString::fromUtf8(item));
  return part;
}

}  // namespace

// The buttons' pictures, drawn: a red dot to start, a square to stop, two
// bars to pause (picture 3) and a triangle to resume (picture 2).
QIcon TFormAudioRecord::recordPicture(int image) {
  QPixmap picture(kIconSize, kIconSize);
  // A new QPixmap has undefined contents, so it is cleared before the shapes are drawn.
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  // Without an outline the shapes keep the exact size of their coordinates.
  painter.setPen(Qt::NoPen);
  switch (image) {
    case TFormAudioRecord::kImageResume: {
      painter.setBrush(QColor(60, 180, 75));
      const QPointF triangle[] = {{4, 2}, {14, 8}, {4, 14}};
      painter.drawPolygon(triangle, 3);
      break;
    }
    case TFormAudioRecord::kImagePause:
      painter.setBrush(QColor(230, 160, 30));
      // The bars span 3 to 7 and 9 to 13, which puts them evenly around the middle of the 16 pixel
      // picture.
      painter.drawRect(3, 2, 4, 12);
      painter.drawRect(9, 2, 4, 12);
      break;
    case 0:
      painter.setBrush(QColor(220, 30, 30));
      painter.drawEllipse(2, 2, 12, 12);
      break;
    // The stop button's picture 1 is drawn here, as is any number without a case of its own.
    default:
      painter.setBrush(QColor(200, 200, 200));
      painter.drawRect(3, 3, 10, 10);
      break;
  }
  return QIcon(picture);
}

// Creates the widgets once, from the constructor, and connects them to the handlers. Parents own
// their children, so the raw pointers need no delete. What depends on state or size is left to
// others: the summary's text and the pause picture to the refresh methods, the foot buttons'
// places to placeFootButtons.
void TFormAudioRecord::buildParts() {
  const int inner = kClientWidth - 2 * kMargin;
  LabelInfo = label(this, "LabelInfo", texts::kRecordInfo);
  LabelInfo->setGeometry(kMargin, kMargin, inner, 20);
  LabelInfo->setAlignment(Qt::AlignCenter);

  PanelRecord = new QWidget(this);
  PanelRecord->setObjectName("PanelRecord");
  PanelRecord->setGeometry(kMargin, kRecordPanelTop, inner, kRecordPanelHeight);
  LabelTime = label(PanelRecord, "LabelTime", texts::kRecordTimeZero);
  LabelTime->setGeometry(0, 4, inner, kTimeHeight);
  LabelTime->setAlignment(Qt::AlignCenter);
  QFont big = LabelTime->font();
  big.setPointSize(big.pointSize() * 2);
  big.setBold(true);
  LabelTime->setFont(big);
  ButtonStartRecord = button(PanelRecord, "ButtonStartRecord", texts::kRecordStart);
  ButtonStartRecord->setIcon(recordPicture(0));
  // The left edge of 0 is provisional for all three buttons, as FormResize moves them around the
  // centre; the top and the size given here stay.
  ButtonStartRecord->setGeometry(0, kRecordButtonTop, kStartWidth, kRecordButtonHeight);
  ButtonPauseRecord = button(PanelRecord, "ButtonPauseRecord", texts::kRecordPause);
  ButtonPauseRecord->setGeometry(0, kRecordButtonTop, kPauseStopWidth, kRecordButtonHeight);
  ButtonStopRecord = button(PanelRecord, "ButtonStopRecord", texts::kRecordStop);
  ButtonStopRecord->setIcon(recordPicture(1));
  ButtonStopRecord->setGeometry(0, kRecordButtonTop, kPauseStopWidth, kRecordButtonHeight);

  LabelCodecInfo = label(this, "LabelCodecInfo", "");
  LabelCodecInfo->setGeometry(kMargin, kCodecInfoTop, inner, 20);
  LabelCodecInfo->setAlignment(Qt::AlignCenter);
  LabelCodecInfo->setCursor(Qt::PointingHandCursor);
  QFont underlined = LabelCodecInfo->font();
  underlined.setUnderline(true);
  LabelCodecInfo->setFont(underlined);
  // A QLabel has no clicked signal, so the press and the mouse's coming and going are caught in
  // eventFilter.
  LabelCodecInfo->installEventFilter(this);

  PanelCodecInfo = new QWidget(this);
  PanelCodecInfo->setObjectName("PanelCodecInfo");
  // The panel lies over the summary line. It is created later and so stacked above it, and the
  // filled background keeps the line from showing through.
  PanelCodecInfo->setAutoFillBackground(true);
  PanelCodecInfo->setGeometry(kMargin, kCodecPanelTop, inner, kCodecPanelHeight);
  PanelCodecInfo->hide();
  // The open panel covers the summary line that opened it, so it needs a button of its own to
  // close.
  ButtonCloseCodec = button(PanelCodecInfo, "ButtonCloseCodec", "×");
  ButtonCloseCodec->setGeometry(inner - 26, 2, 24, 22);
  const int half = inner / 2;
  const int rows[] = {34, 78};
  LabelCodec = label(PanelCodecInfo, "LabelCodec", texts::kRecordFormat);
  LabelMode = label(PanelCodecInfo, "LabelMode", texts::kRecordMode);
  LabelSample = label(PanelCodecInfo, "LabelSample", texts::kRecordSampleRate);
  LabelBitrate = label(PanelCodecInfo, "LabelBitrate", texts::kRecordBitrate);
  ComboBoxCodec = combo(PanelCodecInfo, "ComboBoxCodec", texts::kRecordFormats);
  ComboBoxMode = combo(PanelCodecInfo, "ComboBoxMode", texts::kRecordModes);
  ComboBoxSample = combo(PanelCodecInfo, "ComboBoxSample", texts::kRecordSampleRates);
  ComboBoxBitrate = combo(PanelCodecInfo, "ComboBoxBitrate", texts::kRecordBitrates);
  // Both arrays must keep the same order, since a label and its combo are placed by one index.
  QLabel* labels[] = {LabelCodec, LabelMode, LabelSample, LabelBitrate};
  QComboBox* combos[] = {ComboBoxCodec, ComboBoxMode, ComboBoxSample, ComboBoxBitrate};
  for (int i = 0; i < 4; ++i) {
    // The column is i % 2 and the row i / 2. With half = 198, i = 3 gives left 206 and top 78; its
    // label is 72 wide and its combo runs from 282 to 392 within the 396 of the panel.
    const int left = (i % 2) * half + 8;
    const int top = rows[i / 2];
    labels[i]->setGeometry(left, top + 4, half - kComboWidth - 16, 20);
    combos[i]->setGeometry(left + half - kComboWidth - 12, top, kComboWidth, 28);
    // Connected after the items are added: the first addItem selects item 0 and sends this signal,
    // which would run the handler while the dialog is half built.
    connect(combos[i], &QComboBox::currentIndexChanged, this, [this] { guarded([this] { ComboBoxCodecChange(); }); });
  }

  ButtonSave = button(this, "ButtonSave", texts::kRecordAddToSlide);
  ButtonCancel = button(this, "ButtonCancel", texts::kCancel);

  connect(ButtonStartRecord, &QPushButton::clicked, this, [this] { guarded([this] { ButtonStartRecordClick(); }); });
  connect(ButtonPauseRecord, &QPushButton::clicked, this, [this] { guarded([this] { ButtonPauseRecordClick(); }); });
  connect(ButtonStopRecord, &QPushButton::clicked, this, [this] { guarded([this] { ButtonStopRecordClick(); }); });
  // The same toggle as a click on the summary line; as this button is seen only while the panel is
  // open, here it closes.
  connect(ButtonCloseCodec, &QPushButton::clicked, this, [this] { guarded([this] { LabelCodecInfoClick(); }); });
  // The result goes through done(), so a recording still running is stopped before the dialog
  // returns.
  connect(ButtonSave, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// Measures from the dialog's current height, so it has to run again after each resize: the top is
// 273 - 42 = 231 with the format panel closed and 344 - 42 = 302 with it open. Cancel starts at
// 308 and save at 140, which leaves a gap of 8 between them.
void TFormAudioRecord::placeFootButtons() {
  const int top = height() - kMargin - kFootButtonHeight;
  const int cancelWidth = 100;
  const int saveWidth = 160;
  ButtonCancel->setGeometry(kClientWidth - kMargin - cancelWidth, top, cancelWidth, kFootButtonHeight);
  ButtonSave->setGeometry(kClientWidth - kMargin - cancelWidth - 8 - saveWidth, top, saveWidth, kFootButtonHeight);
}

// Handles the mouse on the summary line. Presses and double clicks are consumed by returning true,
// while Enter and Leave change the colour and then go on to the base class with all other events.
bool TFormAudioRecord::eventFilter(QObject* watched, QEvent* event) {
  if (watched == LabelCodecInfo) {
    switch (event->type()) {
      // Qt gives a double click as two presses with a double-click event
      // after the second: the panel opens and closes again, as two clicks.
      case QEvent::MouseButtonPress:
        // A press of another button does nothing, but it is consumed as well.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) guarded([this] { LabelCodecInfoClick(); });
        return true;
      case QEvent::MouseButtonDblClick: return true;
      case QEvent::Enter: guarded([this] { LabelCodecInfoMouseEnter(); }); break;
      case QEvent::Leave: guarded([this] { LabelCodecInfoMouseLeave(); }); break;
      default: break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace zt::app
