#pragma once
// The music controller of the main window: the soundtrack list of the music
// page, the preview of one of its tracks (BassPlayerSimple), the volume and
// fades dialog, fitting the slide times to the music, and the four playlists
// that play a show's sound with the preview: the soundtrack, the own sounds
// of the even and of the odd slides, and the transition sounds.
//
// UI thread only; the players' end handlers come on the sound's sync thread
// and only queue a repaint.

#include <cstdint>
#include <memory>
#include <string>

#include "app/main/controller.h"

class QListWidget;

namespace zt::audio {
class AudioBackend;
}  // namespace zt::audio

namespace zt::ui {
class TickClock;
class TimerFactory;
}  // namespace zt::ui

namespace zt::engine {
class TBassPlayer;
class TBassPlaylist;
}  // namespace zt::engine

namespace zt::controls {
class TTrackList;
}  // namespace zt::controls

namespace zt::app {

class MainForm;

class TActionsMusic : public TController {
 public:
  explicit TActionsMusic(AppContext& context);
  ~TActionsMusic() override;

  void AddMusic();
  void AddMusicFromCollection();
  void ReplaceMusic();
  void RemoveMusic();
  void ClearMusic();
  void CopyMusic();
  void ShowCutForm();
  // The preview of the selected track: stopped when Pause or when it plays
  // that track, else started on it.
  void PlayPauseMusic(bool Pause);
  void MoveMusicToBegin();
  void MoveMusicToEnd();
  void MoveMusicToTop();
  void MoveMusicToBottom();
  void SelectMusic(int Index);
  void SyncMusic();
  void ShowFormFaders();
  // One empty line per soundtrack track (the lines are drawn from the tracks).
  void UpdateMusicListBox();
  // The list's selection, the page's buttons and items, the total length.
  void UpdateComponents();
  // Rebuilds the four playlists from the show and the soundtrack.
  void UpdatePlayers();
  // Plays the four playlists from a show time (ms).
  void Play(long long Time);
  void Pause() { CloseAll(); }
  // Stops the preview of a track and the four playlists.
  void CloseAll();
  // The sum of the tracks' cut lengths, ms.
  std::int64_t GetMusicDuration() const;
  // The show clock in ms (what the playlists ask when they correct their time).
  std::int64_t GetShowTime() const;
  // The cut popup hid: the page follows, the project is modified.
  void CutFormHide();

  // A line for a track just added, and the last line selected as a click on
  // it would (the storyboard's adding of tracks).
  void appendMusicLine();
  void selectLastMusicLine();
  // Whether the preview player plays the track of that line.
  bool PlaysTrack(int Index) const;

  // Makes the players and opens the sound device for them, once: with the
  // first use of a player (something plays or is cut), so that a window
  // that plays nothing holds neither the device nor its libraries.
  void PreparePlayers();
  engine::TBassPlayer& BassPlayerSimple() {
    PreparePlayers();
    return *bassPlayerSimple_;
  }
  engine::TBassPlaylist& PlayerForMusic() {
    PreparePlayers();
    return *PlayerForMusic_;
  }
  engine::TBassPlaylist& PlayerForSlides1() {
    PreparePlayers();
    return *PlayerForSlides1_;
  }
  engine::TBassPlaylist& PlayerForSlides2() {
    PreparePlayers();
    return *PlayerForSlides2_;
  }
  engine::TBassPlaylist& PlayerForTransitions() {
    PreparePlayers();
    return *PlayerForTransitions_;
  }

 private:
  MainForm& form() const;
  controls::TTrackList& tracks() const;
  int trackIndex() const;
  void repaintList() const;
  void repaintTimeLine() const;
  void markModified() const;
  void moveTrack(int from, int to);

  // The call hook hears of the operations a command reached, not of those
  // they run themselves.
  struct Entry {
    explicit Entry(int& depth) : depth_(depth) { ++depth_; }
    ~Entry() { --depth_; }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    bool outer() const { return depth_ == 1; }
    int& depth_;
  };
  int depth_ = 0;

  std::shared_ptr<audio::AudioBackend> audio_;
  std::shared_ptr<ui::TimerFactory> timers_;
  std::shared_ptr<const ui::TickClock> clock_;
  std::unique_ptr<engine::TBassPlaylist> PlayerForMusic_;
  std::unique_ptr<engine::TBassPlaylist> PlayerForSlides1_;
  std::unique_ptr<engine::TBassPlaylist> PlayerForSlides2_;
  std::unique_ptr<engine::TBassPlaylist> PlayerForTransitions_;
  std::unique_ptr<engine::TBassPlayer> bassPlayerSimple_;
};

// The music list's zones: a click left of this plays or stops the track,
// one within kMusicCutZone of the right edge opens the cut popup.
inline constexpr int kMusicPlayZone = 35;
inline constexpr int kMusicCutZone = 80;

}  // namespace zt::app
