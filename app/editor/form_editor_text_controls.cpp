// The controls the 2D and 3D text pages share: the bold, italic (and, for
// 3D text, underline) buttons, the three alignment buttons, the fill group
// (colour, gradient or texture) and the colour swatches. Style and
// alignment buttons restart the page's 400 ms timer; a colour chosen in the
// dialog or a texture chosen in the picker is written at once, with the
// editor's pump paused while the dialog is open.

#include <QAbstractItemView>
#include <QComboBox>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/editor/editor_icons.h"
#include "app/editor/editor_texts.h"
#include "app/editor/fill_controls.h"
#include "app/editor/form_editor.h"
#include "app/editor/form_gallery.h"
#include "app/main/guarded.h"
#include "app/main/scope_exit.h"
#include "foundation/case_fold.h"

namespace zt::app {

namespace {

QString qs(const char* text) { return QString::fromUtf8(text); }

// Keeps the object names of the two pages apart: the same builder makes TextBold on one and
// Text3DBold on the other.
QString prefixOf(const TFormEditor::TextControls& page) {
  return page.threeD ? QStringLiteral("Text3D") : QStringLiteral("Text");
}

// Being checkable, the button changes its state before it sends clicked, so the handlers already
// read the new state. The alignment buttons use it too, with an empty caption and an icon.
QToolButton* styleButton(QWidget* parent, const QString& name, const char* caption, const char* hint) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(qs(caption));
  button->setToolTip(qs(hint));
  button->setCheckable(true);
  button->setFixedSize(26, 24);
  return button;
}

}  // namespace

// Lays out the caller's size box with new style and alignment buttons and stores the buttons in
// page. The handlers keep a reference to page, so it must live as long as they do. Connecting the
// size box is left to the caller.
void TFormEditor::buildTextStyleRow(TextControls& page, QWidget* parent, QFormLayout* form, QComboBox* size) {
  const QString prefix = prefixOf(page);
  auto* row = new QHBoxLayout;
  row->setSpacing(2);
  size->setFixedWidth(64);
  row->addWidget(size);
  row->addSpacing(8);
  page.bold = styleButton(parent, prefix + "Bold", texts::kTextBold, texts::kTextBoldHint);
  QFont bold = page.bold->font();
  bold.setBold(true);
  page.bold->setFont(bold);
  page.italic = styleButton(parent, prefix + "Italic", texts::kTextItalic, texts::kTextItalicHint);
  QFont italic = page.italic->font();
  italic.setItalic(true);
  page.italic->setFont(italic);
  row->addWidget(page.bold);
  row->addWidget(page.italic);
  std::vector<QToolButton*> styles{page.bold, page.italic};
  // The 2D page gets no underline button, so page.underline may only be used when threeD is set.
  if (page.threeD) {
    page.underline = styleButton(parent, prefix + "Underline", texts::kTextUnderline, texts::kTextUnderlineHint);
    QFont underline = page.underline->font();
    underline.setUnderline(true);
    page.underline->setFont(underline);
    row->addWidget(page.underline);
    styles.push_back(page.underline);
  }
  for (QToolButton* button : styles) {
    // clicked comes from the user alone; setChecked does not send it, so filling the page does not
    // restart the timer through these buttons.
    connect(button, &QToolButton::clicked, this, [this, &page] { restartTextTimer(page); });
  }
  row->addSpacing(8);
  const char* names[3] = {"AlignLeft", "AlignCentre", "AlignRight"};
  const char* hints[3] = {texts::kTextAlignLeftHint, texts::kTextAlignCentreHint, texts::kTextAlignRightHint};
  // The position is the meaning: TextAlignment returns this number, hAlignOf translates it for 2D,
  // and the 3D page casts it directly to its alignment type.
  for (int which = 0; which < 3; ++which) {
    QToolButton* button = styleButton(parent, prefix + names[which], "", hints[which]);
    button->setIcon(TextAlignIcon(which));
    page.align[std::size_t(which)] = button;
    row->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, &page, which] { guarded([&, which] { TextAlignClick(page, which); }); });
  }
  row->addStretch(1);
  form->addRow(row);
}

// The swatch is itself the store of its colour: ShowSwatch sets it and SwatchColour reads it back
// when the page is written. White only stands until a layer is shown. Placing the button in a
// layout is the caller's task.
QToolButton* TFormEditor::textSwatch(TextControls& page, QWidget* parent, const char* name) {
  auto* swatch = new QToolButton(parent);
  swatch->setObjectName(prefixOf(page) + QString::fromLatin1(name));
  swatch->setFixedSize(40, 20);
  ShowSwatch(swatch, Qt::white);
  connect(swatch, &QToolButton::clicked, this, [this, &page, swatch] { guarded([&, swatch] { TextColourClick(page, swatch); }); });
  return swatch;
}

// Creates the controls for all three kinds of fill at once; showTextFill then displays only those
// of the chosen kind.
void TFormEditor::buildTextFill(TextControls& page, QWidget* parent, QFormLayout* form) {
  const QString prefix = prefixOf(page);
  auto* box = new QGroupBox(qs(texts::kTextFillTitle), parent);
  box->setObjectName(prefix + "Fill");
  page.fillBox = box;
  auto* rows = new QVBoxLayout(box);
  rows->setContentsMargins(6, 4, 6, 4);
  auto* choices = new QHBoxLayout;
  const char* captions[3] = {texts::kFillColour, texts::kFillGradient, texts::kFillTexture};
  for (int choice = 0; choice < 3; ++choice) {
    auto* button = new QRadioButton(qs(captions[choice]), box);
    button->setObjectName(prefix + "FillChoice" + QString::number(choice));
    // Exactly one is checked by the page itself; a picture fill of a 3D text
    // shows none.
    button->setAutoExclusive(false);
    page.fillChoices[std::size_t(choice)] = button;
    choices->addWidget(button);
    connect(button, &QRadioButton::clicked, this,
            [this, &page, choice] { guarded([&, choice] { TextFillChoiceClick(page, choice); }); });
  }
  choices->addStretch(1);
  rows->addLayout(choices);
  page.colour = textSwatch(page, box, "Colour");
  rows->addWidget(page.colour);
  page.gradientRow = new QWidget(box);
  auto* gradient = new QVBoxLayout(page.gradientRow);
  gradient->setContentsMargins(0, 0, 0, 0);
  auto* swatches = new QHBoxLayout;
  page.gradient1 = textSwatch(page, page.gradientRow, "Gradient1");
  page.gradient2 = textSwatch(page, page.gradientRow, "Gradient2");
  swatches->addWidget(page.gradient1);
  swatches->addWidget(page.gradient2);
  swatches->addStretch(1);
  gradient->addLayout(swatches);
  page.gradient = new QComboBox(page.gradientRow);
  page.gradient->setObjectName(prefix + "GradientType");
  AddGradientItems(page.gradient);
  gradient->addWidget(page.gradient);
  // activated is sent only when the user picks an item, not by setCurrentIndex, so showing a layer
  // does not count as an edit.
  connect(page.gradient, &QComboBox::activated, this, [this, &page] { restartTextTimer(page); });
  rows->addWidget(page.gradientRow);
  page.texture = new QPushButton(qs(texts::kChooseTexture), box);
  page.texture->setObjectName(prefix + "Texture");
  connect(page.texture, &QPushButton::clicked, this, [this, &page] { guarded([&] { TextTextureClick(page); }); });
  rows->addWidget(page.texture, 0, Qt::AlignLeft);
  page.textureName = new QLineEdit(box);
  page.textureName->setObjectName(prefix + "TextureName");
  // Stays hidden because it only holds the texture's name: the picker puts it here and the write
  // methods read it from here.
  page.textureName->hide();
  rows->addStretch(1);
  form->addRow(box);
  // Must come last, since it touches the buttons, the swatch, the gradient row and the texture
  // button made above.
  showTextFill(page, 0);
}

// Returns -1 when no button is checked, as with a picture fill of a 3D text; the write methods
// then leave the fill type alone.
int TFormEditor::TextFillChoice(const TextControls& page) {
  for (int choice = 0; choice < 3; ++choice) {
    if (page.fillChoices[std::size_t(choice)]->isChecked()) return choice;
  }
  return -1;
}

// All three buttons may be up. The empty result tells the write methods to keep the layer's
// alignment.
std::optional<int> TFormEditor::TextAlignment(const TextControls& page) {
  for (int which = 0; which < 3; ++which) {
    if (page.align[std::size_t(which)]->isChecked()) return which;
  }
  return std::nullopt;
}

// With -1 all buttons are unchecked and all three sets of controls disappear. setChecked can
// uncheck the last button only because auto-exclusion is off, and it sends no clicked, so this
// does not lead back into TextFillChoiceClick.
void TFormEditor::showTextFill(TextControls& page, int choice) {
  for (int i = 0; i < 3; ++i) page.fillChoices[std::size_t(i)]->setChecked(i == choice);
  page.colour->setVisible(choice == 0);
  page.gradientRow->setVisible(choice == 1);
  page.texture->setVisible(choice == 2);
  // The heights are fixed for each choice, as only the gradient needs the taller row and group.
  page.gradientRow->setFixedHeight(choice == 1 ? kFillRowHigh : kFillRowLow);
  page.fillBox->setFixedHeight(choice == 1 ? kTextFillGroupHigh : kTextFillGroupLow);
}

// start() on a running timer begins the interval again, so a burst of edits ends in a single
// write. While the page is being filled the call does nothing.
void TFormEditor::restartTextTimer(const TextControls& page) {
  if (page.threeD) {
    if (!Updating3dText) TimerUpdate3dText.start();
  } else if (!UpdatingText) {
    TimerUpdateText.start();
  }
}

// Writes without waiting for the timer. Since the whole page is written, edits in other controls
// that still wait for their timer go along with it.
void TFormEditor::writeTextPage(const TextControls& page) {
  if (page.threeD) {
    ComponentsTo3DText();
  } else {
    ComponentsToText();
  }
}

void TFormEditor::TextFillChoiceClick(TextControls& page, int choice) {
  // Comes first because a click on the button already checked has just unchecked it; this checks
  // it again.
  showTextFill(page, choice);
  const bool updating = page.threeD ? Updating3dText : UpdatingText;
  if (updating) return;
  // A texture fill needs a name, so the picker opens before anything is written. If it is
  // cancelled, this click writes nothing to the layer.
  if (choice == 2 && page.textureName->text().isEmpty()) {
    TextTextureClick(page);
  } else {
    restartTextTimer(page);
  }
}

void TFormEditor::TextAlignClick(TextControls& page, int which) {
  // One group in which all may be up: a button pressed down raises the others.
  if (page.align[std::size_t(which)]->isChecked()) {
    for (int i = 0; i < 3; ++i) {
      if (i != which) page.align[std::size_t(i)]->setChecked(false);
    }
  }
  restartTextTimer(page);
}

// Opens no dialog while the page is being filled or when no colour chooser is set. A cancelled
// dialog leaves both swatch and layer as they were.
void TFormEditor::TextColourClick(TextControls& page, QToolButton* swatch) {
  if ((page.threeD ? Updating3dText : UpdatingText) || !ChooseColour) return;
  const auto chosen = ChooseColour(SwatchColour(swatch));
  if (!chosen) return;
  // The swatch must hold the new colour before the page is written, because the write methods take
  // the colours from the swatches.
  ShowSwatch(swatch, *chosen);
  writeTextPage(page);
}

// Lets the user pick a texture, with the current name passed to the picker, and writes the page
// only if a file was chosen.
void TFormEditor::TextTextureClick(TextControls& page) {
  GalleryRequest request;
  request.current = page.textureName->text().toStdString();
  std::optional<std::string> file;
  {
    TimerOpenGL.stop();
    // Restarts the pump however the block is left, also when the picker throws, but only if a
    // render thread exists. The inner block ends before the page is written, so the pump is
    // already running again by then.
    ScopeExit resume([this] {
      if (RenderThread) TimerOpenGL.start();
    });
    file = PickGalleryFile(this, context_, request);
  }
  if (!file) return;
  page.textureName->setText(QString::fromStdString(*file));
  writeTextPage(page);
}

}  // namespace zt::app
