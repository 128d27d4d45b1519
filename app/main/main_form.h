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

class QAbstractButton;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolButton;
class QTreeView;

namespace zt::controls {
class TPosbar;
class TTimeLine;
}  // namespace zt::controls

namespace zt::app {

class AppContext;
class TActionsBrowser;
class TDragDropForm;
class TActionsEffects;
class TActionsMusic;
class TActionsOpenGL;
class TActionsProject;
class TActionsStoryBoard;
class TActionsTitles;
class TCommandRegistry;
class TActionsTransitions;
class TFrameAnalitics;
class TFrameStart;
class TFormCutMusic;
class TStyleManager;
class TThumbnailListView;
class MainDialogs;

class MainForm : public QMainWindow {
 public:
  static constexpr int kClientWidth = 962;
  static constexpr int kClientHeight = 766;
  static constexpr int kMinWidth = 780;
  static constexpr int kMinHeight = 580;
  static constexpr int kDefaultPageWidth = 640;
  static constexpr int kDefaultTemplateGroup = 2;
  static constexpr int kMaxPreviewCount = 4;

  // The pages of PageControl and of PageControlAdd.
  enum Page { kPageAdd = 0, kPageEffects = 1, kPageTransitions = 2, kPageSave = 3, kPageAnalytics = 4 };
  enum SubPage { kSubPageCollages = 0, kSubPageBrowser = 1, kSubPageClips = 2, kSubPageMusic = 3 };
  // The ready-slide group whose hint asks to call viewers to action.
  static constexpr int kCollageGroupActions = 2;
  // The player side is never narrower than this.
  static constexpr int kMinPanelRightWidth = 270;
  // A button below its width threshold: no caption, the caption as hint.
  static constexpr int kCollapsedButtonWidth = 40;
  // Colours of the sub-page labels (current, others) and of a chosen group.
  static constexpr unsigned kLabelCurrentColour = 0xE8E8E8;
  static constexpr unsigned kLabelOtherColour = 0x212121;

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
  // The session ends (SIGTERM, SIGHUP) and nobody will answer
  // (main_form_end.cpp): a modified project goes to its automatic backup,
  // which the next start offers; no question is asked and the project file
  // is not touched. With no window or task waiting for an answer the window
  // closes as usual, keeping the backup; otherwise whatever closing that
  // window answered would be acted upon (a backup declined and deleted, a
  // load reported as failed), so the program keeps what a close keeps and
  // ends at once with status 0.
  void Terminate();
  bool Terminating() const { return terminating_; }
  void FormKeyDown(int key);

  void LoadMainFormLayout();
  void SaveMainFormLayout();

  // ---- pages and layout (main_form_pages.cpp, main_form_layout.cpp)
  void UpdateSubPageControl();
  void UpdateSlideButtonCaptions();
  void PlaceSlideButtons();
  // The music page's bar keeps every caption whole: where it is too narrow,
  // buttons show their pictures, those that collapse by their widths first.
  void fitMusicBar();
  // FromTimer: TimerResize fired; otherwise a resize restarts it.
  void FormResize(bool FromTimer);
  void PanelRightResize();
  void PageControlChange();
  void PageControlAddChange();
  void PageControlResize();
  // A sub-page label clicked (its Tag).
  void LabelAdd1Click(int Tag);
  void ListBoxCollageGroupClick();
  // The music list clicked at x inside the line of that index.
  void ListBoxMusicClick(int Index, int X);
  // The cursor over the music list at x (a hand over the play and cut ends).
  void ListBoxMusicMouseMove(int Index, int X);
  // The hint panels' close buttons.
  void HintEffectsClose();
  void HintCollageActionsClose();
  void ButtonCloseVideoClick();
  void Image32PreviewResize();
  // A thumbnail chosen (or a key pressed) in a view or the folder tree.
  void BrowserImagesImageSelect(QObject* Sender);
  void TimerUpdatePreviewTimer();
  void ButtonPlayTemplateClick();

  // ---- timeline and player (main_form_player.cpp)
  void TimeLineAddTrackClick();
  void TimeLineChangeFrame();
  void TimeLineDblClick();
  // FromTimeLine false: from the sound icon (the editor opens on its sounds).
  void TimeLineDblClickFrame(bool FromTimeLine);
  void TimeLineMouseDown();
  void TimeLineSelectFrame(bool FromTransitions);
  void TimeLineMoveFrames(bool MovingComplete);
  // A double click on the preview: leaves full screen, else opens the slide
  // editor on the selected slide (NoSender: on its sounds page).
  void PanelPlayerDblClick(bool NoSender);
  // From the start ("Просмотр"), from the position, or a toggle.
  enum class FullscreenFrom { Button, Start, Position };
  void ButtonFullscreenClick(FullscreenFrom From);
  // A press on the player (DoubleClick: the press is part of one).
  void PanelPlayerMouseDown(bool DoubleClick);
  void TimerFullscreenTimer();
  void TimerCheckUpdatesTimer();

  // ---- handlers of menu items and buttons (main_form_menus.cpp)
  void MenuFileClick();
  // OverTimeLine: the music source menu pops up over the timeline.
  void PopupMenuMusicPopup(bool OverTimeLine);
  void ButtonDelAllClick();
  void ButtonRandomTransitionsClick();
  void ButtonApplyEffectClick();
  void BtnImgApplyStyleClick();
  void ButtonSettingsClick();
  void ButtonWatermarkSettingsClick();
  void ItemMusicProjectClick();
  // A page of the product's site ("/tutorial.php"; "" the root).
  void OpenSitePage(const std::string& Path);
  void OpenProposals();
  // The list whose menu a shared shortcut acts in: "music", "browser" or
  // "storyboard".
  std::string FocusedList() const;

  // Fills the item of "Недавние проекты" at Index (0 to 8, the items
  // ItemRecentProject1 to ItemRecentProject9, whose Tag is Index): its
  // caption shown exactly as given (an "&" is doubled here so it is not
  // taken for a mnemonic) and whether it shows; the submenu
  // ItemRecentProjects is enabled while any item shows. Nothing for an
  // Index out of range. A click on an item calls
  // TActionsProject::OpenRecentProject(Tag).
  void SetRecentProjectItem(int Index, const std::string& Caption, bool Visible);

  // Enables PanelMain once the start-up work is done.
  bool startupDone() const { return startupDone_; }

  // The window's commands (menus, shortcuts), by item name.
  TCommandRegistry& Commands() const { return *commands_; }

  // ---- controllers, in their order
  std::unique_ptr<TActionsMusic> ActionsMusic;
  // The music cut popup, made once and reused (owned by the window).
  TFormCutMusic* FormCutMusic = nullptr;
  std::unique_ptr<TActionsOpenGL> ActionsOpenGL;
  std::unique_ptr<TActionsTitles> ActionsTitles;
  std::unique_ptr<TActionsBrowser> ActionsBrowser;
  std::unique_ptr<TActionsProject> ActionsProject;
  std::unique_ptr<TActionsEffects> ActionsEffects;
  std::unique_ptr<TActionsStoryBoard> ActionsStoryBoard;
  std::unique_ptr<TActionsTransitions> ActionsTransitions;
  std::unique_ptr<TStyleManager> StyleManager;
  std::unique_ptr<TFrameStart> FrameStart;
  // The window of drags from the browsers to the timeline (made right after
  // the window, lives until it goes).
  std::unique_ptr<TDragDropForm> DragDropForm;
  // The dialogs the window opens itself (settings, update, about).
  std::unique_ptr<MainDialogs> Dialogs;
  // The statistics page, made on the first visit of its page.
  TFrameAnalitics* FrameAnalitics = nullptr;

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
  bool ShowHintCollageActions = true;
  // The music list's line whose preview played when it was clicked.
  bool MusicWasPlaying = false;

  // ---- controls
  QWidget* PanelMain = nullptr;
  QSplitter* SplitterLeft = nullptr;
  QTabWidget* PageControl = nullptr;
  QWidget* PageAdd = nullptr;
  QWidget* PageEffects = nullptr;
  QWidget* PageTransitions = nullptr;
  QWidget* PageSave = nullptr;
  QWidget* PageAnalytics = nullptr;
  // The sub-page bar over PageControlAdd.
  QWidget* PanelSubPageControl = nullptr;
  QWidget* ImagePanelBg = nullptr;
  QLabel* LabelAdd1 = nullptr;
  QLabel* LabelAdd2 = nullptr;
  QLabel* LabelAdd3 = nullptr;
  QLabel* LabelAdd4 = nullptr;
  QWidget* ImageSelectPage = nullptr;
  QTabWidget* PageControlAdd = nullptr;
  QWidget* PageCollages = nullptr;
  QWidget* PageBrowser = nullptr;
  QWidget* PageClips = nullptr;
  QWidget* PageAddMusic = nullptr;
  // Ready slides.
  QListWidget* ListBoxCollageGroup = nullptr;
  TThumbnailListView* BrowserCollages = nullptr;
  QWidget* PanelHintCollageActions = nullptr;
  QPushButton* ButtonAddCollage = nullptr;
  // Photos.
  QTreeView* ShellTreeView = nullptr;
  TThumbnailListView* BrowserImages = nullptr;
  // Templates.
  TThumbnailListView* BrowserSlides = nullptr;
  QWidget* PanelClipsBottom = nullptr;
  QPushButton* ButtonNewSlide = nullptr;
  QPushButton* ButtonEditSlide = nullptr;
  QPushButton* ButtonDeleteSlide = nullptr;
  QPushButton* ButtonAddSlide = nullptr;
  QPushButton* ButtonSlidesFolder2 = nullptr;
  // Music.
  QListWidget* ListBoxMusic = nullptr;
  QWidget* PanelMusicBottom = nullptr;
  QPushButton* ButtonAddMusic = nullptr;
  QPushButton* ButtonAddMusicBig = nullptr;
  QPushButton* ButtonMusicFaders = nullptr;
  QPushButton* ButtonMusicSync = nullptr;
  QLabel* LabelMusicTime1 = nullptr;
  // Effects.
  TThumbnailListView* BrowserEffects = nullptr;
  QWidget* PanelHint_Effects = nullptr;
  QWidget* PanelEffectsBottom = nullptr;
  QPushButton* ButtonApplyEffect = nullptr;
  QPushButton* ButtonResetAnimation = nullptr;
  QPushButton* ButtonRandomEffects = nullptr;
  // Transitions.
  QTabWidget* PageControlTransitions = nullptr;
  TThumbnailListView* BrowserTransitions[4] = {};
  QWidget* PanelTransitionsBottom = nullptr;
  QPushButton* ButtonRandomTransitions = nullptr;
  // Create.
  QWidget* PanelSaveButtons = nullptr;
  QWidget* PanelRight = nullptr;
  QWidget* PanelPlayerTop = nullptr;
  QWidget* PanelPlayer = nullptr;
  QWidget* PanelPlayerBottom = nullptr;
  QWidget* PanelButtonEdit = nullptr;
  QWidget* PanelStyleEdit = nullptr;
  QToolButton* ButtonFitImages = nullptr;
  QLabel* Image32Preview = nullptr;
  QToolButton* ButtonPlayTemplate = nullptr;
  QWidget* PanelHintAnimation = nullptr;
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
  // The work the first paint does not need: the pages filled, the
  // timeline cells' pictures, the preview's render thread, the sound device
  // and the styles.
  void afterFirstPaint();
  // FormShow, once, when the first show left it to do.
  void runFormShow();

 private:
  void buildControls();
  void buildPlayerBar();
  void buildPlayerSide();
  void buildPages();
  void buildMenus();
  void hookTimeLine();
  void layoutPanelRight();
  void FormDestroy();

  AppContext& context_;
  std::unique_ptr<TCommandRegistry> commands_;
  bool shown_ = false;
  bool firstPaintDone_ = false;
  bool formShowPending_ = false;
  bool pushingBack_ = false;
  bool startupDone_ = false;
  bool destroyed_ = false;
  bool terminating_ = false;
};

}  // namespace zt::app
