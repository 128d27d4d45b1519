// The project settings dialog: its pages, the background rows and the logo
// controls kept in step.

#include "app/project/form_settings.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/main/app_context.h"
#include "app/main/form_progress.h"
#include "app/main/guarded.h"
#include "app/main/main_form.h"
#include "app/project/actions_project.h"
#include "app/project/settings_texts.h"
#include "controls/widgets/colour_swatch.h"
#include "controls/widgets/spin_edit.h"
#include "platform/shell/places.h"

namespace zt::app {
namespace {

// Builds a modal settings dialog of three stacked pages and keeps dependent controls in step. The
// constructor sets the replaceable choosers, builds the pages, connects the handlers and loads the
// values last, so presets made while building fire no handler. Background handlers change
// BackgroundData, then UpdateBackgroundControls shows it again, with UpdatingBackground holding
// back the signals this causes. The logo sliders and combo boxes have no such flag: they copy each
// other's position until nothing changes, and their handlers also tick the box that turns the logo
// on.
QString tr8(const char* text) { return QString::fromUtf8(text); }

// QColor::fromRgba reads its number as alpha, red, green, blue from the top byte down, so the
// engine's colour is converted to that order first.
QColor toQColor(engine::TColor colour) { return QColor::fromRgba(engine::ColorToColor32(colour)); }

// Red goes into the lowest byte and blue into the third, the reverse of Qt's order; alpha is
// dropped. Red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
engine::TColor fromQColor(const QColor& colour) {
  return engine::TColor(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
}

// One entry for each slider position, 0 included, so an entry's index equals the position. The
// logo handlers rely on this when they copy one into the other without converting.
void fillPercentCombo(QComboBox* combo) {
  for (int i = 0; i <= kWatermarkPositionMax; ++i) combo->addItem(QString::number(WatermarkPercent(i)) + "%");
}

// The corner of the monitor picture a corner radio stands in (0 top left ..
// 3 bottom right).
Qt::Alignment cornerAlignment(int corner) {
  // The remainder by 2 gives the column and the quotient the row: corner 2 has remainder 0 and
  // quotient 1, so it is left and bottom.
  return ((corner % 2) != 0 ? Qt::AlignRight : Qt::AlignLeft) | (corner / 2 != 0 ? Qt::AlignBottom : Qt::AlignTop);
}

QSlider* positionBar(QWidget* parent, const char* name, int minimum, int maximum) {
  auto* bar = new QSlider(Qt::Horizontal, parent);
  bar->setObjectName(name);
  bar->setRange(minimum, maximum);
  return bar;
}

QPushButton* button(QWidget* parent, const char* name, const char* text) {
  auto* b = new QPushButton(tr8(text), parent);
  b->setObjectName(name);
  return b;
}

}  // namespace

TFormSettings::TFormSettings(MainForm& form) : QDialog(&form), form_(form) {
  setObjectName("FormSettings");
  setWindowTitle(tr8(texts::kSettingsCaption));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);

  // Set before anything can be clicked, and open to being replaced later, since pickColour calls
  // whatever is stored here. QColorDialog returns an invalid colour when cancelled, which becomes
  // an empty answer.
  chooseColour = [this](engine::TColor colour) -> std::optional<engine::TColor> {
    const QColor chosen = QColorDialog::getColor(toQColor(colour), this, QString(), {});
    if (!chosen.isValid()) return std::nullopt;
    return fromQColor(chosen);
  };
  // With no file dialogs in the context the answer is empty, the same as a cancelled choice, so
  // callers have one case to handle.
  chooseGalleryFile = [this](const std::string& folder, const std::string&) -> std::optional<std::string> {
    AppContext& context = form_.context();
    if (!context.fileDialogs) return std::nullopt;
    FileDialogRequest request;
    request.parent = this;
    request.filter = texts::kSettingsPictureFilter;
    request.files = DialogFiles::Pictures;
    request.folder = folder;
    return context.fileDialogs->openFile(request);
  };

  auto* root = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  auto* pages = new QVBoxLayout;
  // Pairs the address of each button field with its object name and caption; the loop below
  // creates the button and stores it through that address.
  const std::pair<QToolButton**, std::pair<const char*, const char*>> pageButtons[] = {
      {&BitBtnSetting, {"BitBtnSetting", texts::kSettingsPageSettings}},
      {&BitBtnWT, {"BitBtnWT", texts::kSettingsPageLogo}},
      {&BitBtnOther, {"BitBtnOther", texts::kSettingsPageOther}},
  };
  for (const auto& [field, names] : pageButtons) {
    auto* b = new QToolButton(this);
    b->setObjectName(names.first);
    b->setText(tr8(names.second));
    b->setCheckable(true);
    b->setMinimumWidth(120);
    pages->addWidget(b);
    *field = b;
  }
  pages->addStretch(1);
  body->addLayout(pages);
  PageControl = new QStackedWidget(this);
  PageControl->setObjectName("PageControl");
  // All three pages exist before any is filled, because the build methods fetch theirs by index.
  // The count must match the kPage constants 0 to 2.
  for (int i = 0; i < 3; ++i) PageControl->addWidget(new QWidget(PageControl));
  buildSettingsPage(PageControl->widget(kPageSettings));
  buildLogoPage(PageControl->widget(kPageLogo));
  buildOtherPage(PageControl->widget(kPageOther));
  body->addWidget(PageControl, 1);
  root->addLayout(body, 1);

  auto* bar = new QHBoxLayout;
  ButtonDefault = button(this, "ButtonDefault", texts::kSettingsDefault);
  ButtonSave = button(this, "ButtonSave", texts::kSettingsSave);
  ButtonSave->setDefault(true);
  ButtonCancel = button(this, "ButtonCancel", "Отмена");
  bar->addWidget(ButtonDefault);
  bar->addStretch(1);
  bar->addWidget(ButtonSave);
  bar->addWidget(ButtonCancel);
  root->addLayout(bar);

  // Every handler connected through this runs inside guarded. The inner lambda accepts and drops
  // whatever arguments the signal carries, such as the checked state from clicked, so the handlers
  // take none.
  const auto on = [this](auto* sender, auto signal, auto work) {
    connect(sender, signal, this, [work](auto&&...) { guarded(work); });
  };
  on(BitBtnSetting, &QToolButton::clicked, [this] { BitBtnSettingClick(); });
  on(BitBtnWT, &QToolButton::clicked, [this] { BitBtnWTClick(); });
  on(BitBtnOther, &QToolButton::clicked, [this] { BitBtnOtherClick(); });
  on(ButtonDefault, &QPushButton::clicked, [this] { ButtonDefaultClick(); });
  on(ButtonSave, &QPushButton::clicked, [this] { ButtonSaveClick(); });
  on(ButtonCancel, &QPushButton::clicked, [this] { done(mrCancel); });
  on(ButtonApply1, &QPushButton::clicked, [this] { ButtonApply1Click(); });
  on(ButtonApply2, &QPushButton::clicked, [this] { ButtonApply2Click(); });
  // Both ratio buttons share one handler; true selects ButtonRatio1, false ButtonRatio2.
  on(ButtonRatio1, &QPushButton::clicked, [this] { ButtonRatio1Click(true); });
  on(ButtonRatio2, &QPushButton::clicked, [this] { ButtonRatio1Click(false); });
  for (int i = 0; i < 4; ++i) {
    on(RadioButtonBg[i], &QRadioButton::clicked, [this, i] { RadioButtonBg1Click(i); });
  }
  // The swatches report a press through a callback field and not a Qt signal, so they can't go
  // through the helper above and call guarded themselves.
  ShapeBgSingleColor->OnMouseDown = [this](Qt::MouseButton, QPoint) { guarded([this] { ShapeBgSingleColorMouseDown(); }); };
  ShapeBgGradient1->OnMouseDown = [this](Qt::MouseButton, QPoint) { guarded([this] { ShapeBgGradient1MouseDown(); }); };
  ShapeBgGradient2->OnMouseDown = [this](Qt::MouseButton, QPoint) { guarded([this] { ShapeBgGradient2MouseDown(); }); };
  // This signal also fires when code changes the index, as UpdateBackgroundControls does, which is
  // why the handler checks UpdatingBackground first.
  on(ComboBoxBgGradient, &QComboBox::currentIndexChanged, [this] { ComboBoxBgGradientChange(); });
  on(TrackBarBgTextureSize, &QSlider::valueChanged, [this] { TrackBarBgTextureSizeChange(); });
  on(ButtonBgTexture, &QPushButton::clicked, [this] { ButtonBgTextureClick(); });
  on(BtnFonGallery, &QPushButton::clicked, [this] { BtnFonGalleryClick(); });
  on(BtnFonFile, &QPushButton::clicked, [this] { BtnFonFileClick(); });
  on(EditBgPhotoFile, &QLineEdit::textChanged, [this] { EditBgPhotoFileChange(); });
  // Unlike currentIndexChanged, activated fires only when the user picks an entry. The slider
  // handlers can therefore set the index without being called back.
  on(ComboBoxWTBlend, &QComboBox::activated, [this] { ComboBoxWTBlendChange(); });
  on(ComboBoxWTSize, &QComboBox::activated, [this] { ComboBoxWTSizeChange(); });
  on(TrackBarTransparentWT, &QSlider::valueChanged, [this] { TrackBarTransparentWTChange(); });
  on(TrackBarSizeWT, &QSlider::valueChanged, [this] { TrackBarSizeWTChange(); });
  on(EditWTFileName, &QLineEdit::textChanged, [this] { EditWTFileNameChange(); });
  on(BtnWTImageOpen, &QPushButton::clicked, [this] { BtnWTImageOpenClick(); });
  for (int i = 0; i < 4; ++i) {
    // The array counts corners from 0, RadioWTClick from 1.
    on(RadioWT[i], &QRadioButton::clicked, [this, i] { RadioWTClick(i + 1); });
  }

  // FormCreate.
  ApplyTimeLength = false;
  // The apply buttons only raise these two flags, so pressing one changes nothing until the
  // settings are saved.
  ApplyAnimationLength = false;
  showPage(kPageSettings);
  // Runs last, when every control exists. The handlers are already connected, so a control value
  // changed here by code can call them.
  SettingsToComponents();
}

TFormSettings::~TFormSettings() = default;

// Escape and closing the window arrive here, and give the same result as the cancel button.
void TFormSettings::reject() { done(mrCancel); }

void TFormSettings::buildSettingsPage(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  auto* header = new QLabel(tr8(texts::kSettingsHeaderSettings), page);
  header->setObjectName("LabelHeaderSettings");
  layout->addWidget(header);

  auto* grid = new QGridLayout;
  // Builds one row of label, edit, unit and apply button, and hands the two controls back through
  // the reference parameters. The edit is stored in its field before the event filter goes on,
  // because eventFilter reads that field.
  const auto lengthRow = [&](int row, const char* label, const char* editName, double minimum, const char* applyName,
                             controls::TsQmDecimalSpinEdit*& edit, QPushButton*& apply) {
    grid->addWidget(new QLabel(tr8(label), page), row, 0);
    edit = new controls::TsQmDecimalSpinEdit(page);
    edit->setObjectName(editName);
    edit->core().MinValue = minimum;
    edit->core().MaxValue = kMaxLength;
    edit->core().Increment = kLengthStep;
    edit->lineEdit()->setMaxLength(8);
    // Key presses go to the inner line edit and not to the spin edit around it, so the filter has
    // to sit there.
    edit->lineEdit()->installEventFilter(this);
    grid->addWidget(edit, row, 1);
    grid->addWidget(new QLabel(tr8(texts::kSettingsSeconds), page), row, 2);
    apply = button(page, applyName, texts::kSettingsApplyAll);
    grid->addWidget(apply, row, 3);
  };
  lengthRow(0, texts::kSettingsTimeLength, "EditTimeLength", kMinTimeLength, "ButtonApply1", EditTimeLength,
            ButtonApply1);
  lengthRow(1, texts::kSettingsAnimationLength, "EditAnimationLength", kMinAnimationLength, "ButtonApply2",
            EditAnimationLength, ButtonApply2);
  grid->addWidget(new QLabel(tr8(texts::kSettingsRatio), page), 2, 0);
  ButtonRatio1 = button(page, "ButtonRatio1", texts::kSettingsRatio169);
  ButtonRatio2 = button(page, "ButtonRatio2", texts::kSettingsRatio43);
  for (QPushButton* b : {ButtonRatio1, ButtonRatio2}) b->setCheckable(true);
  auto* ratios = new QHBoxLayout;
  ratios->addWidget(ButtonRatio1);
  ratios->addWidget(ButtonRatio2);
  ratios->addStretch(1);
  grid->addLayout(ratios, 2, 1, 1, 3);
  layout->addLayout(grid);

  auto* group = new QGroupBox(tr8(texts::kSettingsBackground), page);
  group->setObjectName("GroupBoxBackground");
  auto* rows = new QVBoxLayout(group);
  // The row index is also the value of the background type: RadioButtonBg1Click casts it to
  // TBackgroundType and UpdateBackgroundControls compares it with the type. Reordering the rows
  // alone would select the wrong kind.
  const char* radioTexts[] = {texts::kSettingsBgColor, texts::kSettingsBgGradient, texts::kSettingsBgTexture,
                              texts::kSettingsBgPhoto};
  QHBoxLayout* rowLayouts[4];
  for (int i = 0; i < 4; ++i) {
    // Each radio button is alone in its own panel, so Qt's automatic exclusion among siblings does
    // not link the four. UpdateBackgroundControls sets all their states together instead.
    PanelBg[i] = new QWidget(group);
    PanelBg[i]->setObjectName(QString("PanelBg%1").arg(i + 1));
    PanelBg[i]->setFixedHeight(kRowHeight);
    rowLayouts[i] = new QHBoxLayout(PanelBg[i]);
    rowLayouts[i]->setContentsMargins(0, 0, 0, 0);
    RadioButtonBg[i] = new QRadioButton(tr8(radioTexts[i]), PanelBg[i]);
    RadioButtonBg[i]->setObjectName(QString("RadioButtonBg%1").arg(i + 1));
    RadioButtonBg[i]->setProperty("Tag", i);
    RadioButtonBg[i]->setMinimumWidth(150);
    rowLayouts[i]->addWidget(RadioButtonBg[i]);
    rows->addWidget(PanelBg[i]);
  }
  const auto swatch = [&](QWidget* parent, const char* name) {
    auto* s = new controls::TQMShape(parent);
    s->setObjectName(name);
    s->setFixedSize(40, 22);
    return s;
  };
  ShapeBgSingleColor = swatch(PanelBg[0], "ShapeBgSingleColor");
  rowLayouts[0]->addWidget(ShapeBgSingleColor);
  ShapeBgGradient1 = swatch(PanelBg[1], "ShapeBgGradient1");
  ShapeBgGradient2 = swatch(PanelBg[1], "ShapeBgGradient2");
  ComboBoxBgGradient = new QComboBox(PanelBg[1]);
  ComboBoxBgGradient->setObjectName("ComboBoxBgGradient");
  for (const char* item : texts::kSettingsGradientItems) ComboBoxBgGradient->addItem(tr8(item));
  auto* gradient = new QGridLayout;
  gradient->addWidget(ShapeBgGradient1, 0, 0);
  gradient->addWidget(ShapeBgGradient2, 0, 1);
  gradient->addWidget(ComboBoxBgGradient, 1, 0, 1, 2);
  rowLayouts[1]->addLayout(gradient);
  ButtonBgTexture = button(PanelBg[2], "ButtonBgTexture", texts::kSettingsChoose);
  auto* textureSize = new QLabel(tr8(texts::kSettingsSize), PanelBg[2]);
  // This label has no field; UpdateBackgroundControls finds it by this name. With the name changed
  // in one place only, the search would return null and the call on it would crash.
  textureSize->setObjectName("LabelBgTextureSize");
  TrackBarBgTextureSize = positionBar(PanelBg[2], "TrackBarBgTextureSize", kMinTextureSize, kMaxTextureSize);
  auto* texture = new QGridLayout;
  texture->addWidget(ButtonBgTexture, 0, 0, 1, 2);
  texture->addWidget(textureSize, 1, 0);
  texture->addWidget(TrackBarBgTextureSize, 1, 1);
  rowLayouts[2]->addLayout(texture);
  BtnFonGallery = button(PanelBg[3], "BtnFonGallery", texts::kSettingsFromGallery);
  BtnFonFile = button(PanelBg[3], "BtnFonFile", texts::kSettingsOpenFile);
  // Stays hidden and outside the row layout. It carries the chosen path: browsePicture writes the
  // text, and the change signal takes it on into BackgroundData.
  EditBgPhotoFile = new QLineEdit(PanelBg[3]);
  EditBgPhotoFile->setObjectName("EditBgPhotoFile");
  EditBgPhotoFile->setMaxLength(255);
  EditBgPhotoFile->hide();
  rowLayouts[3]->addWidget(BtnFonGallery);
  rowLayouts[3]->addWidget(BtnFonFile);
  // The stretch at the end keeps the controls at the left, also when the optional ones of a row
  // are hidden.
  for (QHBoxLayout* row : rowLayouts) row->addStretch(1);
  layout->addWidget(group);
  layout->addStretch(1);
}

void TFormSettings::buildLogoPage(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  auto* header = new QLabel(tr8(texts::kSettingsHeaderLogo), page);
  header->setObjectName("LabelHeaderLogo");
  layout->addWidget(header);
  CheckBoxUseWT = new QCheckBox(tr8(texts::kSettingsUseWT), page);
  CheckBoxUseWT->setObjectName("CheckBoxUseWT");
  layout->addWidget(CheckBoxUseWT);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(tr8(texts::kSettingsWTImage), page), 0, 0);
  EditWTFileName = new QLineEdit(page);
  EditWTFileName->setObjectName("EditWTFileName");
  EditWTFileName->setMaxLength(255);
  // Lets eventFilter turn a mouse press in this edit into opening the file dialog.
  EditWTFileName->installEventFilter(this);
  grid->addWidget(EditWTFileName, 0, 1);
  BtnWTImageOpen = button(page, "BtnWTImageOpen", texts::kSettingsWTOpen);
  grid->addWidget(BtnWTImageOpen, 0, 2);
  grid->addWidget(new QLabel(tr8(texts::kSettingsWTBlend), page), 1, 0);
  TrackBarTransparentWT = positionBar(page, "TrackBarTransparentWT", 0, kWatermarkPositionMax);
  // The slider and its combo box start at the same position. No handler is connected yet, so this
  // preset does not tick the logo box.
  TrackBarTransparentWT->setValue(kWatermarkDefaultBlendPosition);
  grid->addWidget(TrackBarTransparentWT, 1, 1);
  ComboBoxWTBlend = new QComboBox(page);
  ComboBoxWTBlend->setObjectName("ComboBoxWTBlend");
  fillPercentCombo(ComboBoxWTBlend);
  ComboBoxWTBlend->setCurrentIndex(kWatermarkDefaultBlendPosition);
  grid->addWidget(ComboBoxWTBlend, 1, 2);
  grid->addWidget(new QLabel(tr8(texts::kSettingsSize), page), 2, 0);
  TrackBarSizeWT = positionBar(page, "TrackBarSizeWT", 0, kWatermarkPositionMax);
  TrackBarSizeWT->setValue(kWatermarkDefaultSizePosition);
  grid->addWidget(TrackBarSizeWT, 2, 1);
  ComboBoxWTSize = new QComboBox(page);
  ComboBoxWTSize->setObjectName("ComboBoxWTSize");
  fillPercentCombo(ComboBoxWTSize);
  ComboBoxWTSize->setCurrentIndex(kWatermarkDefaultSizePosition);
  grid->addWidget(ComboBoxWTSize, 2, 2);
  layout->addLayout(grid);

  // The corners, on a drawn monitor: the chosen corner shows a mark in its
  // place, the others their radio buttons.
  auto* position = new QGroupBox(tr8(texts::kSettingsWTPosition), page);
  position->setObjectName("GroupBoxWTPosition");
  auto* monitor = new QFrame(position);
  monitor->setObjectName("ImageMonitor");
  monitor->setFrameShape(QFrame::Box);
  monitor->setLineWidth(3);
  monitor->setFixedSize(200, 130);
  auto* corners = new QGridLayout(monitor);
  // Row by row, in the order the grid below and cornerAlignment count: index 1 is row 0, column 1,
  // the top right.
  const char* names[] = {"RadioWT_TopLeft", "RadioWT_TopRight", "RadioWT_BottomLeft", "RadioWT_BottomRight"};
  for (int i = 0; i < 4; ++i) {
    RadioWT[i] = new QRadioButton(monitor);
    RadioWT[i]->setObjectName(names[i]);
    // The four share a parent, so Qt would otherwise manage them as one exclusive group.
    // RadioWTClick does the unchecking itself, and without the group it is also possible to have
    // none checked.
    RadioWT[i]->setAutoExclusive(false);
    corners->addWidget(RadioWT[i], i / 2, i % 2, cornerAlignment(i));
  }
  // The mark is a child of the monitor but not yet in its grid; RadioWTClick reaches the grid
  // through this parent and puts the mark into the chosen cell.
  ImageWTPosAct = new QLabel(monitor);
  ImageWTPosAct->setObjectName("ImageWTPosAct");
  ImageWTPosAct->setFixedSize(24, 16);
  ImageWTPosAct->setStyleSheet("background: #2EA9D1;");
  ImageWTPosAct->hide();
  auto* box = new QHBoxLayout(position);
  box->addWidget(monitor);
  box->addStretch(1);
  layout->addWidget(position);
  layout->addStretch(1);
}

void TFormSettings::buildOtherPage(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  auto* header = new QLabel(tr8(texts::kSettingsHeaderOther), page);
  header->setObjectName("LabelHeaderOther");
  layout->addWidget(header);
  auto* group = new QGroupBox(tr8(texts::kSettingsOtherGroup), page);
  group->setObjectName("GroupBoxOther");
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel(tr8(texts::kSettingsKeyFrame), group), 0, 0);
  EditTimeKeyFrame = new controls::TsQmSpinEdit(group);
  EditTimeKeyFrame->setObjectName("EditTimeKeyFrame");
  EditTimeKeyFrame->core().MinValue = kMinKeyFrame;
  EditTimeKeyFrame->core().MaxValue = kMaxKeyFrame;
  // Three characters are just enough for kMaxKeyFrame, 100.
  EditTimeKeyFrame->lineEdit()->setMaxLength(3);
  grid->addWidget(EditTimeKeyFrame, 0, 1);
  grid->addWidget(new QLabel(tr8(texts::kSettingsPercent), group), 0, 2);
  grid->addWidget(new QLabel(tr8(texts::kSettingsAnimation), group), 1, 0);
  ComboBoxAnimation = new QComboBox(group);
  ComboBoxAnimation->setObjectName("ComboBoxAnimation");
  for (const char* item : texts::kSettingsAnimationItems) ComboBoxAnimation->addItem(tr8(item));
  grid->addWidget(ComboBoxAnimation, 1, 1, 1, 2);
  grid->addWidget(new QLabel(tr8(texts::kSettingsQuality), group), 2, 0);
  ComboBoxQuality = new QComboBox(group);
  ComboBoxQuality->setObjectName("ComboBoxQuality");
  for (const char* item : texts::kSettingsQualityItems) ComboBoxQuality->addItem(tr8(item));
  grid->addWidget(ComboBoxQuality, 2, 1, 1, 2);
  layout->addWidget(group);
  layout->addStretch(1);
}

// The page buttons are checkable and toggle themselves on a click, so all three are set again from
// the page number. A click on the current page's button thus leaves it checked.
void TFormSettings::showPage(int page) {
  PageControl->setCurrentIndex(page);
  BitBtnSetting->setChecked(page == kPageSettings);
  BitBtnWT->setChecked(page == kPageLogo);
  BitBtnOther->setChecked(page == kPageOther);
}

bool TFormSettings::eventFilter(QObject* watched, QEvent* event) {
  // The event type is tested before the edits are looked at. The filter is already active while
  // the pages are being built, when EditAnimationLength can still be null, and other kinds of
  // event can arrive then.
  if (event->type() == QEvent::KeyPress &&
      (watched == EditTimeLength->lineEdit() || watched == EditAnimationLength->lineEdit())) {
    // Typed characters only; keys without text (arrows, Enter) go on.
    const QString text = static_cast<QKeyEvent*>(event)->text();
    // The first character decides whether the key is checked. Control characters below 0x20 pass
    // on unchecked, apart from backspace, so Enter, with text 0x0D, still reaches the dialog.
    if (!text.isEmpty() && (text.at(0).unicode() >= 0x20 || text.at(0) == QChar('\b'))) {
      const char mark = controls::userDecimalMark();
      for (const QChar c : text) {
        // One refused character drops the whole key press, since returning true stops the event
        // before the edit sees it.
        if (!SettingsLengthKey(char32_t(c.unicode()), mark)) return true;
      }
    }
  }
  // A press anywhere in the logo edit opens the file dialog and is then swallowed, so it does not
  // place the caret. The call needs its own guarded, as it does not come through a connected
  // signal.
  if (watched == EditWTFileName && event->type() == QEvent::MouseButtonPress) {
    guarded([this] { BtnWTImageOpenClick(); });
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// ---- background

void TFormSettings::UpdateBackgroundControls() {
  // The setters below emit change signals, and their handlers end by calling this method again.
  // The flag stops that loop and keeps half-updated controls from being written back into
  // BackgroundData.
  if (UpdatingBackground) return;
  UpdatingBackground = true;
  // The destructor clears the flag on every way out, an exception included. If it stayed set, all
  // background handlers would return at once from then on.
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{UpdatingBackground};
  const engine::TBackgroundData& d = BackgroundData;
  ShapeBgSingleColor->setBrushColor(toQColor(d.SingleColor));
  ShapeBgGradient1->setBrushColor(toQColor(d.GradientColor1));
  ShapeBgGradient2->setBrushColor(toQColor(d.GradientColor2));
  ComboBoxBgGradient->setCurrentIndex(d.GradientType);
  // The slider limits the value to its range but the data keeps its own: a TextureSize of 50 shows
  // as 40, and stays 50 until the slider is moved.
  TrackBarBgTextureSize->setValue(d.TextureSize);
  EditBgPhotoFile->setText(QString::fromStdString(d.PhotoFile));
  const int type = int(d.BackgroundType);
  // Only the controls of the current type are visible; the values of the other types stay in
  // BackgroundData and come back when their row is chosen again.
  ShapeBgSingleColor->setVisible(type == engine::btColor);
  for (QWidget* w : std::initializer_list<QWidget*>{ShapeBgGradient1, ShapeBgGradient2, ComboBoxBgGradient}) {
    w->setVisible(type == engine::btGradient);
  }
  for (QWidget* w : std::initializer_list<QWidget*>{ButtonBgTexture, TrackBarBgTextureSize,
                                                    PanelBg[2]->findChild<QLabel*>("LabelBgTextureSize")}) {
    w->setVisible(type == engine::btTexture);
  }
  BtnFonGallery->setVisible(type == engine::btPhoto);
  BtnFonFile->setVisible(type == engine::btPhoto);
  // Also puts right a click on the radio button already chosen: being alone in its panel, it
  // unchecks itself, and is checked again here.
  for (int i = 0; i < 4; ++i) RadioButtonBg[i]->setChecked(i == type);
  // The gradient and texture rows hold two lines of controls when open and need 62 pixels in place
  // of 32; the colour and photo rows fit in one line.
  PanelBg[1]->setFixedHeight(type == engine::btGradient ? kOpenRowHeight : kRowHeight);
  PanelBg[2]->setFixedHeight(type == engine::btTexture ? kOpenRowHeight : kRowHeight);
}

// The type is stored first, then a picture is asked for if this type needs one and has none yet.
// Cancelling that choice keeps the new type with an empty file name. With a file already set no
// dialog opens.
void TFormSettings::RadioButtonBg1Click(int Tag) {
  if (UpdatingBackground) return;
  if (int(BackgroundData.BackgroundType) != Tag) BackgroundData.BackgroundType = engine::TBackgroundType(Tag);
  if (BackgroundData.BackgroundType == engine::btTexture && BackgroundData.TextureFile.empty()) {
    ButtonBgTextureClick();
  } else if (BackgroundData.BackgroundType == engine::btPhoto && BackgroundData.PhotoFile.empty()) {
    BtnFonGalleryClick();
  }
  UpdateBackgroundControls();
}

// The colour parameter refers to a field of BackgroundData, so assigning it stores the choice. A
// cancelled dialog leaves the field alone, and the swatches are then set again from the data.
void TFormSettings::pickColour(controls::TQMShape* swatch, engine::TColor& colour) {
  if (UpdatingBackground) return;
  if (const auto chosen = chooseColour(fromQColor(swatch->brushColor()))) colour = *chosen;
  UpdateBackgroundControls();
}

void TFormSettings::ShapeBgSingleColorMouseDown() { pickColour(ShapeBgSingleColor, BackgroundData.SingleColor); }
void TFormSettings::ShapeBgGradient1MouseDown() { pickColour(ShapeBgGradient1, BackgroundData.GradientColor1); }
void TFormSettings::ShapeBgGradient2MouseDown() { pickColour(ShapeBgGradient2, BackgroundData.GradientColor2); }

void TFormSettings::ComboBoxBgGradientChange() {
  if (UpdatingBackground) return;
  BackgroundData.GradientType = ComboBoxBgGradient->currentIndex();
  UpdateBackgroundControls();
}

void TFormSettings::TrackBarBgTextureSizeChange() {
  if (UpdatingBackground) return;
  if (BackgroundData.TextureSize != TrackBarBgTextureSize->value()) {
    BackgroundData.TextureSize = TrackBarBgTextureSize->value();
  }
  UpdateBackgroundControls();
}

// Does not set the background type, because its button is visible only for textures and
// RadioButtonBg1Click stores the type before calling it. A cancelled choice or the same file
// leaves the data unchanged.
void TFormSettings::ButtonBgTextureClick() {
  if (UpdatingBackground) return;
  const auto file = chooseGalleryFile(platform::programFolder() + "/Textures", BackgroundData.TextureFile);
  if (file && *file != BackgroundData.TextureFile) BackgroundData.TextureFile = *file;
  UpdateBackgroundControls();
}

// A new picture also sets the type to photo, so here the type and the file change together.
// Cancelling, or choosing the current file again, changes neither.
void TFormSettings::BtnFonGalleryClick() {
  if (UpdatingBackground) return;
  const auto file = chooseGalleryFile(platform::programFolder() + "/Resources/Backgrounds", BackgroundData.PhotoFile);
  if (file && *file != BackgroundData.PhotoFile) {
    BackgroundData.BackgroundType = engine::btPhoto;
    BackgroundData.PhotoFile = *file;
  }
  UpdateBackgroundControls();
}

// The path is not stored here: browsePicture sets the text of the hidden edit, whose change signal
// runs EditBgPhotoFileChange, and that writes PhotoFile. Choosing the same path again emits no
// signal and changes nothing.
void TFormSettings::BtnFonFileClick() {
  if (UpdatingBackground) return;
  browsePicture(EditBgPhotoFile);
  UpdateBackgroundControls();
}

void TFormSettings::EditBgPhotoFileChange() {
  if (UpdatingBackground) return;
  BackgroundData.PhotoFile = EditBgPhotoFile->text().toStdString();
  UpdateBackgroundControls();
}

// False also when the context has no file dialogs. On success the edit's own change signal carries
// the path further, so callers can ignore the result.
bool TFormSettings::browsePicture(QLineEdit* edit) {
  AppContext& context = form_.context();
  if (!context.fileDialogs) return false;
  FileDialogRequest request;
  request.parent = this;
  request.filter = texts::kSettingsPictureFilter;
  request.files = DialogFiles::Pictures;
  const auto file = context.fileDialogs->openFile(request);
  if (!file) return false;
  edit->setText(QString::fromStdString(*file));
  return true;
}

// ---- logo

void TFormSettings::checkUseWT() { CheckBoxUseWT->setChecked(true); }

// Moving the slider calls TrackBarTransparentWTChange, which sets this combo box to the index it
// already has, and the round ends. The logo box is ticked here as well, because picking the entry
// that is already current moves no slider and so emits no signal from it.
void TFormSettings::ComboBoxWTBlendChange() {
  TrackBarTransparentWT->setValue(ComboBoxWTBlend->currentIndex());
  checkUseWT();
}

void TFormSettings::ComboBoxWTSizeChange() {
  TrackBarSizeWT->setValue(ComboBoxWTSize->currentIndex());
  checkUseWT();
}

// Setting the index from code does not emit activated, so ComboBoxWTBlendChange is not called
// back.
void TFormSettings::TrackBarTransparentWTChange() {
  ComboBoxWTBlend->setCurrentIndex(TrackBarTransparentWT->value());
  checkUseWT();
}

void TFormSettings::TrackBarSizeWTChange() {
  ComboBoxWTSize->setCurrentIndex(TrackBarSizeWT->value());
  checkUseWT();
}

// Any change of the text turns the logo on, clearing it included, and also a path set by
// browsePicture.
void TFormSettings::EditWTFileNameChange() { checkUseWT(); }

// A cancelled dialog leaves the text, and with it the logo box, as it was.
void TFormSettings::BtnWTImageOpenClick() { browsePicture(EditWTFileName); }

void TFormSettings::RadioWTClick(int Corner) {
  QRadioButton* chosen = RadioWT[Corner - 1];
  // Acts only on a checked radio button. Code that calls this directly, without a click, has to
  // check the button first.
  if (!chosen->isChecked()) return;
  // Unchecking from code emits no clicked signal, so the handler does not run again for the other
  // corners. Showing them brings back the one hidden by the previous choice.
  for (QRadioButton* other : RadioWT) {
    if (other == chosen) continue;
    other->setChecked(false);
    other->show();
  }
  chosen->hide();
  // The mark takes the chosen corner's place on the monitor.
  if (auto* corners = qobject_cast<QGridLayout*>(ImageWTPosAct->parentWidget()->layout())) {
    // Takes the mark out of its previous cell first; on the first choice it is in none and this
    // does nothing. Corner 3 then gives (3 - 1) / 2 = 1 and (3 - 1) % 2 = 0, the bottom left.
    corners->removeWidget(ImageWTPosAct);
    corners->addWidget(ImageWTPosAct, (Corner - 1) / 2, (Corner - 1) % 2, cornerAlignment(Corner - 1));
  }
  ImageWTPosAct->show();
  checkUseWT();
}

// ---- other buttons

void TFormSettings::ButtonRatio1Click(bool Wide) {
  // Both states are set because the click has already toggled the pressed button; pressing the
  // chosen ratio again would otherwise leave neither checked.
  ButtonRatio1->setChecked(Wide);
  ButtonRatio2->setChecked(!Wide);
}

}  // namespace zt::app
