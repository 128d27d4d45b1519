#pragma once
// The main window's controllers whose own work is still to come. Each is
// made and freed by the main window in the fixed order and reports that to
// the context; the few calls the start-up, the preview and the closing make
// of them are here with the behaviour they have so far.

#include <string>

namespace zt::app {

class AppContext;

class TController {
 public:
  TController(AppContext& context, std::string name);
  virtual ~TController();
  TController(const TController&) = delete;
  TController& operator=(const TController&) = delete;

 protected:
  AppContext& context_;

 private:
  std::string name_;
};

// Music (the audio player comes with the music controller).
class TActionsMusic : public TController {
 public:
  explicit TActionsMusic(AppContext& context) : TController(context, "ActionsMusic") {}
  void Play(long long /*milliseconds*/) {}
  void Pause() {}
  void UpdateComponents() {}
};

class TActionsTitles : public TController {
 public:
  explicit TActionsTitles(AppContext& context) : TController(context, "ActionsTitles") {}
  void CopyToAppData() {}
};

class TActionsBrowser : public TController {
 public:
  explicit TActionsBrowser(AppContext& context) : TController(context, "ActionsBrowser") {}
  void ClearImagePreview() {}
  void HideImagePreview() {}
};

class TActionsEffects : public TController {
 public:
  explicit TActionsEffects(AppContext& context) : TController(context, "ActionsEffects") {}
  void ShowEffects(int /*category*/) {}
};

class TActionsTransitions : public TController {
 public:
  explicit TActionsTransitions(AppContext& context) : TController(context, "ActionsTransitions") {}
  void ShowPage(int /*page*/, int /*selected*/) {}
  bool TransitionPreviewRuns() const { return false; }
  void StopTransition() {}
};

class TStyleManager : public TController {
 public:
  explicit TStyleManager(AppContext& context) : TController(context, "StyleManager") {}
  void StartFillStyles(const std::string& /*folder*/) {}
};

// The start page.
class TFrameStart : public TController {
 public:
  explicit TFrameStart(AppContext& context) : TController(context, "FrameStart") {}
  void ShowFrame() { shown_ = true; }
  void HideFrame() { shown_ = false; }
  bool IsShown() const { return shown_; }

 private:
  bool shown_ = false;
};

}  // namespace zt::app
