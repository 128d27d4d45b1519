#pragma once
// The main window: its panels, the player bar, the timers, the controllers
// it owns (made and freed in a fixed order), its layout in the settings
// store, the one-shot start-up work and the question on closing.
//
// The controls keep their names as object names. Timers are public QTimer
// members whose handlers are public too, so that tests call a tick.

#include <QMainWindow>
#include <QTimer>

#include <memory>
#include <string>

class QLabel;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolButton;

namespace zt::controls {
class TPosbar;
class TTimeLine;
}  // namespace zt::controls

namespace zt::app {

class AppContext;
class TActionsBrowser;
class TActionsEffects;
class TActionsMusic;
class TActionsOpenGL;
class TActionsProject;
class TActionsStoryBoard;
class TActionsTitles;
class TCommandRegistry;
class TActionsTransitions;
class TFrameStart;
class TStyleManager;

class MainForm : public QMainWindow {
 public:
  static constexpr int kClientWidth = 962;
  static constexpr int kClientHeight = 766;
  static constexpr int kMinWidth = 780;
  static constexpr int kMinHeight = 580;
  static constexpr int kDefaultPageWidth = 640;
  static constexpr int kDefaultTemplateGroup = 2;
  static constexpr int kMaxPreviewCount = 4;

  explicit MainForm(AppContext& context, QWidget* parent = nullptr);
  ~MainForm() override;

  AppContext& context() const { return context_; }

  // ---- form events
  void FormShow();
  void FormActivate();
  void FormDeactivate();
  void TimerOnActivateTimer();
  // Whether the window may close; asks to save a modified project.
  bool FormCloseQuery();
  void FormKeyDown(int key);
  // A double click on the preview: leaves full screen, else opens the slide
  // editor on the selected slide.
  void PanelPlayerDblClick();

  void LoadMainFormLayout();
  void SaveMainFormLayout();

  // Enables PanelMain once the start-up work is done.
  bool startupDone() const { return startupDone_; }

  // The window's commands (menus, shortcuts), by item name.
  TCommandRegistry& Commands() const { return *commands_; }

  // ---- controllers, in their order
  std::unique_ptr<TActionsMusic> ActionsMusic;
  std::unique_ptr<TActionsOpenGL> ActionsOpenGL;
  std::unique_ptr<TActionsTitles> ActionsTitles;
  std::unique_ptr<TActionsBrowser> ActionsBrowser;
  std::unique_ptr<TActionsProject> ActionsProject;
  std::unique_ptr<TActionsEffects> ActionsEffects;
  std::unique_ptr<TActionsStoryBoard> ActionsStoryBoard;
  std::unique_ptr<TActionsTransitions> ActionsTransitions;
  std::unique_ptr<TStyleManager> StyleManager;
  std::unique_ptr<TFrameStart> FrameStart;

  std::string StartPath;
  bool IsFirstRun = false;
  bool IsFirstActivation = true;
  bool ShowDlgAfterCollage = true;
  // Kept for the pages that come later, read from and written to the layout.
  int PageWidth = kDefaultPageWidth;  // PageControl.Width
  int ShellPanelWidth = 200;
  int TemplateGroup = kDefaultTemplateGroup;  // BrowserSlides.Tag
  int PreviewCount = 0;                       // ButtonPlayTemplate.Tag
  bool ShowHintEffects = true;

  // ---- controls
  QWidget* PanelMain = nullptr;
  QSplitter* SplitterLeft = nullptr;
  QTabWidget* PageControl = nullptr;
  QWidget* PanelRight = nullptr;
  QWidget* PanelPlayerTop = nullptr;
  QWidget* PanelPlayer = nullptr;
  QWidget* PanelPlayerBottom = nullptr;
  QWidget* PanelButtonEdit = nullptr;
  QWidget* PanelStyleEdit = nullptr;
  QToolButton* ButtonPlay = nullptr;
  QToolButton* ButtonStop = nullptr;
  QToolButton* ButtonFullscreen = nullptr;
  controls::TPosbar* TrackBar = nullptr;
  QLabel* LabelTime1 = nullptr;
  QLabel* LabelTime2 = nullptr;
  QLabel* LabelMusicTime2 = nullptr;
  controls::TTimeLine* TimeLine = nullptr;
  QStatusBar* StatusBar = nullptr;
  QLabel* StatusPanel0 = nullptr;
  QLabel* StatusPanel1 = nullptr;

  // ---- timers
  QTimer TimerOpenGL;
  QTimer TimerOnActivate;
  QTimer TimerBackup;
  QTimer TimerCheckUpdates;
  QTimer TimerResize;
  QTimer TimerUpdatePreview;
  QTimer TimerFullscreen;

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void buildPlayerBar();
  void layoutPanelRight();
  void FormDestroy();

  AppContext& context_;
  std::unique_ptr<TCommandRegistry> commands_;
  bool shown_ = false;
  bool startupDone_ = false;
  bool destroyed_ = false;
};

}  // namespace zt::app
