#pragma once
// The popup that trims one sound: a soundtrack track of the timeline or a
// slide's own or transition sound. It shows the whole file on a position
// bar in cut mode with two handles, plays the file on the caller's player,
// shows and takes the cut range as time texts, and on "Сохранить" writes the
// range back. It is made once with the main window and reused; a click
// outside closes it unsaved. The caller learns that it closed through
// OnHide, which it sets before each use.

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <variant>

#include "controls/model/track_list.h"
#include "controls/widgets/posbar_core.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zt::controls {
class TPosbar;
}  // namespace zt::controls

namespace zt::engine {
class TBassPlayer;
class TBassTrack;
}  // namespace zt::engine

namespace zt::app {

inline constexpr int kCutMusicWidth = 495;
inline constexpr int kCutMusicHeight = 135;
inline constexpr std::int64_t kCutMusicMinCutSize = 50;
inline constexpr int kCutMusicRefreshMs = 55;

class TFormCutMusic : public QWidget {
 public:
  explicit TFormCutMusic(QWidget* owner);
  ~TFormCutMusic() override;

  // Places the popup at Control, loads a copy of the track and shows it.
  // A null track only borrows the player.
  void StartCutMusic(QWidget* Control, controls::TMusicTrack* Track, engine::TBassPlayer* Player);
  void StartCutMusic(QWidget* Control, engine::TBassTrack* Track, engine::TBassPlayer* Player);

  // The bar's cut range into the two edits and the working copy.
  void UpdateCutControls();
  void ButtonSaveClick();
  void ButtonCancelClick() { close(); }
  void ButtonPlayClick();
  void ButtonClearClick();
  void ButtonCutLeftClick();
  void ButtonCutRightClick();
  void EditBeginTimeChange();
  // The user typed into Edit: the bar follows, Edit keeps what was typed.
  void EditTimeTyped(QLineEdit* Edit);
  void ProgressBarChangePos(controls::TMovingState MovingState);
  void ProgressBarChangePosEnd(controls::TMovingState MovingState);
  void TimerProgressTimer();

  // Told when the popup hides (closed, saved or clicked away from).
  std::function<void()> OnHide;

  controls::TMusicTrack EditTrack{nullptr};
  controls::TPosbar* ProgressBar = nullptr;
  QLabel* LabelFileName = nullptr;
  QLabel* LabelDuration = nullptr;
  QLabel* LabelCutTime = nullptr;
  QPushButton* ButtonPlay = nullptr;
  QPushButton* ButtonCutLeft = nullptr;
  QPushButton* ButtonCutRight = nullptr;
  QLineEdit* EditBeginTime = nullptr;
  QLineEdit* EditEndTime = nullptr;
  QPushButton* ButtonClear = nullptr;
  QPushButton* ButtonSave = nullptr;
  QPushButton* ButtonCancel = nullptr;
  QTimer TimerProgress;

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  using Original = std::variant<std::monostate, controls::TMusicTrack*, engine::TBassTrack*>;
  void place(QWidget* Control);
  void start(QWidget* Control, Original Track, engine::TBassPlayer* Player);
  // The two edits' times onto the bar, which clamps them.
  void applyEditTimes();
  // UpdateCutControls, leaving the text of `typing` (when not null) as it is.
  void writeCutControls(const QLineEdit* typing);

  Original OriginalTrack;
  engine::TBassPlayer* BassPlayer = nullptr;
  bool UpdatingComponents = false;
  bool fileFound_ = false;
};

}  // namespace zt::app
