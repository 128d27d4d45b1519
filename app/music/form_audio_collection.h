#pragma once
// The two pickers of the program's sounds: the music collection
// (Audio/Music) and the transition sounds (Audio/Transitions). Each lists the
// folder's .mp3 files by name, lets the user listen to them on a player it
// borrows from its caller, and gives the chosen file's path.
//
//   TFormAudioCollection picker(AudioCollectionKind::Music, owner);
//   picker.SelectFileName = current;       // preselected when in the folder
//   picker.setBassPlayer(&player);         // given back when the picker goes
//   if (picker.exec() == mrOk) use(picker.SelectFileName);

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/bass_player.h"

class QListWidget;
class QPushButton;

namespace zt::app {

class AppContext;
class MainForm;

enum class AudioCollectionKind { Music, Sounds };

inline constexpr int kAudioCollectionWidth = 470;
inline constexpr int kAudioCollectionHeight = 360;
inline constexpr int kAudioCollectionLineHeight = 28;

// The folder a picker lists, with a final "/".
std::string AudioCollectionFolder(AudioCollectionKind kind);

class TFormAudioCollection : public QDialog {
 public:
  TFormAudioCollection(AudioCollectionKind kind, QWidget* owner, std::string folder = {});
  // Closes the borrowed player and gives it back its end handler.
  ~TFormAudioCollection() override;

  // Borrows the player: closes it, plays whole files on it and repaints the
  // list when it ends. Null or the same player: nothing.
  void setBassPlayer(engine::TBassPlayer* player);
  // The name a line shows.
  QString displayName(int index) const;
  // Plays or stops the line clicked at x (in the list's coordinates).
  void ListBoxAudioClick(int index, int x);
  // Chooses the selected line: OK with its path when the file exists,
  // Cancel with no path when it does not.
  void ButtonAddClick();
  bool linePlays(int index) const;

  // Run before a choice (the music page stops its preview) and after a file
  // was chosen (it refreshes).
  std::function<void()> beforeChoice;
  std::function<void()> afterChoice;

  AudioCollectionKind kind;
  std::string AudioPath;
  std::string SelectFileName;
  std::vector<std::string> AudioFiles;
  QListWidget* ListBoxAudio = nullptr;
  QPushButton* ButtonAdd = nullptr;
  QPushButton* ButtonCancel = nullptr;

 protected:
  // The preselection.
  void showEvent(QShowEvent* event) override;

 private:
  engine::TBassPlayer* FBassPlayer = nullptr;
  engine::TNotifyEvent FBassOldEndPlaying;
  bool preselected_ = false;
};

// The hint after the first music of this user: shown once (remembered as
// ShowFirstAddMusic in the settings), with the music page brought forward.
void ShowAfterAddMusicHint(MainForm& form, AppContext& context);

}  // namespace zt::app
