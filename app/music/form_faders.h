#pragma once
// The soundtrack's volume and fades dialog ("Настройки музыки"): a volume
// bar of 5..100 % in steps of 5 and the fade-in and fade-out times of
// 1..100 s in steps of 0.5, with the check box that switches the fades on.

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

namespace zt::controls {
class TsQmDecimalSpinEdit;
}  // namespace zt::controls

namespace zt::app {

inline constexpr int kFadersVolumeMin = 5;
inline constexpr int kFadersVolumeMax = 100;
inline constexpr int kFadersVolumeStep = 5;
inline constexpr double kFadersSecondsMin = 1.0;
inline constexpr double kFadersSecondsMax = 100.0;
inline constexpr double kFadersSecondsStep = 0.5;

class TFormFaders : public QDialog {
 public:
  explicit TFormFaders(QWidget* owner);

  // Fills the controls; the check box last, so that the fade edits' change
  // does not decide it.
  void load(int Volume, std::int32_t FadersStartMs, std::int32_t FadersEndMs, bool FadersEnabled);
  int volume() const;
  bool fadersEnabled() const;
  // The fade times in ms (rounded).
  std::int32_t faderInMs();
  std::int32_t faderOutMs();

  QSlider* TrackBarVolume = nullptr;
  QLabel* LabelVolumeValue = nullptr;
  QCheckBox* CheckBoxEnabled = nullptr;
  controls::TsQmDecimalSpinEdit* EditFaderIn = nullptr;
  controls::TsQmDecimalSpinEdit* EditFaderOut = nullptr;
  QPushButton* ButtonSave = nullptr;
  QPushButton* ButtonCancel = nullptr;
};

}  // namespace zt::app
