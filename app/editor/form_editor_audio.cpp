// The editor's page "Звуки": the slide's own sound and the sound of its
// transition, each taken from the sound collection, a file or (the slide's)
// the microphone, trimmed in the cut popup, removed, and listened to on the
// main window's simple player.

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <filesystem>

#include "app/editor/editor_audio_texts.h"
#include "app/editor/form_editor.h"
#include "app/main/app_context.h"
#include "app/main/form_progress.h"
#include "app/main/guarded.h"
#include "app/main/main_form.h"
#include "app/main/scope_exit.h"
#include "app/music/actions_music.h"
#include "app/music/form_audio_collection.h"
#include "app/music/form_cut_music.h"
#include "app/music/music_ui_texts.h"
#include "app/music/sound_file_length.h"
#include "app/recording/form_audio_record.h"
#include "controls/widgets/spin_edit.h"
#include "engine/audio/bass_player.h"
#include "engine/audio/bass_playlist.h"
#include "engine/scene/slide.h"
#include "engine/scene/slide_sound.h"
#include "engine/show/slide_container.h"
#include "foundation/app_log.h"
#include "foundation/message_box.h"
#include "foundation/path_forms.h"
#include "foundation/text_helpers.h"

namespace zt::app {

namespace {

QString qs(const char* text) { return QString::fromUtf8(text); }

// The start-time edit's range and step, in seconds.
constexpr double kAudioStartMax = 999;
constexpr double kAudioStartStep = 0.5;

QToolButton* toolButton(QWidget* parent, const QString& name, const QString& caption) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(caption);
  button->setToolTip(caption);
  return button;
}

}  // namespace

// Lays the page out top to bottom: the slide's group, the row that sets when its sound starts, the
// transition's group. It makes the widgets and connects them but reads nothing from the slide;
// AudioToComponents fills them in, first when the page comes to the front.
void TFormEditor::buildAudioPage() {
  auto* layout = new QVBoxLayout(PageAudio);
  // Both groups come from this one lambda. The handlers keep a reference to the group after it
  // returns, which holds because the groups passed in are the form's own AudioSlide and
  // AudioTransition, not locals.
  auto makeGroup = [this, layout](AudioGroup& group, bool transition) {
    group.transition = transition;
    // The suffix keeps the object names of the two groups apart: the play buttons, for instance,
    // become ButtonPlayAudioSlide and ButtonPlayAudioTransition.
    const QString suffix = transition ? QStringLiteral("Transition") : QStringLiteral("Slide");
    group.panel = new QWidget(PageAudio);
    group.panel->setObjectName("PanelAudio" + suffix);
    auto* column = new QVBoxLayout(group.panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(qs(transition ? texts::kAudioTransitionTitle : texts::kAudioSlideTitle), group.panel));
    auto* choose = new QHBoxLayout;
    group.choose = new QPushButton(qs(transition ? texts::kAudioCollection : texts::kAudioChoose), group.panel);
    group.choose->setObjectName("ButtonChooseAudio" + suffix);
    choose->addWidget(group.choose);
    if (transition) {
      group.openFile = new QPushButton(qs(texts::kAudioFile), group.panel);
      group.openFile->setObjectName("ButtonFileAudio" + suffix);
      choose->addWidget(group.openFile);
      connect(group.openFile, &QPushButton::clicked, this, [this, &group] { guarded([&] { AudioFileClick(group); }); });
    } else {
      ButtonRecordAudio = new QPushButton(qs(texts::kAudioRecord), group.panel);
      ButtonRecordAudio->setObjectName("ButtonRecordAudio");
      choose->addWidget(ButtonRecordAudio);
      connect(ButtonRecordAudio, &QPushButton::clicked, this, [this] { guarded([this] { ButtonRecordAudioClick(); }); });
    }
    choose->addStretch(1);
    column->addLayout(choose);
    auto* track = new QHBoxLayout;
    group.play = toolButton(group.panel, "ButtonPlayAudio" + suffix, QStringLiteral("▶"));
    // Being checkable, the button flips itself on a click before the handler runs.
    // AudioToComponents and updateAudioPlayButtons then set it by what the player is really doing.
    group.play->setCheckable(true);
    group.time = new QLabel(qs(texts::kAudioNoTime), group.panel);
    group.time->setObjectName("LabelAudioTime" + suffix);
    group.name = new QLabel(qs(texts::kAudioNone), group.panel);
    group.name->setObjectName("LabelAudioName" + suffix);
    group.name->installEventFilter(this);
    group.cut = toolButton(group.panel, "ButtonCutAudio" + suffix, qs(texts::kAudioCut));
    group.remove = toolButton(group.panel, "ButtonRemoveAudio" + suffix, qs(texts::kAudioRemove));
    // The file's name on a line of its own, the track's controls below it.
    column->addWidget(group.name);
    track->addWidget(group.play);
    track->addWidget(group.time);
    track->addStretch(1);
    track->addWidget(group.cut);
    track->addWidget(group.remove);
    column->addLayout(track);
    layout->addWidget(group.panel);
    connect(group.choose, &QPushButton::clicked, this, [this, &group] { guarded([&] { AudioChooseClick(group); }); });
    connect(group.play, &QToolButton::clicked, this, [this, &group] { guarded([&] { AudioPlayClick(group); }); });
    connect(group.cut, &QToolButton::clicked, this, [this, &group] { guarded([&] { AudioCutClick(group); }); });
    connect(group.remove, &QToolButton::clicked, this, [this, &group] { guarded([&] { AudioRemoveClick(group); }); });
  };
  makeGroup(AudioSlide, false);

  // When the slide's sound starts.
  auto* start = new QHBoxLayout;
  ComboBoxAudioStart = new QComboBox(PageAudio);
  ComboBoxAudioStart->setObjectName("ComboBoxAudioStart");
  ComboBoxAudioStart->installEventFilter(this);
  // The item's index is itself the stored value: ComboBoxAudioStartChange writes it to
  // SlideTrackStartType and AudioToComponents reads it back as the current index. The order here
  // must therefore follow the engine's start types.
  for (const char* item : {texts::kAudioStartNow, texts::kAudioStartAfterTransition, texts::kAudioStartAfter})
    ComboBoxAudioStart->addItem(qs(item));
  start->addWidget(ComboBoxAudioStart);
  PanelAudioStartTime = new QWidget(PageAudio);
  PanelAudioStartTime->setObjectName("PanelAudioStartTime");
  auto* seconds = new QHBoxLayout(PanelAudioStartTime);
  seconds->setContentsMargins(0, 0, 0, 0);
  EditAudioStart = new controls::TsQmDecimalSpinEdit(PanelAudioStartTime);
  EditAudioStart->setObjectName("EditAudioStart");
  EditAudioStart->core().MinValue = 0;
  EditAudioStart->core().MaxValue = kAudioStartMax;
  EditAudioStart->core().Increment = kAudioStartStep;
  EditAudioStart->core().SetDecimalPlaces(1);
  LabelAudioStartTime = new QLabel(qs(texts::kSecondsUnit), PanelAudioStartTime);
  LabelAudioStartTime->setObjectName("LabelAudioStartTime");
  seconds->addWidget(EditAudioStart);
  seconds->addWidget(LabelAudioStartTime);
  start->addWidget(PanelAudioStartTime);
  start->addStretch(1);
  layout->addLayout(start);
  // The activated signal comes only from a choice by the user, so setCurrentIndex in
  // AudioToComponents does not raise it.
  connect(ComboBoxAudioStart, &QComboBox::activated, this,
          [this](int index) { guarded([this, index] { ComboBoxAudioStartChange(index); }); });
  // Unlike activated, textChanged also fires when the program sets the value; the UpdatingAudio
  // test in the handler keeps such a change from being written back to the slide.
  connect(EditAudioStart->lineEdit(), &QLineEdit::textChanged, this,
          [this] { guarded([this] { EditAudioStartChange(); }); });
  // Once editing is over the stored value is shown again, so text that EditAudioStartChange
  // refused does not stay in the edit after the focus has left it.
  connect(EditAudioStart->lineEdit(), &QLineEdit::editingFinished, this,
          [this] { guarded([this] { AudioToComponents(); }); });

  makeGroup(AudioTransition, true);
  layout->addStretch(1);

  PopupMenuAudioSlide = new QMenu(this);
  PopupMenuAudioSlide->setObjectName("PopupMenuAudioSlide");
  QAction* collection = PopupMenuAudioSlide->addAction(qs(texts::kAudioCollection));
  collection->setObjectName("ItemAudioCollection");
  PopupMenuAudioSlide->addSeparator();
  QAction* file = PopupMenuAudioSlide->addAction(qs(texts::kAudioFile));
  file->setObjectName("ItemAudioFile");
  connect(collection, &QAction::triggered, this, [this] { guarded([this] { AudioCollectionClick(AudioSlide); }); });
  connect(file, &QAction::triggered, this, [this] { guarded([this] { AudioFileClick(AudioSlide); }); });
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int) {
    guarded([this] {
      if (PageControl->currentWidget() == PageAudio) AudioToComponents();
    });
  });

  // The microphone and the collection are reached through callable members, so another source can
  // be put in their place. The click handlers test them for being set before they call them.
  RecordFromMicrophone = [this] { return zt::app::RecordFromMicrophone(context_, this); };
  ChooseSound = [this](const std::string& caption, const std::string& startFile) -> std::optional<std::string> {
    TFormAudioCollection picker(AudioCollectionKind::Sounds, this);
    picker.setWindowTitle(QString::fromStdString(caption));
    picker.SelectFileName = startFile;
    // The picker listens on the same simple player as this page's play buttons, which is why
    // AudioCollectionClick closes that player when the picker returns.
    picker.setBassPlayer(&owner_.ActionsMusic->BassPlayerSimple());
    // An accepted picker with no file name counts as cancelled, so a caller that gets a value gets
    // a non-empty path.
    if (picker.exec() != mrOk || picker.SelectFileName.empty()) return std::nullopt;
    return picker.SelectFileName;
  };
}

// The result points into the current slide's own parameters, or is null when there is no slide. It
// must not be kept past a change of slide; each handler asks for it anew.
engine::TBassTrack* TFormEditor::AudioTrack(const AudioGroup& group) const {
  engine::TSlide* slide = Slide();
  if (slide == nullptr) return nullptr;
  return group.transition ? &slide->AudioParams.TransitionTrack : &slide->AudioParams.SlideTrack;
}

// Carries the slide's audio settings to the widgets, never the other way. The handlers call it
// after a change instead of touching the labels themselves, so the page shows what the slide
// really holds.
void TFormEditor::AudioToComponents() {
  engine::TSlide* slide = Slide();
  if (slide == nullptr || ComboBoxAudioStart == nullptr) return;
  // While this is set the page's handlers return at once, so filling the widgets cannot be taken
  // for the user's edits. The ScopeExit drops it on an exception too.
  UpdatingAudio = true;
  ScopeExit done([this] { UpdatingAudio = false; });
  const engine::TBassPlayer& player = owner_.ActionsMusic->BassPlayerSimple();
  for (AudioGroup* group : {&AudioSlide, &AudioTransition}) {
    // Both tracks exist whenever the slide does, and that was tested above, so the pointer is not
    // null here.
    const engine::TBassTrack& track = *AudioTrack(*group);
    const bool empty = track.IsEmpty();
    std::vector<QWidget*> controls{group->cut, group->time, group->name, group->play, group->remove};
    // The start time concerns the slide's sound alone; its controls go grey together with that
    // group when the slide has no sound.
    if (!group->transition) controls.insert(controls.end(), {LabelAudioStartTime, EditAudioStart, ComboBoxAudioStart});
    for (QWidget* control : controls) control->setEnabled(!empty);
    if (empty) {
      setLabel(group->time, texts::kAudioNoTime);
      setLabel(group->name, texts::kAudioNone);
      group->name->setToolTip(QString());
      group->play->setChecked(false);
      continue;
    }
    setLabel(group->time, MsToTimeText(false, true, true, track.GetDuration()));
    // The name of the file, the whole path as its hint.
    setLabel(group->name, std::filesystem::path(toNativePath(track.FileName())).filename().string());
    group->name->setToolTip(QString::fromStdString(track.FileName()));
    // The player's user data serves as a tag: it holds the play button whose sound was started.
    // The button is down only if the tag is its own and the player is playing.
    group->play->setChecked(player.UserData() == group->play && player.Mode() == engine::bsmPlay);
  }
  const engine::TSlideAudio& audio = slide->AudioParams;
  ComboBoxAudioStart->setCurrentIndex(audio.SlideTrackStartType);
  // Stored milliseconds are shown as seconds, so 2500 becomes 2.5 with the edit's own decimal
  // mark. Comparing the texts avoids setting a value that is already shown.
  const std::string seconds =
      controls::spinDecimalText(audio.SlideTrackStartTime / 1000.0, EditAudioStart->core().GetDecimalPlaces(),
                                EditAudioStart->core().decimalMark());
  // A focused edit is left alone, or a refresh in the middle of typing would replace half-entered
  // text and move the cursor.
  if (EditAudioStart->lineEdit()->text().toStdString() != seconds && !EditAudioStart->lineEdit()->hasFocus())
    EditAudioStart->core().SetValue(audio.SlideTrackStartTime / 1000.0);
  PanelAudioStartTime->setVisible(audio.SlideTrackStartType == engine::SlideTrackStartAfterStartTime);
}

// Stops the simple player only if its tag is one of this page's play buttons; a sound started
// there by someone else plays on. The tag is cleared before the refresh, so the button comes up.
// The borrowed end handler stays with the editor until releaseSimplePlayer.
void TFormEditor::PauseAudioPreview() {
  if (!owner_.ActionsMusic) return;
  engine::TBassPlayer& player = owner_.ActionsMusic->BassPlayerSimple();
  void* user = player.UserData();
  if (user == nullptr || (user != AudioSlide.play && user != AudioTransition.play)) return;
  player.ClearParams();
  player.SetUserData(nullptr);
  AudioToComponents();
}

// Brings the buttons in line with the player when a sound has ended by itself. The tag outlives
// the sound, so the player's mode has to be looked at as well. A button already in the right state
// is not touched.
void TFormEditor::updateAudioPlayButtons() {
  if (!owner_.ActionsMusic || AudioSlide.play == nullptr) return;
  const engine::TBassPlayer& player = owner_.ActionsMusic->BassPlayerSimple();
  const bool playing = player.Mode() == engine::bsmPlay;
  for (AudioGroup* group : {&AudioSlide, &AudioTransition}) {
    const bool down = playing && player.UserData() == group->play;
    if (group->play->isChecked() != down) group->play->setChecked(down);
  }
}

// Gives the simple player back with the end handler that AudioPlayClick saved. A second call does
// nothing, since the borrowed flag is down by then.
void TFormEditor::releaseSimplePlayer() {
  if (!simplePlayerBorrowed_ || !owner_.ActionsMusic) return;
  engine::TBassPlayer& player = owner_.ActionsMusic->BassPlayerSimple();
  // The editor's tag has to go before the old handler returns: that handler reads the user data as
  // a list and would find a button there.
  if (player.UserData() == AudioSlide.play || player.UserData() == AudioTransition.play) {
    player.ClearParams();
    player.SetUserData(nullptr);
  }
  player.SetOnEndPlaying(simplePlayerEnd_);
  simplePlayerEnd_ = nullptr;
  simplePlayerBorrowed_ = false;
}

// The popup is reached through the main form and may outlive the editor, while its OnHide holds a
// pointer to the editor, so the handler must be taken off before the editor goes. Without
// cutPopupUsed_ the popup is not the editor's to close.
void TFormEditor::releaseCutPopup() {
  TFormCutMusic* popup = owner_.FormCutMusic;
  if (popup == nullptr || !cutPopupUsed_) return;
  // Closed while OnHide is still set, so that a hide notice raised by the closing can still reach
  // the editor.
  if (popup->isVisible()) popup->close();
  popup->OnHide = nullptr;
  cutPopupUsed_ = false;
}

// The popup was handed the track itself, so there is nothing to copy back: the labels are read
// again and the form is marked as modified without comparing the cuts.
void TFormEditor::OnHideFormCutMusic() {
  AudioToComponents();
  IsModified = true;
}

// The transition has a file button of its own, so its choose button goes straight to the
// collection. The slide's opens a menu with both sources, two pixels below the button; popup
// returns at once and the menu's actions do the rest.
void TFormEditor::AudioChooseClick(AudioGroup& group) {
  if (UpdatingAudio) return;
  PausePlaying();
  if (group.transition) {
    AudioCollectionClick(group);
    return;
  }
  PopupMenuAudioSlide->popup(group.choose->mapToGlobal(QPoint(0, group.choose->height() + 2)));
}

// The common last step for the collection, a file and a recording. Returns true only if the track
// took the file; the page is refreshed on every way out.
bool TFormEditor::TakeSoundFile(AudioGroup& group, const std::string& file) {
  ScopeExit refresh([this] { AudioToComponents(); });
  engine::TBassTrack* track = AudioTrack(group);
  if (track == nullptr || file.empty()) return false;
  // The length is measured before the track is touched, so a file that cannot be read leaves the
  // old sound and its cut as they were.
  const std::int64_t length = SoundFileLengthMs(file);
  if (length <= 0) {
    AppLog().LogW("DlgEditor - the sound file cannot be read: " + file);
    context_.showMessageBox(std::string(texts::kAudioUnreadable) + "\n" + file, MB_OK | MB_ICONWARNING);
    return false;
  }
  {
    engine::TShowLock lock(show_);
    if (!track->SetFileName(file)) {
      context_.showMessageBox(std::string(engine::SoundFileNameRefusal(file)), MB_OK | MB_ICONWARNING);
      return false;
    }
    // The old cut belonged to the old file, so the new one starts out whole: a sound of 12 seconds
    // gets the range 0 to 12000.
    track->CutBegin = 0;
    track->CutEnd = length;
  }
  IsModified = true;
  return true;
}

// The track is used here only to preselect its present file in the picker; TakeSoundFile looks it
// up again after the dialog.
void TFormEditor::AudioCollectionClick(AudioGroup& group) {
  if (UpdatingAudio) return;
  PausePlaying();
  engine::TBassTrack* track = AudioTrack(group);
  if (track == nullptr || !ChooseSound) return;
  const std::optional<std::string> file = ChooseSound(
      group.transition ? texts::kAudioTransitionCollectionCaption : texts::kAudioSlideCollectionCaption,
      track->FileName());
  engine::TBassPlayer& simple = owner_.ActionsMusic->BassPlayerSimple();
  // Closed on cancel too, since the picker may have left a sound open on it, and before
  // TakeSoundFile goes to read the chosen file.
  simple.Close();
  if (file) (void)TakeSoundFile(group, *file);
  AudioToComponents();
}

void TFormEditor::AudioFileClick(AudioGroup& group) {
  if (UpdatingAudio) return;
  PausePlaying();
  if (!context_.fileDialogs) return;
  FileDialogRequest request;
  request.parent = this;
  request.caption = texts::kAudioOpenCaption;
  request.filter = texts::kMusicFilter;
  request.files = DialogFiles::Music;
  const std::optional<std::string> file = context_.fileDialogs->openFile(request);
  if (!file) return;
  // The music player is closed only once a file has been chosen; a cancelled dialog leaves it as
  // it was.
  owner_.ActionsMusic->PlayerForMusic().Close();
  (void)TakeSoundFile(group, *file);
}

void TFormEditor::ButtonRecordAudioClick() {
  if (UpdatingAudio) return;
  PausePlaying();
  if (!RecordFromMicrophone) return;
  const std::string file = RecordFromMicrophone();
  // An empty path means there is no recording to take, and the slide keeps its present sound.
  if (file.empty()) return;
  owner_.ActionsMusic->PlayerForMusic().Close();
  if (TakeSoundFile(AudioSlide, file)) AppLog().LogI("DlgEditor - the recording is the slide's sound: " + file);
}

void TFormEditor::AudioRemoveClick(AudioGroup& group) {
  if (UpdatingAudio) return;
  PausePlaying();
  engine::TBassTrack* track = AudioTrack(group);
  if (track == nullptr) return;
  const char* question = group.transition ? texts::kAudioRemoveTransitionQuestion : texts::kAudioRemoveSlideQuestion;
  // Asked before the lock is taken, so the show is not held while the question waits for an
  // answer. Anything but Yes keeps the sound.
  if (context_.showMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  {
    engine::TShowLock lock(show_);
    track->Clear();
  }
  IsModified = true;
  AudioToComponents();
}

void TFormEditor::AudioCutClick(AudioGroup& group) {
  if (UpdatingAudio) return;
  PausePlaying();
  engine::TBassTrack* track = AudioTrack(group);
  if (track == nullptr || track->IsEmpty() || owner_.FormCutMusic == nullptr) return;
  engine::TBassPlayer& simple = owner_.ActionsMusic->BassPlayerSimple();
  // The popup is about to use this player. With the tag left in place, updateAudioPlayButtons
  // would press the page's play button while the popup plays.
  simple.SetUserData(nullptr);
  owner_.FormCutMusic->OnHide = [this] { guarded([this] { OnHideFormCutMusic(); }); };
  cutPopupUsed_ = true;
  owner_.FormCutMusic->StartCutMusic(group.cut, track, &simple);
}

// Works as a toggle: a click on the sound now playing stops it, any other click starts this
// group's sound from its cut. The refresh on the way out corrects the button, which the click has
// already flipped.
void TFormEditor::AudioPlayClick(AudioGroup& group) {
  if (UpdatingAudio) return;
  if (IsPlaying()) ButtonPlayClick(false);
  ScopeExit refresh([this] { AudioToComponents(); });
  const engine::TBassTrack* track = AudioTrack(group);
  if (track == nullptr || track->IsEmpty()) return;
  engine::TBassPlayer& player = owner_.ActionsMusic->BassPlayerSimple();
  // The file name is compared as well as the tag, so if the track has got another file since, the
  // click starts the new one instead of stopping.
  const bool playsThis =
      player.UserData() == group.play && player.FileName() == track->FileName() && player.Mode() == engine::bsmPlay;
  if (playsThis) {
    player.ClearParams();
    return;
  }
  // The player's end handler belongs to the music page, which reads the
  // player's user data as its list: while the editor previews on it, the
  // end of a sound only stops it, and the pump lets the button up.
  if (!simplePlayerBorrowed_) {
    // Saved once per borrowing. A second save would store the empty handler set below, and the
    // music page's own would be lost.
    simplePlayerEnd_ = player.OnEndPlaying();
    player.SetOnEndPlaying([](engine::TBassPlayer*) {});
    simplePlayerBorrowed_ = true;
  }
  player.SetUserData(group.play);
  player.Close();
  // The cut and faders are set while the player is closed, the position only after Open has
  // succeeded. With a cut from 3000 to 8000, listening begins three seconds into the file and is
  // bounded at eight.
  player.SetMinPosition(track->CutBegin);
  player.SetMaxPosition(track->CutEnd);
  player.SetFaderIn(track->FaderIn);
  player.SetFaderOut(track->FaderOut);
  player.SetMaxVolume(100);
  player.SetFileName(track->FileName());
  // Zero from Open means failure; it is only logged, and the refresh lets the button up again.
  if (player.Open() == 0) {
    AppLog().LogW("DlgEditor - the sound cannot be played: " + player.LastStatus().message);
    return;
  }
  player.SetPosition(track->CutBegin);
  player.Play();
}

void TFormEditor::ComboBoxAudioStartChange(int index) {
  if (UpdatingAudio) return;
  engine::TSlide* slide = Slide();
  // Choosing the item that is already set changes nothing, so it does not mark the form as
  // modified.
  if (slide == nullptr || index < 0 || index == slide->AudioParams.SlideTrackStartType) return;
  {
    engine::TShowLock lock(show_);
    slide->AudioParams.SlideTrackStartType = index;
  }
  AudioToComponents();
  // The focus can be given only after the refresh, which is what shows the panel for this start
  // type.
  if (index == engine::SlideTrackStartAfterStartTime && PanelAudioStartTime->isVisible()) EditAudioStart->setFocus();
  IsModified = true;
}

// Runs at each change of the text, so a half-typed number is normal here: empty or unreadable text
// just leaves the stored time alone.
void TFormEditor::EditAudioStartChange() {
  if (UpdatingAudio) return;
  engine::TSlide* slide = Slide();
  const std::string text = EditAudioStart->lineEdit()->text().toStdString();
  double seconds = 0;
  if (slide == nullptr || text.empty() ||
      !controls::readSpinDecimal(text, EditAudioStart->core().decimalMark(), seconds)) {
    return;
  }
  // Rounded to the nearest millisecond, since the conversion to int below would cut off a product
  // that falls just short of a whole number.
  const double ms = std::nearbyint(seconds * 1000.0);
  // Out-of-range input is ignored, not clamped: 999 is stored as 999000, while 1000 leaves the old
  // time. Written as a negated test, it also turns away NaN, for which both comparisons are false.
  if (!(ms >= 0 && ms <= kAudioStartMax * 1000.0)) return;
  {
    engine::TShowLock lock(show_);
    slide->AudioParams.SlideTrackStartTime = int(ms);
  }
  IsModified = true;
}

}  // namespace zt::app
