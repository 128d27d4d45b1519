/*
 * Shows a popup in which the user cuts the beginning and end of a music or sound track while
 * listening to it. start() copies the track into EditTrack and loads its range into the bar, and
 * from then on the bar holds the current range: edits, buttons and handles change the bar, then
 * writeCutControls copies its values to the edits and to EditTrack. A timer keeps the position,
 * labels and play button in step with the player. Only ButtonSaveClick writes to the caller's
 * track, and hiding the popup ends the session.
 */
#include "app/music/form_cut_music.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include <filesystem>

#include "app/main/event_hook.h"
#include "app/main/guarded.h"
#include "app/music/core/music_texts.h"
#include "app/music/music_pictures.h"
#include "app/music/music_ui_texts.h"
#include "controls/widgets/posbar.h"
#include "controls/widgets/posbar_skin.h"
#include "engine/audio/bass_player.h"
#include "engine/scene/slide_sound.h"
#include "foundation/app_log.h"
#include "foundation/text_helpers.h"

namespace zt::app {

namespace {

QString utf8(const char* text) { return QString::fromUtf8(text); }

QString timeText(std::int64_t ms) { return QString::fromStdString(MsToTimeText(false, true, true, ms)); }

// The edits' mask: an optional hour digit, then h:mm:ss, blanks for the
// digits not typed.
constexpr char kTimeMask[] = "09:99:99; ";

// The bar's handles hang below its band, which sits in the middle: the bar
// is tall enough to show them whole, so that a pointer finds them.
int cutBarHeight(const controls::TPosbarCore& bar) {
  const int handles = std::max(bar.picture(controls::TPosbarPicture::CutLeftImage).height(),
                               bar.picture(controls::TPosbarPicture::CutRightImage).height());
  // The band is centred, so room for the handles below it has to be added above it as well: a band
  // of 10 with handles of 12 needs 10 + 24 = 34.
  return std::max(bar.height(), bar.GetSize() + 2 * handles);
}

}  // namespace

// Qt closes a Qt::Popup window on a click outside it. That reaches hideEvent without passing
// ButtonSaveClick, so the changes are dropped.
TFormCutMusic::TFormCutMusic(QWidget* owner) : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint) {
  setObjectName("FormCutMusic");
  setFixedSize(kCutMusicWidth, kCutMusicHeight);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(246, 248, 250));
  setPalette(palette);

  auto label = [this](const char* name, const char* text, QRect at) {
    auto* l = new QLabel(utf8(text), this);
    l->setObjectName(name);
    l->setGeometry(at);
    return l;
  };
  auto button = [this](const char* name, const QString& text, QRect at) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setGeometry(at);
    return b;
  };
  LabelFileName = label("LabelFileName", texts::kCutInstruction, {10, 6, 475, 18});
  ButtonPlay = button("ButtonPlay", {}, {10, 28, 30, 30});
  ButtonPlay->setIcon(QIcon(ImgPlay()));
  ButtonPlay->setIconSize({24, 24});
  ButtonPlay->setCheckable(true);
  ButtonPlay->setCursor(Qt::PointingHandCursor);
  ProgressBar = new controls::TPosbar(this);
  ProgressBar->setObjectName("ProgressBar");
  controls::applyPlayerPosbarSkin(ProgressBar->core(), 1);
  ProgressBar->core().SetStyle(controls::pbsGauge);
  ProgressBar->core().SetCutMode(true);
  ProgressBar->core().SetMinCutSize(kCutMusicMinCutSize);
  // The height is fixed first because the setGeometry call after it reads it back through
  // height().
  ProgressBar->setFixedHeight(cutBarHeight(ProgressBar->core()));
  ProgressBar->setGeometry(46, 30, 439, ProgressBar->height());
  ProgressBar->setCursor(Qt::PointingHandCursor);
  label("LabelTime1", texts::kCutSourceTime, {10, 66, 110, 18});
  LabelDuration = label("LabelDuration", "", {120, 66, 70, 18});
  label("LabelTime2", texts::kCutAfterTime, {200, 66, 100, 18});
  LabelCutTime = label("LabelCutTime", "", {300, 66, 70, 18});
  ButtonCutLeft = button("ButtonCutLeft", QString::fromUtf8("⇤"), {10, 96, 30, 28});
  ButtonCutLeft->setToolTip(utf8(texts::kCutLeftHint));
  EditBeginTime = new QLineEdit(this);
  EditBeginTime->setObjectName("EditBeginTime");
  EditBeginTime->setGeometry(44, 99, 72, 24);
  label("LabelSeparator", "-", {120, 99, 8, 24});
  EditEndTime = new QLineEdit(this);
  EditEndTime->setObjectName("EditEndTime");
  EditEndTime->setGeometry(130, 99, 72, 24);
  for (QLineEdit* edit : {EditBeginTime, EditEndTime}) {
    edit->setInputMask(kTimeMask);
    edit->setMaxLength(8);
    // A text set from code takes effect at once; one the user is typing
    // moves the bar with every key and is shown as the effective time when
    // the edit is left or Enter is pressed.
    connect(edit, &QLineEdit::textChanged, this, [this, edit] {
      // Qt sets isModified() when the user types and clears it in setText(), which is how the two
      // sources of the same signal are told apart.
      guarded([this, edit] {
        if (edit->isModified()) EditTimeTyped(edit);
        else EditBeginTimeChange();
      });
    });
    onEvent(edit, {QEvent::FocusOut, QEvent::KeyPress}, [this, edit](QEvent* event) {
      if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
      }
      // The rewrite goes through setText(), which clears the modified flag, so leaving the edit
      // after Enter does not repeat it.
      if (edit->isModified()) UpdateCutControls();
    });
  }
  ButtonCutRight = button("ButtonCutRight", QString::fromUtf8("⇥"), {206, 96, 30, 28});
  ButtonCutRight->setToolTip(utf8(texts::kCutRightHint));
  ButtonClear = button("ButtonClear", utf8(texts::kCutReset), {250, 97, 70, 28});
  ButtonSave = button("ButtonSave", utf8(texts::kEditorSave), {326, 97, 80, 28});
  ButtonSave->setDefault(true);
  ButtonCancel = button("ButtonCancel", utf8(texts::kCancel), {410, 97, 76, 28});

  connect(ButtonPlay, &QPushButton::clicked, this, [this] { guarded([this] { ButtonPlayClick(); }); });
  connect(ButtonCutLeft, &QPushButton::clicked, this, [this] { guarded([this] { ButtonCutLeftClick(); }); });
  connect(ButtonCutRight, &QPushButton::clicked, this, [this] { guarded([this] { ButtonCutRightClick(); }); });
  connect(ButtonClear, &QPushButton::clicked, this, [this] { guarded([this] { ButtonClearClick(); }); });
  connect(ButtonSave, &QPushButton::clicked, this, [this] { guarded([this] { ButtonSaveClick(); }); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { guarded([this] { ButtonCancelClick(); }); });
  controls::TPosbarCore& bar = ProgressBar->core();
  bar.OnChangePosBegin = [this](controls::TMovingState state, std::int64_t) { ProgressBarChangePos(state); };
  // Pressing and dragging share one handler, which leaves the player alone; only the end of a drag
  // moves the playback position.
  bar.OnChangePosMoving = bar.OnChangePosBegin;
  bar.OnChangePosEnd = [this](controls::TMovingState state, std::int64_t) { ProgressBarChangePosEnd(state); };

  TimerProgress.setObjectName("TimerProgress");
  TimerProgress.setInterval(kCutMusicRefreshMs);
  connect(&TimerProgress, &QTimer::timeout, this, [this] { TimerProgressTimer(); });
}

TFormCutMusic::~TFormCutMusic() { TimerProgress.stop(); }

void TFormCutMusic::StartCutMusic(QWidget* Control, controls::TMusicTrack* Track, engine::TBassPlayer* Player) {
  // A null track becomes the empty alternative, for which start() returns before showing the
  // popup.
  start(Control, Track ? Original(Track) : Original(), Player);
}

void TFormCutMusic::StartCutMusic(QWidget* Control, engine::TBassTrack* Track, engine::TBassPlayer* Player) {
  start(Control, Track ? Original(Track) : Original(), Player);
}

void TFormCutMusic::place(QWidget* Control) {
  if (Control == nullptr) return;
  if (auto* list = qobject_cast<QListWidget*>(Control)) {
    QListWidgetItem* line = list->currentItem();
    const QRect rect = line ? list->visualItemRect(line) : QRect();
    // QRect::right() and bottom() name the last pixel inside, hence the + 1. Without a current
    // line the empty QRect gives -1 for both, so the point becomes the viewport's top left corner.
    const QPoint bottomRight = list->viewport()->mapToGlobal(QPoint(rect.right() + 1, rect.bottom() + 1));
    // The popup's right edge ends 2 pixels past the line's, and its top covers the line's lowest
    // 12 pixels.
    setGeometry(bottomRight.x() - width() + 2, bottomRight.y() - 12, width(), height());
    return;
  }
  const QPoint at = Control->mapToGlobal(QPoint(Control->width() / 2, Control->height()));
  const QScreen* screen = Control->screen() ? Control->screen() : QGuiApplication::primaryScreen();
  const int screenWidth = screen ? screen->geometry().width() : at.x() + width();
  setGeometry(std::min(at.x() - width() + 52, screenWidth - width()), at.y() - 2, width(), height());
}

void TFormCutMusic::start(QWidget* Control, Original Track, engine::TBassPlayer* Player) {
  place(Control);
  BassPlayer = Player;
  if (std::holds_alternative<std::monostate>(Track)) return;
  // This is a pointer to the caller's track, kept for saving, so the track must stay alive while
  // the popup is open. Editing works on the copy in EditTrack.
  OriginalTrack = Track;
  if (auto* music = std::get_if<controls::TMusicTrack*>(&Track)) {
    EditTrack.Assign(*music);
  } else {
    const engine::TBassTrack& sound = *std::get<engine::TBassTrack*>(Track);
    EditTrack.FileName = sound.FileName();
    EditTrack.CutBegin = sound.CutBegin;
    EditTrack.CutEnd = sound.CutEnd;
  }
  const std::int64_t begin = EditTrack.CutBegin;
  const std::int64_t end = EditTrack.CutEnd;
  std::error_code error;
  const std::string path = std::filesystem::path(EditTrack.FileName).string();
  // Without a player the file counts as not found too, which lets later code test fileFound_
  // before it plays or saves.
  fileFound_ = std::filesystem::is_regular_file(path, error) && BassPlayer != nullptr;
  std::int64_t length = 0;
  if (fileFound_) {
    BassPlayer->ClearParams();
    BassPlayer->SetFileName(EditTrack.FileName);
    BassPlayer->Open();
    length = BassPlayer->Length();
  }
  // A file that is not there (or gives no sound) keeps the track's own
  // range, shown on a bar as long as the track says.
  if (length <= 0) length = std::max(end, EditTrack.Duration);
  controls::TPosbarCore& bar = ProgressBar->core();
  bar.SetMin(0);
  bar.SetMax(length);
  bar.SetPosition(0);
  // The cut is first opened to the full length, so that the new beginning is not set against the
  // end left by the previous track. The track's own end comes last.
  bar.SetCutEnd(length);
  bar.SetCutBegin(begin);
  bar.SetCutEnd(end);
  ButtonPlay->setEnabled(fileFound_);
  ButtonSave->setEnabled(fileFound_);
  UpdateCutControls();
  TimerProgress.start();
  // Fills the labels and the play button before the popup appears, instead of at the first timer
  // tick.
  TimerProgressTimer();
  show();
  activateWindow();
}

void TFormCutMusic::UpdateCutControls() { writeCutControls(nullptr); }

// An edit passed as typing keeps its text; null rewrites both.
void TFormCutMusic::writeCutControls(const QLineEdit* typing) {
  // setText() emits textChanged, which leads back to EditBeginTimeChange. Without this flag,
  // writing the first edit would send its new time to the bar together with the second edit's old
  // one.
  UpdatingComponents = true;
  // The destructor clears the flag on every way out, an exception included; a flag left set would
  // make the edits ignore all later input.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{UpdatingComponents};
  const controls::TPosbarCore& bar = ProgressBar->core();
  if (EditBeginTime != typing) EditBeginTime->setText(QString::fromStdString(CutEditText(bar.GetCutBegin())));
  if (EditEndTime != typing) EditEndTime->setText(QString::fromStdString(CutEditText(bar.GetCutEnd())));
  // Taken from the bar and not from the texts, which show whole seconds only and may be half
  // typed.
  EditTrack.CutBegin = bar.GetCutBegin();
  EditTrack.CutEnd = bar.GetCutEnd();
  ProgressBar->update();
}

// Both edits are read whichever one changed. For " 0:01:30" the eight characters give 90000 ms,
// while the seven left without the blank would make TimeTextToMs return 0.
void TFormCutMusic::applyEditTimes() {
  controls::TPosbarCore& bar = ProgressBar->core();
  // The masked edits' text() drops the blanks; displayText() keeps all eight.
  bar.SetCutBegin(TimeTextToMs(EditBeginTime->displayText().toStdString()));
  bar.SetCutEnd(TimeTextToMs(EditEndTime->displayText().toStdString()));
}

void TFormCutMusic::EditBeginTimeChange() {
  if (UpdatingComponents) return;
  applyEditTimes();
  // Reading back from the bar shows the times it really took, which can differ from the text that
  // was set.
  UpdateCutControls();
}

void TFormCutMusic::EditTimeTyped(QLineEdit* Edit) {
  if (UpdatingComponents) return;
  applyEditTimes();
  // Rewriting the text under the cursor would undo the user's typing.
  writeCutControls(Edit);
}

void TFormCutMusic::ProgressBarChangePos(controls::TMovingState MovingState) {
  controls::TPosbarCore& bar = ProgressBar->core();
  // The position marker follows the dragged handle. The timer does not pull it back, since it
  // copies the player's position only while nothing is being moved.
  if (MovingState == controls::msLeftCut) bar.SetPosition(bar.GetCutBegin());
  if (MovingState == controls::msRightCut) bar.SetPosition(bar.GetCutEnd());
  UpdateCutControls();
}

void TFormCutMusic::ProgressBarChangePosEnd(controls::TMovingState MovingState) {
  const controls::TPosbarCore& bar = ProgressBar->core();
  // The player jumps once, to where the drag ended. If it did not, the next timer tick would put
  // the marker back at the old playback position.
  if (BassPlayer && fileFound_) {
    switch (MovingState) {
      case controls::msProgress:
        BassPlayer->SetPosition(bar.GetPosition());
        break;
      case controls::msLeftCut:
        BassPlayer->SetPosition(bar.GetCutBegin());
        break;
      case controls::msRightCut:
        BassPlayer->SetPosition(bar.GetCutEnd());
        break;
      case controls::msNone:
        break;
    }
  }
  UpdateCutControls();
}

void TFormCutMusic::ButtonCutLeftClick() {
  // Cuts at the marker: with the position at 15000 ms the range begins there, as far as the bar
  // accepts it.
  ProgressBar->core().SetCutBegin(ProgressBar->core().GetPosition());
  UpdateCutControls();
}

void TFormCutMusic::ButtonCutRightClick() {
  ProgressBar->core().SetCutEnd(ProgressBar->core().GetPosition());
  UpdateCutControls();
}

void TFormCutMusic::ButtonClearClick() {
  controls::TPosbarCore& bar = ProgressBar->core();
  bar.SetCutBegin(0);
  // This full range is the state in which TimerProgressTimer disables the reset button.
  bar.SetCutEnd(bar.GetMax());
  UpdateCutControls();
}

void TFormCutMusic::ButtonPlayClick() {
  if (!BassPlayer || !fileFound_) return;
  if (BassPlayer->Mode() == engine::bsmPlay) {
    BassPlayer->Pause();
  } else {
    // A player at position 0 with no end position set is opened again and moved to its start
    // position. In other cases, such as after a pause, Play() is called directly.
    if (BassPlayer->Position() == 0 && BassPlayer->MaxPosition() == 0) {
      BassPlayer->Open();
      BassPlayer->SetPosition(BassPlayer->MinPosition());
    }
    BassPlayer->Play();
  }
  // The button is checkable, so the click has already flipped it; the refresh sets its state and
  // icon from the player's real mode.
  TimerProgressTimer();
}

void TFormCutMusic::TimerProgressTimer() {
  // The timer calls this without guarded(), and an exception must not escape from a slot into Qt's
  // event loop, so it is caught and logged here.
  try {
    controls::TPosbarCore& bar = ProgressBar->core();
    if (bar.Moving() == controls::msNone && BassPlayer && fileFound_) bar.SetPosition(BassPlayer->Position());
    LabelDuration->setText(timeText(bar.GetMax()));
    // Shows the length that remains: a range from 15000 to 75000 ms gives the text for 60000.
    LabelCutTime->setText(timeText(bar.GetCutEnd() - bar.GetCutBegin()));
    ButtonPlay->setChecked(BassPlayer && fileFound_ && BassPlayer->Mode() == engine::bsmPlay);
    ButtonPlay->setIcon(QIcon(ButtonPlay->isChecked() ? ImgStop() : ImgPlay()));
    ButtonClear->setEnabled(!(bar.GetCutBegin() == 0 && bar.GetCutEnd() == bar.GetMax()));
    ProgressBar->update();
  } catch (const std::exception& error) {
    // Until the next use of the popup.
    TimerProgress.stop();
    AppLog().LogW(std::string("cut popup refresh: ") + error.what());
  }
}

void TFormCutMusic::ButtonSaveClick() {
  // Without a playable file the caller's track stays as it was, and the popup just closes.
  if (fileFound_) {
    if (auto* music = std::get_if<controls::TMusicTrack*>(&OriginalTrack)) {
      (*music)->FileName = EditTrack.FileName;
      (*music)->Duration = EditTrack.Duration;
      (*music)->CutBegin = EditTrack.CutBegin;
      (*music)->CutEnd = EditTrack.CutEnd;
    } else if (auto* sound = std::get_if<engine::TBassTrack*>(&OriginalTrack)) {
      (void)(*sound)->SetFileName(EditTrack.FileName);
      (*sound)->CutBegin = EditTrack.CutBegin;
      (*sound)->CutEnd = EditTrack.CutEnd;
    }
  }
  // Closing comes last because hideEvent resets OriginalTrack, through which the values above are
  // written.
  close();
}

// Saving and a click outside both end here. The timer stops before the player closes, so no tick
// reads a closed player, and the track pointer is dropped because the caller may delete the track
// afterwards. OnHide runs last, when a saved range is already in the track and the player is free
// again.
void TFormCutMusic::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  TimerProgress.stop();
  if (BassPlayer) BassPlayer->Close();
  OriginalTrack = std::monostate();
  if (OnHide) OnHide();
}

}  // namespace zt::app
