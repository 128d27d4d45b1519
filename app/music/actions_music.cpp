/*
 * Runs the music page's commands on the track list that the timeline core owns, and plays a show's
 * sound through four playlists. Many commands first stop the preview with PlayPauseMusic(true),
 * then change the tracks and end in UpdateComponents, which brings lines, buttons and total length
 * back in step. The list widget's lines carry no data, so the track list and the timeline's track
 * index are what counts. Play closes everything, has UpdatePlayers rebuild the playlists from the
 * show, seeks all four and then starts them. A depth counter shared by the commands lets only the
 * outermost one report itself through called().
 */
#include "app/music/actions_music.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

#include "app/browser/actions_browser.h"
#include "app/main/app_context.h"
#include "app/main/commands.h"
#include "app/main/main_form.h"
#include "app/main/form_progress.h"
#include "app/music/core/music_players.h"
#include "app/music/form_audio_collection.h"
#include "app/music/form_cut_music.h"
#include "app/music/form_faders.h"
#include "app/music/music_ui_texts.h"
#include "app/music/sound_file_length.h"
#include "app/preview/actions_opengl.h"
#include "app/project/actions_project.h"
#include "app/storyboard/actions_story_board.h"
#include "controls/model/frame_list.h"
#include "controls/model/sound_bounds.h"
#include "controls/model/track_list.h"
#include "controls/widgets/timeline.h"
#include "engine/audio/bass_playlist.h"
#include "engine/base/playback_clock.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/message_box.h"
#include "foundation/text_helpers.h"
#include "platform/audio/one_shot_timers.h"
#include "platform/ui/qt/qt_timers.h"

namespace zt::app {

namespace {

// Where no sound device is given: every player stays silent.
class SilentAudio final : public audio::AudioBackend {
 public:
  // Empties the caller's pointer as well as failing, so a mixer left there by an earlier call
  // cannot be taken for a working one.
  platform::Status acquireOutput(std::shared_ptr<audio::Mixer>& mixer) override {
    mixer.reset();
    return platform::Status::failure(platform::ErrorKind::Failed, "no sound output");
  }
  platform::Status openSource(const std::string& path, std::unique_ptr<audio::PcmSource>&) override {
    return platform::Status::failure(platform::ErrorKind::Failed, "no sound output for " + path);
  }
};

}  // namespace

// A service that the context lacks gets a default here, so PreparePlayers can dereference all
// three pointers without a check. No player is made yet.
TActionsMusic::TActionsMusic(AppContext& context)
    : TController(context, "ActionsMusic"),
      audio_(context.audio ? context.audio : std::make_shared<SilentAudio>()),
      timers_(context.uiTimers ? context.uiTimers : std::make_shared<ui::QtTimerFactory>()),
      clock_(context.tickClock ? context.tickClock : std::make_shared<ui::SteadyTickClock>()) {}

void TActionsMusic::PreparePlayers() {
  // The preview player is stored last, after the four playlists, so finding it set means that all
  // five exist. A new player must be made before that final assignment, or a failure half way
  // would leave it null behind this test.
  if (bassPlayerSimple_) return;
  // Opening the sound device may take long (a sound server that does not
  // answer at once, or none at all): the window is shown first.
  auto makeList = [this] {
    // The list is handed the objects themselves, not the shared pointers, so audio_, timers_ and
    // clock_ have to outlive it; the destructor resets the players while those members still
    // exist.
    auto list = std::make_unique<engine::TBassPlaylist>(*audio_, *timers_, *clock_, context_.delayedStarts.get());
    list->SetOnFixTime([this](engine::TBassPlayer*) { return GetShowTime(); });
    return list;
  };
  PlayerForMusic_ = makeList();
  PlayerForSlides1_ = makeList();
  PlayerForSlides2_ = makeList();
  PlayerForTransitions_ = makeList();
  auto simple = std::make_unique<engine::TBassPlayer>(*audio_, *timers_);
  simple->Init();
  // The end of a preview repaints the list that started it (from the sound's
  // sync thread, so through the list's event queue).
  simple->SetOnEndPlaying([](engine::TBassPlayer* player) {
    auto* list = static_cast<QListWidget*>(player->UserData());
    if (list == nullptr) return;
    // The queued update runs later, when the widget may already be destroyed. The guarded pointer
    // reads null by then, and the lambda does nothing.
    QPointer<QWidget> viewport = list->viewport();
    QMetaObject::invokeMethod(
        viewport, [viewport] { if (viewport) viewport->update(); }, Qt::QueuedConnection);
  });
  bassPlayerSimple_ = std::move(simple);
}

TActionsMusic::~TActionsMusic() {
  // The popup gives the preview player back before the player goes.
  if (context_.mainForm && context_.mainForm->FormCutMusic) {
    // The handler is cleared before hide(), since it would otherwise run CutFormHide, which
    // refreshes the page and marks the project modified in the middle of the teardown.
    context_.mainForm->FormCutMusic->OnHide = nullptr;
    context_.mainForm->FormCutMusic->hide();
  }
  CloseAll();
  PlayerForMusic_.reset();
  PlayerForSlides1_.reset();
  PlayerForSlides2_.reset();
  PlayerForTransitions_.reset();
  bassPlayerSimple_.reset();
}

// Dereferences the main form without a check, so it may be called only while that form exists;
// GetShowTime tests the pointer first for this reason.
MainForm& TActionsMusic::form() const { return *context_.mainForm; }

controls::TTrackList& TActionsMusic::tracks() const { return form().TimeLine->core().TrackList(); }

// The selection lives in the timeline core, not in the list widget. It is -1 when no track is
// selected, which the commands test before they use it.
int TActionsMusic::trackIndex() const { return form().TimeLine->core().GetTrackIndex(); }

void TActionsMusic::repaintList() const {
  if (form().ListBoxMusic) form().ListBoxMusic->viewport()->update();
}

void TActionsMusic::repaintTimeLine() const { form().TimeLine->core().RepaintNow(); }

void TActionsMusic::markModified() const { form().ActionsProject->IsModified = true; }

// Pauses the show's preview first, so that it and a single track are not heard together. Passing
// true only ever stops, which is how the other commands use it; passing false toggles the selected
// track.
void TActionsMusic::PlayPauseMusic(bool Pause) {
  const Entry entry(depth_);
  if (entry.outer()) called("PlayPauseMusic", Pause ? 1 : 0);
  MainForm& f = form();
  if (f.ActionsOpenGL) f.ActionsOpenGL->PauseIfPlaying();
  engine::TBassPlayer& player = BassPlayerSimple();
  const int index = trackIndex();
  const controls::TMusicTrack* track = tracks().GetTrack(index);
  if (track != nullptr) {
    // Tracks are matched by file name and not by position, so a track and the copy CopyMusic made
    // of it count as the same one here and in PlaysTrack.
    const bool playsIt = player.Mode() == engine::bsmPlay && player.FileName() == track->FileName;
    if (playsIt || Pause) {
      player.Close();
    } else {
      player.ClearParams();
      // Must be set before Play: the end handler repaints the list named here, and PlaysTrack
      // compares it to tell this preview from other uses of the player.
      player.SetUserData(f.ListBoxMusic);
      player.SetFileName(track->FileName);
      if (player.Open() != 0) player.Play();
    }
  } else if (Pause) {
    // With no track selected a toggle leaves the player alone, and only a request to stop closes
    // it.
    player.Close();
  }
  repaintList();
}

bool TActionsMusic::PlaysTrack(int Index) const {
  const controls::TMusicTrack* track = tracks().GetTrack(Index);
  // Tests the member rather than calling BassPlayerSimple(), so that asking about a line never
  // makes the players or opens the sound device.
  if (track == nullptr || !bassPlayerSimple_) return false;
  const engine::TBassPlayer& player = *bassPlayerSimple_;
  if (player.UserData() != form().ListBoxMusic) return false;
  if (form().ActionsOpenGL && form().ActionsOpenGL->IsPlaying()) return false;
  return player.Mode() == engine::bsmPlay && player.FileName() == track->FileName;
}

void TActionsMusic::AddMusic() {
  const Entry entry(depth_);
  if (entry.outer()) called("AddMusic");
  PlayPauseMusic(true);
  MainForm& f = form();
  FileDialogRequest request;
  request.parent = &f;
  request.filter = texts::kMusicFilter;
  request.files = DialogFiles::Music;
  // A cancelled dialog and a context without file dialogs both end as an empty vector, which adds
  // nothing and only refreshes the page.
  const std::vector<std::string> files = context_.fileDialogs ? context_.fileDialogs->openFiles(request)
                                                              : std::vector<std::string>{};
  if (!files.empty()) {
    f.ActionsStoryBoard->AddTracks(files);
    if (f.ListBoxMusic->count() > 0) ShowAfterAddMusicHint(f, context_);
  }
  UpdateComponents();
}

void TActionsMusic::AddMusicFromCollection() {
  const Entry entry(depth_);
  if (entry.outer()) called("AddMusicFromCollection");
  MainForm& f = form();
  TFormAudioCollection picker(AudioCollectionKind::Music, &f);
  picker.beforeChoice = [this] { PlayPauseMusic(true); };
  picker.afterChoice = [this] { UpdateComponents(); };
  if (engine::TSlideContainer* show = f.ActionsOpenGL ? f.ActionsOpenGL->Show() : nullptr) {
    // The lock ends with this block, before exec() starts the dialog's own event loop. Held any
    // longer, it would keep others waiting for the show until the dialog closed.
    engine::TShowLock lock(*show);
    if (const engine::TSlide* slide = show->getCurrentSlide())
      picker.SelectFileName = slide->AudioParams.TransitionTrack.FileName();
  }
  picker.setBassPlayer(&BassPlayerSimple());
  if (picker.exec() != mrOk || picker.SelectFileName.empty()) return;
  // The picker was lent this same player, so whatever it left open is closed before the file joins
  // the soundtrack.
  BassPlayerSimple().Close();
  // The chosen file joins the soundtrack; the slides' own sounds stay theirs.
  if (f.ActionsStoryBoard->AddTrack(picker.SelectFileName) && f.ListBoxMusic->count() > 0)
    ShowAfterAddMusicHint(f, context_);
}

void TActionsMusic::ReplaceMusic() {
  const Entry entry(depth_);
  if (entry.outer()) called("ReplaceMusic");
  PlayPauseMusic(true);
  controls::TMusicTrack* track = tracks().GetTrack(trackIndex());
  if (track == nullptr || !context_.fileDialogs) return;
  FileDialogRequest request;
  request.parent = &form();
  request.filter = texts::kMusicFilter;
  request.files = DialogFiles::Music;
  const std::optional<std::string> file = context_.fileDialogs->openFile(request);
  if (!file) return;
  PlayerForMusic().Close();
  const std::int64_t length = SoundFileLengthMs(*file);
  if (length <= 0) return;  // a file that cannot be read changes nothing
  // The cut is reset along with the name because the old points belong to the old file: a cut from
  // 10000 to 20000 would run past the end of a new file of 15000 ms.
  track->FileName = *file;
  track->Duration = length;
  track->CutBegin = 0;
  track->CutEnd = length;
  UpdateMusicListBox();
  UpdateComponents();
  repaintTimeLine();
  markModified();
}

void TActionsMusic::RemoveMusic() {
  const Entry entry(depth_);
  if (entry.outer()) called("RemoveMusic");
  const int index = trackIndex();
  if (index == -1) return;
  PlayPauseMusic(true);
  form().ActionsStoryBoard->DeleteTrack(index);
  UpdateComponents();
  repaintTimeLine();
}

void TActionsMusic::ClearMusic() {
  const Entry entry(depth_);
  if (entry.outer()) called("ClearMusic");
  PlayPauseMusic(true);
  controls::TTrackList& list = tracks();
  if (list.Count() == 0) return;
  if (context_.showMessageBox(texts::kMusicClearQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  for (int i = 0; i < list.Count(); ++i) list.GetTrack(i)->SetSelect(false);
  list.Clear(false);
  // The lines have to be removed here, as UpdateComponents adds missing lines but never takes
  // surplus ones away.
  form().ListBoxMusic->clear();
  UpdateComponents();
  markModified();
}

void TActionsMusic::CopyMusic() {
  const Entry entry(depth_);
  if (entry.outer()) called("CopyMusic");
  PlayPauseMusic(true);
  controls::TTrackList& list = tracks();
  const int index = trackIndex();
  const controls::TMusicTrack* track = list.GetTrack(index);
  if (track == nullptr) return;
  auto copy = std::make_unique<controls::TMusicTrack>(&list);
  copy->Assign(track);
  copy->SetSelect(false);
  list.InsertTrack(index + 1, std::move(copy));
  // The copy of track 2 goes in at 3 and is selected there before the lines are rebuilt, so that
  // UpdateComponents reads the new index and puts the current row on it.
  form().TimeLine->core().SelectMusic(index + 1);
  UpdateMusicListBox();
  UpdateComponents();
  markModified();
}

// Both positions must be valid, which the callers check. The number of lines stays the same and
// they hold no data, so a new order needs repainting but no rebuilding.
void TActionsMusic::moveTrack(int from, int to) {
  tracks().MoveTrack(from, to);
  UpdateComponents();
  repaintTimeLine();
  repaintList();
}

void TActionsMusic::MoveMusicToBegin() {
  const Entry entry(depth_);
  if (entry.outer()) called("MoveMusicToBegin");
  PlayPauseMusic(true);
  const int i = trackIndex();
  // One test covers both no selection (-1) and a track that is already first (0).
  if (i > 0) moveTrack(i, 0);
}

void TActionsMusic::MoveMusicToEnd() {
  const Entry entry(depth_);
  if (entry.outer()) called("MoveMusicToEnd");
  PlayPauseMusic(true);
  const int i = trackIndex();
  const int n = tracks().Count();
  // Of 5 tracks, those at 0 to 3 can move to position 4; the last one and no selection (-1) are
  // left out.
  if (i >= 0 && i < n - 1) moveTrack(i, n - 1);
}

// Moves the track one place up, not to the top of the list: track 3 goes to 2.
void TActionsMusic::MoveMusicToTop() {
  const Entry entry(depth_);
  if (entry.outer()) called("MoveMusicToTop");
  PlayPauseMusic(true);
  const int i = trackIndex();
  if (i > 0) moveTrack(i, i - 1);
}

// Moves the track one place down, not to the end: track 1 goes to 2.
void TActionsMusic::MoveMusicToBottom() {
  const Entry entry(depth_);
  if (entry.outer()) called("MoveMusicToBottom");
  PlayPauseMusic(true);
  const int i = trackIndex();
  if (i >= 0 && i < tracks().Count() - 1) moveTrack(i, i + 1);
}

void TActionsMusic::SelectMusic(int Index) {
  const Entry entry(depth_);
  if (entry.outer()) called("SelectMusic", Index);
  PlayPauseMusic(true);
  // The core has to learn the index before UpdateComponents runs, because that reads it back
  // through trackIndex() to set the row and the buttons.
  form().TimeLine->core().SelectMusic(Index);
  form().ActionsBrowser->UpdateButtons();
  UpdateComponents();
}

void TActionsMusic::ShowCutForm() {
  const Entry entry(depth_);
  if (entry.outer()) called("ShowCutForm");
  PlayPauseMusic(true);
  MainForm& f = form();
  controls::TMusicTrack* track = tracks().GetTrack(trackIndex());
  if (track == nullptr || f.FormCutMusic == nullptr) return;
  // The popup is handed the music list, so the page that carries the list is brought to the front
  // first.
  if (f.PageControlAdd->currentWidget() != f.PageAddMusic) {
    f.PageControl->setCurrentIndex(MainForm::kPageAdd);
    f.PageControlAdd->setCurrentWidget(f.PageAddMusic);
    f.PageControlAddChange();
  }
  // Set before the popup starts, so that no hide after that goes unheard.
  f.FormCutMusic->OnHide = [this] { CutFormHide(); };
  f.FormCutMusic->StartCutMusic(f.ListBoxMusic, track, &BassPlayerSimple());
}

void TActionsMusic::CutFormHide() {
  UpdateComponents();
  repaintTimeLine();
  markModified();
}

void TActionsMusic::SyncMusic() {
  const Entry entry(depth_);
  if (entry.outer()) called("SyncMusic");
  MainForm& f = form();
  f.ActionsOpenGL->PauseIfPlaying();
  controls::TFrameList& cells = f.TimeLine->core().FrameList();
  if (tracks().Count() == 0 || cells.Count() == 0) return;
  if (context_.showMessageBox(texts::kMusicSyncQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES) {
    // For 60000 ms over 4 cells, Share is 15000 and Transition 3000. The first cell lasts 15000
    // and the other three 18000 each; less three overlaps of 3000 that makes 60000 again.
    const SyncTimes times = SyncMusicTimes(GetMusicDuration(), cells.Count());
    for (int i = 0; i < cells.Count(); ++i) {
      controls::TFrame& cell = *cells.GetFrame(i);
      cell.Duration = static_cast<std::int32_t>(i == 0 ? times.Share : times.Share + times.Transition);
      cell.EffectDuration = static_cast<std::int32_t>(times.Transition);
    }
  }
  f.ActionsStoryBoard->UpdateTimeFromTimeLine();
  UpdateComponents();
  f.ActionsOpenGL->ChangeTrackBar();
  markModified();
}

void TActionsMusic::ShowFormFaders() {
  const Entry entry(depth_);
  if (entry.outer()) called("ShowFormFaders");
  MainForm& f = form();
  f.ActionsOpenGL->PauseIfPlaying();
  controls::TTrackList& list = tracks();
  TFormFaders dialog(&f);
  // The track list is written only after OK, so cancelling leaves its settings as they were.
  // Changed ones reach the players with the next UpdatePlayers, which copies them into every
  // soundtrack track.
  dialog.load(list.Volume, list.FadersStart, list.FadersEnd, list.FadersEnabled);
  if (dialog.exec() != mrOk) return;
  // The volume is kept in one byte, so the dialog's value must lie within 0 to 255; a larger one
  // would lose its upper bits.
  list.Volume = static_cast<std::uint8_t>(dialog.volume());
  list.FadersEnabled = dialog.fadersEnabled();
  list.FadersStart = dialog.faderInMs();
  list.FadersEnd = dialog.faderOutMs();
  markModified();
}

// Clearing the widget deletes its items and loses the current row, so callers follow with
// UpdateComponents, which sets the row again.
void TActionsMusic::UpdateMusicListBox() {
  PlayPauseMusic(true);
  QListWidget* list = form().ListBoxMusic;
  list->clear();
  for (int i = 0; i < tracks().Count(); ++i) list->addItem(new QListWidgetItem());
}

void TActionsMusic::appendMusicLine() { form().ListBoxMusic->addItem(new QListWidgetItem()); }

// The track must already be in the list: with none there this would select -1.
void TActionsMusic::selectLastMusicLine() { SelectMusic(tracks().Count() - 1); }

void TActionsMusic::UpdateComponents() {
  const Entry entry(depth_);
  if (entry.outer()) called("UpdateComponents");
  MainForm& f = form();
  QListWidget* list = f.ListBoxMusic;
  // A project read from a file brings its tracks without their lines.
  while (list->count() < tracks().Count()) list->addItem(new QListWidgetItem());
  const int i = trackIndex();
  const int n = list->count();
  // A row of -1 leaves the widget without a current line, matching a timeline with no selected
  // track.
  list->setCurrentRow(i);
  f.ButtonAddMusicBig->setVisible(n < 1);
  // Controls are looked up by name at run time, and a name that matches neither a button nor an
  // action is skipped silently. A renamed control therefore keeps its old state until its name is
  // changed here too.
  auto enable = [&f](std::initializer_list<const char*> names, bool on) {
    for (const char* name : names) {
      if (auto* button = f.findChild<QPushButton*>(name)) button->setEnabled(on);
      if (QAction* item = f.Commands().action(name)) item->setEnabled(on);
    }
  };
  enable({"ButtonDelMusic", "ItemMusicCut", "ItemMusicDel", "ItemMusicCopy", "ItemMusicReplace"}, i != -1);
  enable({"ButtonMoveMusic1", "ItemMusicMove1"}, i > 0);
  enable({"ButtonMoveMusic2", "ItemMusicMove2"}, i != -1 && i < n - 1);
  enable({"ButtonClearMusic", "ButtonMusicSync", "ButtonMusicFaders", "ItemMusicClear"}, n > 0);
  f.LabelMusicTime1->setText(QString::fromUtf8(std::string(texts::kMusicTotalLength) + " " +
                                               MsToTimeText(false, true, true, GetMusicDuration())));
  repaintList();
}

std::int64_t TActionsMusic::GetMusicDuration() const {
  // Each cut counts from 0 up, and the sum stops at the largest time there
  // is rather than wrap round to a negative one.
  std::int64_t total = 0;
  const controls::TTrackList& list = tracks();
  for (int i = 0; i < list.Count(); ++i) {
    const controls::TMusicTrack* track = list.GetTrack(i);
    total = controls::AddSoundTimes(total, controls::SoundCutLength(track->CutBegin, track->CutEnd));
  }
  return total;
}

std::int64_t TActionsMusic::GetShowTime() const {
  // While the slide editor is open its own clock (slot 1) runs the show's
  // sound; the main preview's stands still meanwhile.
  engine::TMyTimer* clock = engine::GpuTimers[1].load();
  if (clock == nullptr) clock = context_.mainForm && form().ActionsOpenGL ? form().ActionsOpenGL->Clock() : nullptr;
  return clock ? ShowTimeMs(clock->Get()) : 0;
}

void TActionsMusic::UpdatePlayers() {
  std::vector<SlideSoundPlace> places;
  double allTime = 0;
  ShowPlaylists lists;
  if (engine::TSlideContainer* show = form().ActionsOpenGL ? form().ActionsOpenGL->Show() : nullptr) {
    // The lock covers the calculation as well as the loop, since each place holds a pointer into
    // its slide's AudioParams. The resulting lists hold copies, so the playlists can be filled
    // after it is released.
    engine::TShowLock lock(*show);
    for (int i = 0; i < show->Count(); ++i) {
      const engine::TSlide* slide = show->Get(i);
      places.push_back({slide->mTimeLength, slide->mBeginTime, slide->mAnimationLength, &slide->AudioParams});
    }
    allTime = show->mAllTime.load();
    lists = app::UpdatePlayers(places, tracks(), allTime);
  } else {
    // Without a show there are no places and the time is 0, so only the soundtrack list can get
    // tracks, with a maximum duration of 0.
    lists = app::UpdatePlayers(places, tracks(), allTime);
  }
  auto fill = [](engine::TBassPlaylist& playlist, const std::vector<engine::TBassTrack>& from) {
    // Emptied first, so that repeated calls replace the tracks instead of piling them up. The
    // playlist owns its own copy of each track.
    playlist.Clear();
    for (const engine::TBassTrack& track : from) playlist.Add(std::make_unique<engine::TBassTrack>(track));
  };
  fill(PlayerForMusic(), lists.Music);
  PlayerForMusic().SetMaxDurationPlayList(lists.MusicMaxDuration);
  fill(PlayerForSlides1(), lists.Slides1);
  fill(PlayerForSlides2(), lists.Slides2);
  fill(PlayerForTransitions(), lists.Transitions);
}

void TActionsMusic::Play(long long Time) {
  CloseAll();
  UpdatePlayers();
  // All four lists are moved to the time before any is started, so that a slow seek in one does
  // not make it start behind the others.
  for (engine::TBassPlaylist* list : {&PlayerForMusic(), &PlayerForSlides1(), &PlayerForSlides2(),
                                      &PlayerForTransitions()})
    list->SeekToTime(Time);
  for (engine::TBassPlaylist* list : {&PlayerForMusic(), &PlayerForSlides1(), &PlayerForSlides2(),
                                      &PlayerForTransitions()})
    list->Play();
  // Takes the highlight off the music list while the show plays; the next UpdateComponents sets
  // the row again from the timeline's index.
  if (context_.mainForm && form().ListBoxMusic) form().ListBoxMusic->setCurrentRow(-1);
}

void TActionsMusic::CloseAll() {
  if (bassPlayerSimple_) bassPlayerSimple_->ClearParams();
  // Uses the members and not the accessors, which would make the players just to close them, even
  // from the destructor.
  for (auto* list : {PlayerForMusic_.get(), PlayerForSlides1_.get(), PlayerForSlides2_.get(),
                     PlayerForTransitions_.get()})
    if (list) list->Close();
}

}  // namespace zt::app
