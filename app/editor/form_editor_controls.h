#pragma once
// The slide editor's controls: the panels, pages, buttons and edits of its
// window, and the groups of controls its pages repeat (a fill group, a text
// page's style row and fill, a sound track, a mask). TFormEditor
// (form_editor.h) builds them and holds what they do; they keep their names
// as object names and are public so that tests reach them. Null until the
// window has built them.

#include <array>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QWidget;

namespace zt::controls {
class TPosbar;
class TsQmDecimalSpinEdit;
}  // namespace zt::controls

namespace zt::app {

class TKeyFrameBrowser;

struct TFormEditorControls {
  // ---- the window: its player, the page tabs, the layer list and commands,
  // the key frames and the animation page
  QWidget* PanelPlayerTop = nullptr;
  QToolButton* ButtonCamera = nullptr;
  QWidget* PanelPlayer = nullptr;
  QWidget* PanelPlayerBottom = nullptr;
  QToolButton* ButtonPlay = nullptr;
  QToolButton* ButtonStop = nullptr;
  controls::TPosbar* TrackBar = nullptr;
  QLabel* LabelTime1 = nullptr;
  QLabel* LabelTimeSeparator = nullptr;
  QLabel* LabelTime2 = nullptr;
  QTabWidget* PageControl = nullptr;
  QWidget* PageSlide = nullptr;
  QWidget* PageLayer = nullptr;
  QWidget* PageAnimation = nullptr;
  QWidget* PageAudio = nullptr;
  QListWidget* ListBoxLayers = nullptr;
  QLabel* LabelEmptyLayer = nullptr;
  QWidget* PanelKeyFrames = nullptr;
  QListWidget* ListBoxKeyFrames = nullptr;
  QWidget* PanelKeyFrameButtons = nullptr;
  QPushButton* ButtonAddKeyFrame = nullptr;
  QPushButton* ButtonDeleteKeyFrame = nullptr;
  QWidget* PanelLesson = nullptr;
  QWidget* PanelCameraHint = nullptr;
  QPushButton* ButtonSave = nullptr;
  QPushButton* ButtonCancel = nullptr;
  QPushButton* ButtonSaveAsTemplate = nullptr;
  QPushButton* ButtonAddToPresentation = nullptr;
  QMenu* PopupMenuEdit = nullptr;
  TKeyFrameBrowser* KeyFrameBrowser = nullptr;
  QCheckBox* CheckBoxShadow = nullptr;
  QComboBox* ComboBoxAnimation = nullptr;
  // Layer commands and pages.
  QToolButton* ButtonAddLayer = nullptr;
  QMenu* PopupMenuLayers = nullptr;
  QToolButton* ButtonLayerUp = nullptr;
  QToolButton* ButtonLayerDown = nullptr;
  QToolButton* ButtonPaste = nullptr;
  QToolButton* ButtonCopy = nullptr;
  QToolButton* ButtonCut = nullptr;
  QToolButton* ButtonDelete = nullptr;
  QToolButton* ButtonAlign = nullptr;
  QWidget* PanelLayerButtons = nullptr;  // the layer buttons at the toolbar's right end
  QMenu* PopupMenuAlign = nullptr;
  QStackedWidget* PageControlLayer = nullptr;
  QWidget* PageEmpty = nullptr;
  QWidget* PagePhoto = nullptr;
  QWidget* PageClipart = nullptr;
  QLabel* Image32Photo = nullptr;
  QLabel* Image32Clipart = nullptr;
  struct MaskGroup {
    QLabel* preview = nullptr;
    QLabel* label = nullptr;
    QPushButton* pick = nullptr;
    QPushButton* clear = nullptr;
  };
  MaskGroup PhotoMask;
  MaskGroup ClipartMask;
  // The animation page's groups and buttons.
  QWidget* PanelLayerParams = nullptr;
  QLabel* LabelCommonParams = nullptr;
  QWidget* PanelCamera = nullptr;
  QWidget* Panel3dTextParams = nullptr;
  QLabel* LabelKeyFrames = nullptr;
  QPushButton* ButtonCopyKeyFrame = nullptr;
  QPushButton* ButtonPasteKeyFrame = nullptr;
  QPushButton* ButtonResetKeyFrame = nullptr;
  QPushButton* ButtonResetCamera = nullptr;
  QToolButton* ButtonChooseStyle = nullptr;

  // ---- background group and shape page
  // A fill group: the background's on the page "Слайд" or a shape's.
  struct FillGroup {
    bool shape = false;
    QWidget* box = nullptr;
    std::array<QAbstractButton*, 4> choices{};  // colour, gradient, texture, picture
    QToolButton* colour = nullptr;
    QToolButton* gradient1 = nullptr;
    QToolButton* gradient2 = nullptr;
    QComboBox* gradient = nullptr;
    QSlider* textureSize = nullptr;
    QPushButton* texture = nullptr;
    QPushButton* collection = nullptr;
    QPushButton* openFile = nullptr;
    QLineEdit* photo = nullptr;
    QWidget* gradientRow = nullptr;
    QWidget* textureRow = nullptr;
  };
  FillGroup BackgroundFill;
  FillGroup ShapeFill;
  QWidget* PageShape = nullptr;
  QWidget* PanelShapeOptions = nullptr;
  QLabel* LabelShapeThickness = nullptr;
  QSlider* TrackBarShapeThickness = nullptr;
  QLineEdit* EditShapeThickness = nullptr;
  QWidget* PanelShapeRays = nullptr;
  QSlider* TrackBarShapeRays = nullptr;
  QLineEdit* EditShapeRays = nullptr;

  // ---- the 2D and 3D text pages
  // A text page's font style and alignment buttons, its fill group (colour,
  // gradient or texture) and its colour swatches.
  struct TextControls {
    bool threeD = false;
    QToolButton* bold = nullptr;
    QToolButton* italic = nullptr;
    QToolButton* underline = nullptr;     // 3D text only
    std::array<QToolButton*, 3> align{};  // left, centre, right: at most one down
    QWidget* fillBox = nullptr;
    std::array<QAbstractButton*, 3> fillChoices{};  // colour, gradient, texture
    QToolButton* colour = nullptr;
    QToolButton* gradient1 = nullptr;
    QToolButton* gradient2 = nullptr;
    QComboBox* gradient = nullptr;
    QWidget* gradientRow = nullptr;
    QPushButton* texture = nullptr;
    QLineEdit* textureName = nullptr;  // hidden: the chosen texture
    QToolButton* contourColour = nullptr;
    QToolButton* depthColour = nullptr;  // 3D text only
  };
  TextControls Text2D;
  TextControls Text3D;
  QWidget* PageText = nullptr;
  QPlainTextEdit* MemoText = nullptr;
  QSlider* TrackBarTextContour = nullptr;
  QComboBox* ComboBoxTextSize = nullptr;
  QComboBox* ComboBoxTextStyle = nullptr;
  QComboBox* ComboBoxTextGradient = nullptr;
  QFontComboBox* ComboBoxTextFont = nullptr;
  QWidget* Page3DText = nullptr;
  QPlainTextEdit* Memo3DText = nullptr;
  QComboBox* ComboBox3DTextSize = nullptr;
  QComboBox* ComboBox3DTextFont = nullptr;
  QComboBox* ComboBox3DTextStyle = nullptr;
  QSlider* TrackBar3DDepth = nullptr;
  QSlider* TrackBar3DContour = nullptr;
  // The 3D text's bending ("Искривление", the three forms) and lighting.
  QCheckBox* CheckBox3dTextForm = nullptr;
  std::array<QRadioButton*, 3> Button3dTextForm{};  // forms 1 wave, 2 bulge, 3 bend
  QCheckBox* CheckBox3dTextLighting = nullptr;

  // ---- the page "Звуки", the slide's lengths and the style button
  // A sound track of the page "Звуки": the slide's own or its transition's.
  struct AudioGroup {
    bool transition = false;
    QWidget* panel = nullptr;
    QPushButton* choose = nullptr;    // the slide's menu, the transition's collection
    QPushButton* openFile = nullptr;  // the transition's file (the slide's is in its menu)
    QToolButton* cut = nullptr;
    QLabel* time = nullptr;
    QLabel* name = nullptr;
    QToolButton* play = nullptr;
    QToolButton* remove = nullptr;
  };
  AudioGroup AudioSlide;
  AudioGroup AudioTransition;
  QMenu* PopupMenuAudioSlide = nullptr;
  QPushButton* ButtonRecordAudio = nullptr;
  QComboBox* ComboBoxAudioStart = nullptr;
  QWidget* PanelAudioStartTime = nullptr;
  QLabel* LabelAudioStartTime = nullptr;
  controls::TsQmDecimalSpinEdit* EditAudioStart = nullptr;
  QWidget* GroupSlideParams = nullptr;
  controls::TsQmDecimalSpinEdit* EditSlideLength = nullptr;
  controls::TsQmDecimalSpinEdit* EditTransitionLength = nullptr;
  QPushButton* ButtonSaveStyle = nullptr;
};

}  // namespace zt::app
