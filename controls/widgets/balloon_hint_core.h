#pragma once
// The rules of the balloon that shows the timeline's hover hints, without
// Qt: a request opens it after a delay at a screen point, it closes by itself
// some time later, and hiding cancels either. Its Tag remembers what it was
// last asked to show. The shell draws the balloon as a small tip window of its
// own whenever visible() changes.

#include <functional>
#include <memory>
#include <string>

#include "controls/widgets/skin_picture.h"
#include "platform/ui/timer.h"

namespace zt::controls {

inline constexpr int kBalloonDelay = 1000;     // ms before it shows
inline constexpr int kBalloonHideAfter = 3000;  // ms it stays

class TBalloonHintCore {
 public:
  explicit TBalloonHintCore(ui::TimerFactory& timers);

  // Opens the balloon with Title at the screen point At after the delay; a
  // balloon already shown closes first.
  void ShowHint(const std::string& Title, Point At);
  void HideHint();

  bool visible() const { return visible_; }
  // The request is waiting for its delay.
  bool pending() const { return delay_->isActive(); }
  const std::string& Title() const { return title_; }
  Point position() const { return at_; }

  int Tag = -1;
  // Called whenever visible(), Title() or position() changed.
  std::function<void()> onChange;

 private:
  void setVisible(bool value);

  std::unique_ptr<ui::Timer> delay_;
  std::unique_ptr<ui::Timer> hide_;
  bool visible_ = false;
  std::string title_;
  Point at_;
};

}  // namespace zt::controls
