#pragma once
// The slide editor: a modal window that edits the show's selected slide in
// place and previews it live on its own panel, drawn by the render thread of
// GPU slot 1 with its own clock. The caller (the preview controller) stops
// the main preview and keeps a snapshot of the show before it opens the
// window; hiding the window hands slot 1's pictures and buffers back through
// the editor's thread, ends that thread and resumes the main preview,
// rebuilt from the snapshot unless the slide was saved.
//
// Three modes: normal ("Редактор слайда"), template editing ("Редактор
// заставок", Save writes a slide template) and preview-only ("Просмотр",
// nothing editable, plays by itself, nothing restored or stored). Modal
// results: 1 after Save, 2 after Cancel or the close box, 10 from
// "Добавить в презентацию".
//
// The 1 ms pump (TimerOpenGLTimer) keeps the pages, the time labels and the
// position bar in step with the show and does work only on change. Mouse
// and keyboard editing on the panel (form_editor_mouse.cpp) pass points to
// the engine's editing handles; the render thread applies a drag while it
// draws.
//
// The controls (form_editor_controls.h) keep their names as object names;
// they, the timers and the handlers are public so that tests reach them.

#include <QDialog>
#include <QTimer>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/core/key_frame_controls.h"
#include "app/editor/core/layer_rules.h"
#include "app/editor/editor_cursors.h"
#include "app/editor/form_editor_controls.h"
#include "app/preview/preview_render_thread.h"
#include "platform/gl/panel_input.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QToolButton;
class QSlider;
class QFormLayout;

namespace zt::engine {
class TBackgroundData;
class TTextData;
class TKeyFrame;
class TMyTimer;
class TSlide;
class TSlideContainer;
class TLayer;
class TBassTrack;
class TBassPlayer;
}  // namespace zt::engine
namespace zt::raster {
class Bitmap32;
}

namespace zt::app::editor {
class KeyFrameClipboard;
}

namespace zt::app {

class AppContext;
class MainForm;

// Modal results of the editor.
inline constexpr int kEditorResultSaved = 1;
inline constexpr int kEditorResultCancel = 2;
inline constexpr int kEditorResultAddToShow = 10;

// The product site's lesson pages of the editor and of its camera.
inline constexpr char kEditingLessonPage[] = "/editing.php";
inline constexpr char kCameraLessonPage[] = "/camera.php";

// The position bar's range in the editor.
inline constexpr std::int64_t kEditorTrackBarMax = 10000;
// The timeline cell's picture after Save, and a template's preview.
inline constexpr int kCellPictureWidth = 140;
inline constexpr int kCellPictureHeight = 80;
inline constexpr int kTemplatePreviewSide = 800;

// The name a template is saved under: an existing file keeps its full path;
// another non-empty path gives the name of the folder that holds it; an
// empty one asks (askName; no answer ends Save with nothing saved).
std::optional<std::string> TemplateSaveName(const std::string& TemplateName,
                                            const std::function<std::optional<std::string>()>& askName);

// ShowEditor's window: made owned by the main window, on its sounds page
// with AudioPage, shown modally and freed; its modal result.
int RunSlideEditor(MainForm& owner, AppContext& context, bool AudioPage);

class TFormEditor : public QDialog, public TFormEditorControls {
 public:
  static constexpr int kMinWidth = 900;
  static constexpr int kMinHeight = 688;
  static constexpr int kTabWidth = 85;
  static constexpr int kCameraTabWidth = 150;
  // The style sheet of the page tabs for a tab width.
  static QString tabBarStyle(int width);

  TFormEditor(MainForm& owner, AppContext& context);
  ~TFormEditor() override;

  void SetTemplateMode(const std::string& aTemplateName);
  void SetOnlyPreviewMode(bool PreviewMode);
  // The close box, Escape and "Отмена": asks when the slide was changed.
  void reject() override;

  // ---- window events
  void FormCreate();
  void FormShow();
  void FormHide();
  // Whether the window may close (asks when the slide was changed).
  bool FormCloseQuery();
  void FormDestroy();
  void FormPaint();
  void FormResize();

  // ---- the pump and playback
  void TimerOpenGLTimer();
  void TimerPlayPreviewTimer();
  void ButtonPlayClick(bool fromPlayButton = true);
  void ButtonStopClick();
  void TrackBarChangeBegin();
  void TrackBarChange();
  void TrackBarChangeEnd();
  bool IsPlaying() const;
  void PausePlaying();
  void PauseAudioPreview();
  void ButtonSaveClick();
  // The clock set from the bar's position; one frame drawn.
  void SetTimeFromTrackBar();

  // ---- mouse and keyboard on the panel
  void PanelPlayerMouseDown(const gl::PanelMouseEvent& e);
  void PanelPlayerMouseMove(const gl::PanelMouseEvent& e);
  void PanelPlayerMouseUp(const gl::PanelMouseEvent& e);
  void PanelPlayerMouseLeave();
  void PanelPlayerKeyDown(const gl::PanelKeyEvent& e);
  void PanelPlayerDblClick();
  // The cursor last set on the panel.
  gl::PanelCursor PanelCursor() const { return cursor_; }

  // ---- key frames (the animation page's entry points used here)
  // Adds a key frame to the layer at the clock's time (or after the current
  // one) and selects it; the bar moves to it.
  void AddKeyFrame(engine::TLayer& Layer);
  // Moves the bar to the layer's key frame nearest to it.
  void SnapToNearestKeyFrame(engine::TLayer& Layer);
  // The add-key-frame command (buttons, a double click on the bar or the
  // strip).
  // The clock stands between the key frames of the slide's layer at index:
  // asks whether to add one there. Yes adds it (true); No moves the bar to
  // the nearest key frame. Either way the layer is selected again.
  bool AskAddKeyFrameHere(engine::TSlide& slide, int index);
  void ButtonAddKeyFrameClick();
  void ButtonDeleteKeyFrameClick();
  void KeyFrameListToComponents();
  // The strip shows the selected layer's key frames over the slide's time.
  void UpdateKeyFrameBrowser();
  void KeyFrameBrowserChange();
  void KeyFrameBrowserDblClick();

  // ---- the animation page
  // Shows the current key frame of the selected layer in the controls.
  void KeyFrameToComponents();
  // Writes the controls into it (asking to add one between key frames).
  void ComponentsToKeyFrame();
  // Any control's change: tidies a unit edit's text, restarts the debounce.
  void EditAlphaChange(QLineEdit* edit);
  void TimerUpdateKeyFrameTimer();
  void ComboBoxAnimationChange(int item);
  void ButtonZoomInClick();
  void ButtonZoomOutClick();
  void ButtonRotateLeftClick();
  void ButtonRotateRightClick();
  void ButtonMaskZoomInClick();
  void ButtonMaskZoomOutClick();
  // The spin arrows of a unit edit and the keys it takes.
  void EditAlphaUpClick(editor::KeyControl control);
  void EditAlphaDownClick(editor::KeyControl control);
  static bool EditCameraRotateYKeyPress(editor::KeyControl control, char32_t key);
  // A track bar moved: its edit shows the position (not while the page is
  // being filled, except the camera's two).
  void KeyTrackBarChange(editor::KeyControl control, int position);
  // The edit of a control of the table (inside its spin edit); null for
  // controls not on the page.
  QLineEdit* KeyEdit(editor::KeyControl control) const { return keyEdits_[std::size_t(control)]; }
  // The form chosen (0 none).
  int Chosen3dTextForm() const;
  // A form chosen: the others off, the wave count shown for a wave.
  void Button3dTextForm1Click(int form);
  // The track bar of a control; null for controls without one.
  QSlider* KeyTrack(editor::KeyControl control) const { return keyTracks_[std::size_t(control)]; }
  engine::TLayer* SelectedLayer() const;

  // The edited slide (the show's selected one), null when none.
  engine::TSlide* Slide() const;
  engine::TSlideContainer& Show() const { return show_; }
  // The slot-1 clock while the window is shown.
  engine::TMyTimer* Clock() const { return clock_.get(); }

  // ---- layer operations (form_editor_layers.cpp, form_editor_layer_adding.cpp)
  // "Добавить слой": pauses playback and opens the add menu under it.
  void ButtonAddLayerClick();
  void AddPhotoClick();
  void AddTextClick();
  void Add3DTextClick();
  void AddRectangleClick();
  void AddTriangleClick();
  void AddStarClick();
  void AddEllipseClick();
  void AddOtherShapeClick();
  void AddClipartClick();
  // After a layer was added: the slide stopped and rewound, the layer
  // selected, the pages refreshed at once and the page "Слой" shown.
  void AfterAddLayer(engine::TLayer* layer);
  // Enables the layer buttons and the panel menu's items.
  void UpdateLayerButtons();
  void ButtonLayerUpClick();
  void ButtonLayerDownClick();
  void ButtonCopyClick();
  void ButtonCutClick();
  void ButtonPasteClick();
  // Asks first; the layer goes on Yes.
  void ButtonDeleteClick();
  void ButtonDuplicateClick();
  void AlignClick(editor::LayerAlign align);
  // A click on the layer list's item.
  void ListBoxLayersClick(int row);
  // Selects the list's item of the slide's layer at Index (none without).
  void SelectLayerItem(int Index);
  // The photo and clip-art pages.
  void ButtonReplacePhotoClick();
  void ButtonFillPhotoClick();
  void ButtonFitPhotoClick();
  void ButtonReplaceClipartClick();
  // Masks of the selected picture layer.
  void ButtonMaskClick();
  void ButtonClearMaskClick();
  void UpdateMaskButtons();
  // The caption the layer list shows for a layer.
  static std::string LayerListCaption(const engine::TLayer& layer);
  // The picture the texture manager of the editor knows for a handle.
  static std::string LayerPicturePath(const engine::TLayer& layer, bool mask);
  // The process-wide layer clipboard (null when empty).
  static engine::TLayer* LayerClipboard();

  // ---- camera mode and the animation page's buttons (form_editor_camera.cpp)
  // "Управление камерой": into camera mode (the camera layer made once and
  // reused) or back to the layers.
  void ButtonCameraClick();
  // Swaps the page set between camera and layer mode.
  void SetCameraMode(bool KeepPage);
  // "Сбросить текущие параметры камеры?": Yes puts the camera's controls at 0.
  void CameraResetClick();
  // The key-frame clipboard, kept for the program's run.
  static editor::KeyFrameClipboard& KeyFrameClipboard();
  void ButtonCopyKeyFrameClick();
  void ButtonPasteKeyFrameClick();
  // In camera mode the camera reset; otherwise asks and resets the key frame.
  void ButtonResetKeyFrameClick();
  // A nudge button of the page: the controls change, then the key frame.
  void NudgeClick(editor::KeyNudge nudge);
  // "Выбрать стиль": the style dialog; then the page of the layer again.
  void ButtonChooseStyleClick();
  // The close buttons of the lesson panel (hidden for good once the window
  // stores its layout) and of the camera hint (its Tag 1, stored so too).
  void ButtonCloseLessonClick();
  void ButtonCloseCameraHintClick();
  // The toolbar gives the camera and style buttons their captions while
  // there is room.
  void PanelPlayerTopResize();

  // ---- background group and shape page (form_editor_fill.cpp)
  // The description the group edits (null without its layer).
  engine::TBackgroundData* FillData(const FillGroup& group) const;
  void FillToComponents(FillGroup& group);
  void FillChoiceClick(FillGroup& group, int type);
  void FillColourClick(FillGroup& group, int which);
  void FillGradientChange(FillGroup& group, int item);
  void FillTextureSizeRelease(FillGroup& group);
  void FillTextureClick(FillGroup& group);
  void FillCollectionClick(FillGroup& group);
  void FillPhotoEdited(FillGroup& group, const std::string& file);
  void BackgroundToComponents() { FillToComponents(BackgroundFill); }
  void ShapeToComponents();
  // The shape options' edits restart the 100 ms timer; its tick writes them.
  void TimerUpdateShapeTimer();
  // The colour dialog (solid colours); none when cancelled.
  std::function<std::optional<QColor>(const QColor& start)> ChooseColour;

  // ---- the 2D and 3D text pages (form_editor_text.cpp)
  void TextToComponents();
  // Writes the page into the selected 2D text, keeping each key frame's
  // centre and the letters' size on the screen when the picture changes.
  void ComponentsToText();
  void TimerUpdateTextTimer();
  // A size typed or chosen: the key frame's scales follow.
  void ComboBoxTextSizeChange();
  void Text3DToComponents();
  void ComponentsTo3DText();
  void TimerUpdate3dTextTimer();
  // The second rebuild of a 3D text whose contour changed.
  void TimerCostylFor3dTextBorderTimer();
  // The style timer: the text's style type from its combo, and the slide's
  // style applied to it when the style is known.
  void TimerUpdateStyleTimer();
  // After a text was added: its style combo at "Стиль - Текст", the style
  // timer started (not on a styled slide whose style is unknown).
  void SelectNewTextStyle();
  // The size of a text's picture for the largest texture side.
  std::function<void(engine::TTextData& data, int maxSide, int& width, int& height)> TextBitmapSize;
  // The checked fill choice (0 colour, 1 gradient, 2 texture; -1 none).
  static int TextFillChoice(const TextControls& page);
  // The down alignment button (0 left, 1 centre, 2 right), none when all are up.
  static std::optional<int> TextAlignment(const TextControls& page);
  // Checks one choice and shows the rows it needs; unless the page is being
  // filled, texture without a texture name opens the texture picker, any
  // other choice restarts the page's timer.
  void TextFillChoiceClick(TextControls& page, int choice);
  // An alignment button: the others go up; the page's timer restarts.
  void TextAlignClick(TextControls& page, int which);
  // A swatch of the page: the colour dialog; OK writes the page at once.
  void TextColourClick(TextControls& page, QToolButton* swatch);
  // "Выбрать...": the texture picker; OK writes the page at once.
  void TextTextureClick(TextControls& page);
  int TimerCostylTag = -1;  // the layer index the second rebuild is for
  int Rebuilds3DText = 0;   // geometry rebuilds of 3D text (counted for the page's own checks)

  // ---- the slide's lengths, its sounds, save as template or style
  // (form_editor_audio.cpp, form_editor_slide.cpp)
  // The track a group shows (null without a slide).
  engine::TBassTrack* AudioTrack(const AudioGroup& group) const;
  void AudioToComponents();
  void OnHideFormCutMusic();
  // The sound commands of a group (each pauses playback and the preview).
  void AudioChooseClick(AudioGroup& group);
  void AudioCollectionClick(AudioGroup& group);
  void AudioFileClick(AudioGroup& group);
  void ButtonRecordAudioClick();
  void AudioRemoveClick(AudioGroup& group);
  void AudioCutClick(AudioGroup& group);
  void AudioPlayClick(AudioGroup& group);
  void ComboBoxAudioStartChange(int index);
  void EditAudioStartChange();
  // A new sound file for the group's track, measured first: the track takes
  // it from its start to its end; a file that cannot be read changes
  // nothing (false).
  bool TakeSoundFile(AudioGroup& group, const std::string& file);
  // "Длительность:" and "Длительность перехода:" of the page "Слайд".
  void SlideLengthsToComponents();
  void EditSlideLengthChange();
  void EditTransitionLengthChange();
  // "Сохранить как шаблон" and the hidden "Сохранить стиль".
  void ButtonSaveAsTemplateClick();
  void ButtonSaveStyleClick();
  // The recording dialog; the file recorded, empty when none.
  std::function<std::string()> RecordFromMicrophone;
  // The sound collection at the start file, with its caption; the file
  // chosen, none when cancelled.
  std::function<std::optional<std::string>(const std::string& caption, const std::string& start)> ChooseSound;
  // The style name question; no answer is a cancel.
  std::function<std::optional<std::string>()> AskStyleName;
  // Keeps the slide as a style with its 800 x 800 preview; false with a
  // reason when it could not.
  std::function<bool(engine::TSlide& slide, const std::string& name, const raster::Bitmap32& preview,
                     std::string& reason)>
      SaveAsStyle;

  // ---- replaceable steps (stand-ins until their dialogs and writers come)
  // The names of the vector fonts 3D text is made with.
  std::function<std::vector<std::string>()> VectorFontNames;
  // The template name question; no answer is a cancel.
  std::function<std::optional<std::string>()> AskTemplateName;
  // Checks a typed template name; false with a reason refuses it.
  std::function<bool(const std::string& name, std::string& reason)> CheckSaveTemplate;
  // Writes the slide as a template with its 800 x 800 preview; false with a
  // reason when it could not.
  std::function<bool(engine::TSlide& slide, const std::string& name, const raster::Bitmap32& preview,
                     std::string& reason)>
      SaveAsTemplate;

  // ---- fields
  std::unique_ptr<IRenderThread> RenderThread;
  int mSelectedLayer = -1;
  std::atomic<int> mSelectedUpdate{0};
  int mWasCreate = 0;
  bool mRestore = false;
  bool mWasMouseDown = false;
  bool UpdatingBackground = false;
  bool UpdatingKeyFrame = false;
  bool UpdatingShape = false;
  bool UpdatingText = false;
  bool Updating3dText = false;
  bool UpdatingCamera = false;
  bool IsModified = false;
  bool UpdatingAudio = false;
  bool UpdatingLengths = false;
  bool PlayOnTrackBar = false;
  bool OnlyPreviewMode = false;
  bool IsEditTemplateMode = false;
  std::string TemplateName;

  // ---- timers
  QTimer TimerOpenGL;
  QTimer TimerPlayPreview;
  QTimer TimerUpdateKeyFrame;
  QTimer TimerUpdateShape;
  QTimer TimerUpdateText;
  QTimer TimerUpdate3dText;
  QTimer TimerUpdateStyle;
  QTimer TimerCostylFor3dTextBorder;
  int TimerOpenGLTag = 0;
  // The slide was drawn with every picture once; the buffers the loader
  // kept for more pictures were given back then.
  bool slideDrawnWhole_ = false;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void buildPopupMenu();
  void buildAnimationControls(QWidget* page, QVBoxLayout* layout);
  void buildLayerCommands(QWidget* toolbar);
  void buildFillGroup(FillGroup& group, QWidget* parent, QVBoxLayout* layout, int textureMin, int textureMax);
  void buildShapePage();
  void buildTextPages();
  // The size, style and alignment row; the fill group; a swatch.
  void buildTextStyleRow(TextControls& page, QWidget* parent, QFormLayout* form, QComboBox* size);
  void buildTextFill(TextControls& page, QWidget* parent, QFormLayout* form);
  QToolButton* textSwatch(TextControls& page, QWidget* parent, const char* name);
  // Shows the rows of a fill choice.
  void showTextFill(TextControls& page, int choice);
  void restartTextTimer(const TextControls& page);
  void writeTextPage(const TextControls& page);
  void buildAudioPage();
  // The play buttons down exactly while the simple player plays their sound.
  void updateAudioPlayButtons();
  // The cut popup closed and no longer told of its hiding.
  void releaseCutPopup();
  // The simple player stopped if it previews here, its end handler given back.
  void releaseSimplePlayer();
  void buildSlideLengths(QVBoxLayout* layout);
  void buildSaveButtons();
  // A lesson hint: its text, "Посмотреть видеоурок" and a close button; the
  // text's double click and the button open the product site's page.
  QWidget* buildLessonPanel(QWidget* parent, const char* name, const char* text, const char* page,
                            void (TFormEditor::*close)());
  // The 800 x 800 grab of the slide without its selection; false when the
  // frame did not come.
  bool grabSlidePreview(engine::TSlide& slide, raster::Bitmap32& grab);
  // Asks for a name, grabs the slide and saves it; a failure is told with
  // failedText and the reason. True when saved.
  bool saveSlideAs(const char* what, const char* failedText, const std::function<std::optional<std::string>()>& askName,
                   const std::function<bool(engine::TSlide&, const std::string&, raster::Bitmap32&, std::string&)>& save);
  void rebuildFill(const FillGroup& group);
  void buildCameraControls(QVBoxLayout* layout);
  QWidget* buildKeyEditGroup(QWidget* parent, const char* name, const char* title,
                             std::initializer_list<editor::KeyControl> controls);
  // A control of the table on a form: its spin edit and its track bar.
  void buildKeyEdit(QWidget* parent, QFormLayout* form, const editor::KeyControlRow& row);
  void keyEditStep(editor::KeyControl control, int direction);
  void build3dTextForm();
  // The rows of bending and lighting enabled by their check boxes.
  void show3dTextForm();
  // The chosen form and lighting into a 3D text, its geometry rebuilt when
  // either changed (under the show's lock).
  void ComponentsTo3DTextForm(engine::TLayer& layer);
  QWidget* buildNudgeRow(QWidget* parent, std::initializer_list<std::pair<const char*, editor::KeyNudge>> nudges);
  void buildLayerPages(QWidget* page);
  MaskGroup buildMaskGroup(QWidget* page, const char* prefix);
  // The inner page of the selected layer's kind, its controls filled.
  void showLayerPage(engine::TLayer* layer);
  // The index of the layer in the slide, -1 when it is none of its layers.
  static int layerIndex(const engine::TSlide& slide, const engine::TLayer* layer);
  void addLayerWith(const std::function<engine::TLayer*()>& add);
  void replacePicture(engine::TLayer& layer, const std::string& file);
  void reportUnreadable(const std::vector<std::string>& files);
  void LoadLayerImagePreview(const std::string& path, QLabel* box, QLabel* label);
  void moveBarToKeyFrameTime(double time);
  void changeKeyFrame(const std::function<void(engine::TKeyFrame&)>& change);
  // The page's controls as texts over what the key frame shows, and the
  // rows a layer's kind writes.
  editor::KeyFrameControls pageControls(const engine::TKeyFrame& frame) const;
  static editor::KeyFrameWriteKind writeKind(const engine::TLayer& layer);
  double barTime() const;
  void connectPanel(bool connect);
  void LoadFormLayout();
  void SaveFormLayout();
  bool createRenderThread();
  void updateLayerList();
  void updatePages();
  void updateTimeDisplay();
  void setCursor(gl::PanelCursor cursor);
  bool saveSlide(std::string& reason);
  double slideBegin() const;
  double slideLength() const;
  void setLabel(QLabel* label, const std::string& text);

  MainForm& owner_;
  AppContext& context_;
  engine::TSlideContainer& show_;
  std::unique_ptr<engine::TMyTimer> clock_;
  gl::PanelCursor cursor_ = gl::PanelCursor::Default;
  std::array<QLineEdit*, editor::kKeyControlCount> keyEdits_{};
  std::array<QSlider*, editor::kKeyControlCount> keyTracks_{};
  bool shownOnce_ = false;
  bool hidden_ = false;
  bool saving_ = false;
  bool multiSelectPhotos_ = true;
  bool cutPopupUsed_ = false;
  bool simplePlayerBorrowed_ = false;
  std::function<void(engine::TBassPlayer*)> simplePlayerEnd_;
};

}  // namespace zt::app
