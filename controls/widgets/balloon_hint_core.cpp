/*
 * Runs the balloon on two single-shot timers: the delay timer shows it and starts the hide timer,
 * which closes it.
 */
#include "controls/widgets/balloon_hint_core.h"

namespace zt::controls {

TBalloonHintCore::TBalloonHintCore(ui::TimerFactory& timers)
    : delay_(timers.createTimer()), hide_(timers.createTimer()) {
  delay_->setSingleShot(true);
  delay_->setInterval(kBalloonDelay);
  delay_->setOnTimeout([this] {
    setVisible(true);
    hide_->start();
  });
  hide_->setSingleShot(true);
  hide_->setInterval(kBalloonHideAfter);
  hide_->setOnTimeout([this] { setVisible(false); });
}

void TBalloonHintCore::ShowHint(const std::string& Title, Point At) {
  // Stops both timers, so a hide timer left from an earlier balloon cannot close the new one
  // early.
  HideHint();
  title_ = Title;
  at_ = At;
  delay_->start();
}

void TBalloonHintCore::HideHint() {
  delay_->stop();
  hide_->stop();
  setVisible(false);
}

void TBalloonHintCore::setVisible(bool value) {
  if (visible_ == value) return;
  visible_ = value;
  if (onChange) onChange();
}

}  // namespace zt::controls
