// The 2D and 3D text pages: the text, font, size, style, alignment, fill
// and colours of a text layer.
// Text pictures are expensive to rebuild, so the edits restart a 400 ms
// timer and the layer is written when it fires. A 2D text keeps its
// letters' size on the screen when its picture grows or shrinks; a 3D
// text's contour width goes into every key frame, and its geometry is built
// once more 200 ms later.

#include <QComboBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QStandardItemModel>
#include <QToolButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

#include "app/editor/core/key_frame_operations.h"
#include "app/editor/core/key_frame_page_enabling.h"
#include "app/editor/core/layer_rules.h"
#include "app/editor/editor_texts.h"
#include "app/editor/fill_controls.h"
#include "app/editor/form_editor.h"
#include "app/main/app_context.h"
#include "app/main/guarded.h"
#include "app/main/scope_exit.h"
#include "engine/layers/layer_placement.h"
#include "engine/layers/orv_layer_3d_text.h"
#include "engine/layers/orv_layers.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"

namespace zt::app {

namespace {

// These are only suggestions: both size boxes are editable, so the validator in sizeCombo, not
// this list, limits what can be entered.
constexpr const char* kTextSizes[] = {"6", "8", "10", "12", "11", "14", "18", "20", "22", "24", "28", "32", "48", "72"};
// The position of an item is the number stored in a layer's StyleType. The first three are 0 to 2;
// the fourth, 3, is also what the pages show for a StyleType outside 0 to 2.
constexpr const char* kStyleItems[] = {"Стиль - Заголовок", "Стиль - Подзаголовок", "Стиль - Текст", "Стиль - не выбран"};
// A 3D text's contour track bar gives Border = position x 8 / 100 + 1.
constexpr int kContourMax = 100;
// A 2D text's contour track bar gives a contour length of twice its
// position (0 turns the contour off).
constexpr int kTextContourPositions = 10;

// The number is the position of the button in the row: 0 left, 1 centre, 2 right. Whatever is
// neither 0 nor 2 becomes centre.
engine::TGR32_TextHAlign hAlignOf(int which) {
  return which == 0 ? engine::tahLeft : which == 2 ? engine::tahRight : engine::tahCenter;
}
// The inverse of hAlignOf for its three results. An alignment that is neither left nor right
// lights the centre button.
int alignButtonOf(engine::TGR32_TextHAlign align) { return align == engine::tahLeft ? 0 : align == engine::tahRight ? 2 : 1; }

// The validator is a child of the combo and is deleted with it. It lets the box be empty while the
// user types, so whoever reads the text must cope with one that is not a number.
QComboBox* sizeCombo(QWidget* parent, const char* name) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->setEditable(true);
  for (const char* size : kTextSizes) combo->addItem(QString::fromUtf8(size));
  combo->lineEdit()->setMaxLength(3);
  combo->setValidator(new QIntValidator(0, 999, combo));
  return combo;
}

QComboBox* styleCombo(QWidget* parent, const char* name) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->setToolTip(QStringLiteral("Выберите тип текста"));
  for (const char* item : kStyleItems) combo->addItem(QString::fromUtf8(item));
  return combo;
}

// Serves as type test and cast in one: the kind check is what makes the static_cast valid, and no
// layer or a layer of another kind gives null, which the callers take as "nothing to do".
engine::TOrvLayerText* text2D(engine::TLayer* layer) {
  return layer != nullptr && layer->kind() == engine::TLayerKind::OrvText ? static_cast<engine::TOrvLayerText*>(layer)
                                                                          : nullptr;
}
engine::TOrvLayer3DText* text3D(engine::TLayer* layer) {
  return layer != nullptr && layer->kind() == engine::TLayerKind::Orv3DText ? static_cast<engine::TOrvLayer3DText*>(layer)
                                                                            : nullptr;
}

// Three key-frame values from first on: a colour's red, green and blue / 255.
QColor colourOfValues(const engine::TKeyFrame& frame, engine::TKeyFrameValues first) {
  // Relies on green and blue following first directly in the value array. Rounding makes 0.2 give
  // 51, and the clamp keeps a value outside 0 to 1 from producing an invalid QColor.
  const auto byte = [&](int i) {
    return std::clamp(int(std::nearbyint(frame.KeyFrameValue[std::size_t(first) + std::size_t(i)] * 255)), 0, 255);
  };
  return QColor(byte(0), byte(1), byte(2));
}
// The counterpart of colourOfValues: 51 is stored as 0.2 and reads back as 51, so showing and
// writing a colour again does not shift it. The colour's opacity is not stored.
void setValues(engine::TKeyFrame& frame, engine::TKeyFrameValues first, const QColor& colour) {
  frame.KeyFrameValue[std::size_t(first)] = colour.red() / 255.0;
  frame.KeyFrameValue[std::size_t(first) + 1] = colour.green() / 255.0;
  frame.KeyFrameValue[std::size_t(first) + 2] = colour.blue() / 255.0;
}

// Position 0 gives 1, 50 gives 50 x 8 / 100 + 1 = 5 and 100 gives 9. Text3DToComponents holds the
// inverse, so the two formulas must change together.
double border(int position) { return std::clamp(position, 0, kContourMax) * 8.0 / 100.0 + 1.0; }

}  // namespace

// Creates the controls of both pages and connects them to their timers. Filling a page from a
// layer sets off many of the same signals as typing does, so those handlers test UpdatingText or
// Updating3dText before they start a timer.
void TFormEditor::buildTextPages() {
  // ComponentsToText measures the text picture through this callable, once before and once after
  // it writes the settings.
  TextBitmapSize = [](engine::TTextData& data, int maxSide, int& width, int& height) {
    data.GetBitmapSize(maxSide, width, height);
  };
  PageText = new QWidget;
  PageText->setObjectName("PageText");
  auto* text = new QFormLayout(PageText);
  MemoText = new QPlainTextEdit(PageText);
  MemoText->setObjectName("MemoText");
  MemoText->setFixedHeight(80);
  text->addRow(MemoText);
  ComboBoxTextFont = new QFontComboBox(PageText);
  ComboBoxTextFont->setObjectName("ComboBoxTextFont");
  text->addRow(ComboBoxTextFont);
  ComboBoxTextSize = sizeCombo(PageText, "ComboBoxTextSize");
  buildTextStyleRow(Text2D, PageText, text, ComboBoxTextSize);
  buildTextFill(Text2D, PageText, text);
  // The 24 items name the 23 gradient styles of a text one lower; the first
  // has no style of its own and cannot be chosen.
  ComboBoxTextGradient = Text2D.gradient;
  if (auto* items = qobject_cast<QStandardItemModel*>(ComboBoxTextGradient->model())) items->item(0)->setEnabled(false);
  Text2D.contourColour = textSwatch(Text2D, PageText, "ContourColour");
  text->addRow(QString::fromUtf8(texts::kTextContourColour), Text2D.contourColour);
  TrackBarTextContour = new QSlider(Qt::Horizontal, PageText);
  TrackBarTextContour->setObjectName("TrackBarTextContour");
  TrackBarTextContour->setRange(0, kTextContourPositions);
  text->addRow(QString::fromUtf8(texts::kTextContourWidth), TrackBarTextContour);
  // valueChanged also fires when TextToComponents moves the slider; restartTextTimer ignores it
  // then because UpdatingText is set.
  connect(TrackBarTextContour, &QSlider::valueChanged, this, [this] { restartTextTimer(Text2D); });
  ComboBoxTextStyle = styleCombo(PageText, "ComboBoxTextStyle");
  text->addRow(ComboBoxTextStyle);
  connect(MemoText, &QPlainTextEdit::textChanged, this, [this] {
    if (!UpdatingText) TimerUpdateText.start();
  });
  connect(ComboBoxTextFont, &QFontComboBox::currentFontChanged, this, [this] {
    if (!UpdatingText) TimerUpdateText.start();
  });
  // The size has no delay, because it changes the scale of a key frame and not the text picture.
  // Typing 48 therefore runs the handler for 4 and again for 48, each time starting from the size
  // the layer has by then.
  connect(ComboBoxTextSize, &QComboBox::currentTextChanged, this, [this] { guarded([this] { ComboBoxTextSizeChange(); }); });
  // Both pages share this one style timer; its handler finds out from the selected layer's kind
  // which combo to read.
  connect(ComboBoxTextStyle, &QComboBox::currentIndexChanged, this, [this] {
    if (!UpdatingText) TimerUpdateStyle.start();
  });
  TimerUpdateStyle.callOnTimeout(this, [this] { guarded([this] { TimerUpdateStyleTimer(); }); });
  TimerUpdateText.callOnTimeout(this, [this] { guarded([this] { TimerUpdateTextTimer(); }); });
  PageControlLayer->addWidget(PageText);

  Page3DText = new QWidget;
  Page3DText->setObjectName("Page3DText");
  auto* text3 = new QFormLayout(Page3DText);
  Memo3DText = new QPlainTextEdit(Page3DText);
  Memo3DText->setObjectName("Memo3DText");
  Memo3DText->setFixedHeight(80);
  text3->addRow(Memo3DText);
  ComboBox3DTextFont = new QComboBox(Page3DText);
  ComboBox3DTextFont->setObjectName("ComboBox3DTextFont");
  text3->addRow(ComboBox3DTextFont);
  ComboBox3DTextSize = sizeCombo(Page3DText, "ComboBox3DTextSize");
  // Must be set before the shared builders run: they take the object name prefix and the underline
  // button from it, and later it decides which timer and which write method the controls use.
  Text3D.threeD = true;
  buildTextStyleRow(Text3D, Page3DText, text3, ComboBox3DTextSize);
  buildTextFill(Text3D, Page3DText, text3);
  TrackBar3DDepth = new QSlider(Qt::Horizontal, Page3DText);
  TrackBar3DDepth->setObjectName("TrackBar3DDepth");
  // Forty steps of 1/20 give a depth fZ from 0 to 2.
  TrackBar3DDepth->setRange(0, 40);
  text3->addRow(QString::fromUtf8(texts::kText3DDepth), TrackBar3DDepth);
  Text3D.depthColour = textSwatch(Text3D, Page3DText, "DepthColour");
  text3->addRow(QString::fromUtf8(texts::kText3DDepthColour), Text3D.depthColour);
  Text3D.contourColour = textSwatch(Text3D, Page3DText, "ContourColour");
  text3->addRow(QString::fromUtf8(texts::kTextContourColour), Text3D.contourColour);
  TrackBar3DContour = new QSlider(Qt::Horizontal, Page3DText);
  TrackBar3DContour->setObjectName("TrackBar3DContour");
  TrackBar3DContour->setRange(0, kContourMax);
  text3->addRow(QString::fromUtf8(texts::kTextContourWidth), TrackBar3DContour);
  ComboBox3DTextStyle = styleCombo(Page3DText, "ComboBox3DTextStyle");
  text3->addRow(ComboBox3DTextStyle);
  // On this page the size goes through the timer too, since ComponentsTo3DText applies it together
  // with all the other settings.
  const auto restart3D = [this] {
    if (!Updating3dText) TimerUpdate3dText.start();
  };
  connect(Memo3DText, &QPlainTextEdit::textChanged, this, restart3D);
  connect(ComboBox3DTextFont, &QComboBox::currentIndexChanged, this, restart3D);
  connect(ComboBox3DTextSize, &QComboBox::currentTextChanged, this, restart3D);
  connect(TrackBar3DDepth, &QSlider::valueChanged, this, restart3D);
  connect(TrackBar3DContour, &QSlider::valueChanged, this, restart3D);
  connect(ComboBox3DTextStyle, &QComboBox::currentIndexChanged, this, [this] {
    if (!Updating3dText) TimerUpdateStyle.start();
  });
  TimerUpdate3dText.callOnTimeout(this, [this] { guarded([this] { TimerUpdate3dTextTimer(); }); });
  TimerCostylFor3dTextBorder.callOnTimeout(this, [this] { guarded([this] { TimerCostylFor3dTextBorderTimer(); }); });
  PageControlLayer->addWidget(Page3DText);
}

// Stores the chosen item as the layer's StyleType and, where the slide has a known style, has the
// context apply the matching part of it. A layer that is not a text is left alone.
void TFormEditor::TimerUpdateStyleTimer() {
  // Stopping first gives one run for each start, whatever the timer's own mode is.
  TimerUpdateStyle.stop();
  engine::TSlide* slide = Slide();
  engine::TLayer* layer = SelectedLayer();
  if (slide == nullptr || layer == nullptr) return;
  if (text2D(layer) != nullptr) {
    layer->StyleType = ComboBoxTextStyle->currentIndex();
  } else if (text3D(layer) != nullptr) {
    layer->StyleType = ComboBox3DTextStyle->currentIndex();
  } else {
    return;
  }
  // A styled slide whose style is known gives the layer that style's part.
  if (slide->Styled && !slide->StyleName.empty() && context_.findStyle && context_.findStyle(slide->StyleName) != -1 &&
      context_.applyLayerStyle) {
    engine::TShowLock lock(show_);
    context_.applyLayerStyle(*slide, slide->getSelected(), layer->StyleType, slide->StyleName);
  }
  // Both marks are set even if no slide style was applied, because StyleType has been stored by
  // now.
  mSelectedUpdate = 1;
  IsModified = true;
}

// Gives a text the third style, item 2, unless the slide names a style that the context cannot
// find. An unstyled slide, or one with an empty style name, still gets the item.
void TFormEditor::SelectNewTextStyle() {
  engine::TSlide* slide = Slide();
  const bool known = slide != nullptr && context_.findStyle && context_.findStyle(slide->StyleName) != -1;
  // On a styled slide whose style is unknown the text stays without one.
  if (slide != nullptr && slide->Styled && !slide->StyleName.empty() && !known) return;
  QComboBox* combo = text3D(SelectedLayer()) != nullptr ? ComboBox3DTextStyle : ComboBoxTextStyle;
  combo->setCurrentIndex(2);
  if (combo == ComboBox3DTextStyle) combo->setFocus();
  // Started by hand because setCurrentIndex sends no signal when the combo already stands on item
  // 2, and then the style would not be written.
  TimerUpdateStyle.start();
}

// Fills the 2D page from the selected layer. The flag stays up meanwhile so that the setters'
// signals are not taken for edits. Its former value is restored, not simply false, so a call made
// inside another filling does not lower the flag too early.
void TFormEditor::TextToComponents() {
  const bool was = UpdatingText;
  UpdatingText = true;
  ScopeExit restore([&] { UpdatingText = was; });
  engine::TOrvLayerText* layer = text2D(SelectedLayer());
  if (layer == nullptr) return;
  const QString text = QString::fromStdString(layer->TextData.Text());
  // setPlainText moves the cursor to the start and clears the undo history, so the memo is left
  // alone when it already holds this text.
  if (MemoText->toPlainText() != text) MemoText->setPlainText(text);
  ComboBoxTextFont->setCurrentFont(QFont(QString::fromStdString(layer->TextData.FontName())));
  // The size shown comes from the height of the layer's box at the current position as well as
  // from the font height, so it follows the scale of the layer.
  const engine::TFloatRect r = layer->GetCurrentPosition(show_.mBox);
  const int shown = editor::ShownTextSize(r.Bottom - r.Top, layer->TextData.FontHeight(), layer->mHeight);
  ComboBoxTextSize->setCurrentText(QString::number(shown));
  const engine::TTextData& data = layer->TextData;
  Text2D.bold->setChecked((data.FontStyle() & engine::fsBold) != 0);
  Text2D.italic->setChecked((data.FontStyle() & engine::fsItalic) != 0);
  const int align = alignButtonOf(data.CoreHAlign());
  for (int i = 0; i < 3; ++i) Text2D.align[std::size_t(i)]->setChecked(i == align);
  // The number of the fill mode doubles as the index of the fill button; ComponentsToText casts
  // the index back in the same way.
  showTextFill(Text2D, int(data.FillMode()));
  ShowSwatch(Text2D.colour, ColourOfColor32(data.FillSolid()));
  ShowSwatch(Text2D.gradient1, ColourOfColor32(data.FillGradient().Color1()));
  ShowSwatch(Text2D.gradient2, ColourOfColor32(data.FillGradient().Color2()));
  ComboBoxTextGradient->setCurrentIndex(editor::TextGradientItemOfStyle(int(data.FillGradient().Style())));
  Text2D.textureName->setText(QString::fromStdString(data.FillTextureName()));
  ShowSwatch(Text2D.contourColour, ColourOfColor32(data.ContureColor()));
  // Half the contour length is the position, so a length of 6 shows as 3. A contour that is
  // switched off shows 0, whatever length it still stores.
  TrackBarTextContour->setValue(data.ContureEnable() ? int(std::nearbyint(data.ContureLength() / 2)) : 0);
  ComboBoxTextStyle->setCurrentIndex(layer->StyleType >= 0 && layer->StyleType <= 2 ? layer->StyleType : 3);
}

void TFormEditor::TimerUpdateTextTimer() {
  TimerUpdateText.stop();
  // If the page is just being filled, the timeout is dropped, so that a mixture of old and new
  // control values does not reach the layer.
  if (!UpdatingText) ComponentsToText();
}

// Writes the whole page and not only the control that changed, so the page must already show this
// layer. The order matters: measure the old picture, write the settings, measure again, fit the
// key frames, then rebuild the picture.
void TFormEditor::ComponentsToText() {
  engine::TOrvLayerText* layer = text2D(SelectedLayer());
  if (layer == nullptr) return;
  {
    engine::TShowLock lock(show_);
    const engine::TTextureContainerGroup* textures = engine::TEXTURES[1].get();
    // Without a texture group the longest side is taken as 4096. Both measurements use the same
    // limit, so their ratio reflects the edit alone.
    const int maxSide = textures != nullptr ? textures->GetMaxTextureSize() : 4096;
    int oldWidth = 0, oldHeight = 0, newWidth = 0, newHeight = 0;
    // Has to come before the first setter, because after that the old picture size can no longer
    // be worked out from TextData.
    TextBitmapSize(layer->TextData, maxSide, oldWidth, oldHeight);
    layer->TextData.SetText(MemoText->toPlainText().toStdString());
    engine::TTextData& data = layer->TextData;
    // An empty family name leaves the stored font as it is.
    if (!ComboBoxTextFont->currentFont().family().isEmpty()) {
      data.SetFontName(ComboBoxTextFont->currentFont().family().toStdString());
    }
    // Only the two bits that have buttons on this page are cleared; the layer's other style bits
    // pass through unchanged.
    engine::TFontStyles style = engine::TFontStyles(data.FontStyle() & ~(engine::fsBold | engine::fsItalic));
    if (Text2D.bold->isChecked()) style |= engine::fsBold;
    if (Text2D.italic->isChecked()) style |= engine::fsItalic;
    data.SetFontStyle(style);
    // With no alignment button down, or no fill button checked on the next line, the layer keeps
    // its stored value.
    if (const auto align = TextAlignment(Text2D)) data.SetCoreHAlign(hAlignOf(*align));
    if (const int choice = TextFillChoice(Text2D); choice >= 0) data.SetFillMode(engine::TGR32_TextFillMode(choice));
    // The swatches choose solid colours: each colour keeps its opacity.
    const auto keepAlpha = [](raster::Color32 stored, const QToolButton* swatch) {
      // The top byte comes from the stored colour and the lower three from the swatch: stored
      // 0x80112233 with a swatch of 0xFF445566 gives 0x80445566.
      return (stored & 0xFF000000u) | (Color32OfColour(SwatchColour(swatch)) & 0x00FFFFFFu);
    };
    data.SetFillSolid(keepAlpha(data.FillSolid(), Text2D.colour));
    data.FillGradient().SetColor1(keepAlpha(data.FillGradient().Color1(), Text2D.gradient1));
    data.FillGradient().SetColor2(keepAlpha(data.FillGradient().Color2(), Text2D.gradient2));
    // An item without a gradient style of its own gives no value, and the stored style stays.
    if (const auto gradient = editor::TextGradientStyleOfItem(ComboBoxTextGradient->currentIndex())) {
      data.FillGradient().SetStyle(engine::TGR32_GradientStyle(*gradient));
    }
    data.SetFillTextureName(Text2D.textureName->text().toStdString());
    // Position 0 switches the contour off; position 3 switches it on with a length of 6.
    data.SetContureEnable(TrackBarTextContour->value() > 0);
    data.SetContureLength(float(TrackBarTextContour->value() * 2));
    data.SetContureColor(keepAlpha(data.ContureColor(), Text2D.contourColour));
    TextBitmapSize(layer->TextData, maxSide, newWidth, newHeight);
    // The checks for positive old sizes prevent a division by zero, and with an unchanged picture
    // size the key frames are not touched at all.
    if (oldWidth > 0 && oldHeight > 0 && (newWidth != oldWidth || newHeight != oldHeight)) {
      const double sx = double(newWidth) / oldWidth;
      const double sy = double(newHeight) / oldHeight;
      // Each key frame's box grows about its own centre in the same ratio as the picture, which
      // keeps the letters' size. If the picture goes from 200 to 300 wide, sx is 1.5, and a box
      // from 0.2 to 0.4 keeps its centre 0.3 and becomes 0.15 to 0.45.
      for (int i = 0; i < layer->mKeyFrames.Count(); ++i) {
        const engine::TFloatRect r = layer->GetPosition(i, show_.mBox);
        const float cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
        const float hw = float((r.Right - r.Left) * sx / 2), hh = float((r.Bottom - r.Top) * sy / 2);
        engine::SetKeyFrameNewPosition(layer, engine::TFloatRect{cx - hw, cy - hh, cx + hw, cy + hh}, i);
      }
    }
    // Comes after all the setters so that the picture is built once, from the complete settings.
    layer->UpdateTexture(&show_);
  }
  IsModified = true;
  // A stopped render thread draws nothing by itself, so one frame is asked for to show the edit.
  // The block above has ended by then and the lock is released.
  if (RenderThread && RenderThread->isStopped()) RenderThread->renderOneFrameAndStop();
}

// Turns the entered size into a factor on the scale of one key frame, the one at the bar's time or
// the one before it. The text picture and its font height stay as they are, and other key frames
// keep their size.
void TFormEditor::ComboBoxTextSizeChange() {
  if (UpdatingText) return;
  engine::TOrvLayerText* layer = text2D(SelectedLayer());
  if (layer == nullptr) return;
  {
    engine::TShowLock lock(show_);
    engine::TKeyFrame* frame = editor::CurrentOrPrecedingKeyFrame(layer->mKeyFrames, barTime());
    if (frame == nullptr) return;
    const engine::TFloatRect r = layer->GetCurrentPosition(show_.mBox);
    // The letters' share of the box height times 120: a box 0.2 high, with font height 50 in a
    // picture 100 high, gives 0.2 x 0.5 x 120 = 12. With a picture height of 0 this quotient is
    // unusable, so the next line passes 0 instead.
    const double shown = std::fabs(r.Bottom - r.Top) * (layer->TextData.FontHeight() / double(layer->mHeight)) * 120.0;
    const auto scale = editor::TextSizeScale(ComboBoxTextSize->currentText().toStdString(), layer->mHeight > 0 ? shown : 0);
    // An entry that yields no factor changes nothing and does not mark the show as modified.
    if (!scale) return;
    // Both axes take the same factor, so the letters keep their proportions and any stretch
    // already set on the layer survives.
    frame->KeyFrameValue[std::size_t(engine::KeyFrameValueScaleX)] *= *scale;
    frame->KeyFrameValue[std::size_t(engine::KeyFrameValueScaleY)] *= *scale;
  }
  KeyFrameToComponents();
  IsModified = true;
}

// Fills the 3D page from the selected layer, with Updating3dText held up against the setters'
// signals and restored to its former value at the end.
void TFormEditor::Text3DToComponents() {
  const bool was = Updating3dText;
  Updating3dText = true;
  ScopeExit restore([&] { Updating3dText = was; });
  engine::TOrvLayer3DText* layer = text3D(SelectedLayer());
  if (layer == nullptr) return;
  const QString text = QString::fromStdString(layer->fText);
  if (Memo3DText->toPlainText() != text) Memo3DText->setPlainText(text);
  // The list is filled afresh each time. If no names are available it stays empty with index -1,
  // and ComponentsTo3DText then keeps the layer's font.
  ComboBox3DTextFont->clear();
  if (VectorFontNames) {
    for (const std::string& name : VectorFontNames()) ComboBox3DTextFont->addItem(QString::fromStdString(name));
  }
  ComboBox3DTextFont->setCurrentText(QString::fromStdString(layer->fFont));
  // A depth of 0.5 shows as position 10; ComponentsTo3DText divides by the same 20.
  TrackBar3DDepth->setValue(int(std::nearbyint(layer->fZ * 20)));
  Text3D.bold->setChecked(layer->fBold);
  Text3D.italic->setChecked(layer->fItalic);
  Text3D.underline->setChecked(layer->fUnderline);
  for (int i = 0; i < 3; ++i) Text3D.align[std::size_t(i)]->setChecked(i == int(layer->fAlignment));
  const engine::TBackgroundData& fill = layer->BackgroundData;
  // A picture fill (not one the page offers) shows no choice and is kept.
  showTextFill(Text3D, int(fill.BackgroundType) <= engine::btTexture ? int(fill.BackgroundType) : -1);
  ShowSwatch(Text3D.colour, ColourOfTColor(fill.SingleColor));
  ShowSwatch(Text3D.gradient1, ColourOfTColor(fill.GradientColor1));
  ShowSwatch(Text3D.gradient2, ColourOfTColor(fill.GradientColor2));
  // A stored type outside the list is brought to the nearest item, so the combo always has a
  // selection here.
  Text3D.gradient->setCurrentIndex(std::clamp<int>(fill.GradientType, 0, editor::kGradientItemCount - 1));
  Text3D.textureName->setText(QString::fromStdString(fill.TextureFile));
  // The depth and contour colours and the contour width are written into
  // every key frame alike: between key frames the page shows the first
  // one's, so that a later write does not spread another layer's values.
  engine::TKeyFrame* current = layer->mKeyFrames.GetCurrent();
  engine::TKeyFrame* shown = current != nullptr ? current : layer->mKeyFrames.Count() > 0 ? layer->mKeyFrames.GetItems(0) : nullptr;
  if (shown != nullptr) {
    ShowSwatch(Text3D.depthColour, colourOfValues(*shown, engine::KeyFrameValueColorZX));
    ShowSwatch(Text3D.contourColour, colourOfValues(*shown, engine::KeyFrameValueConturColorX));
    const double b = shown->KeyFrameValue[std::size_t(engine::KeyFrameValueBorder)];
    // The inverse of border(): a Border of 5 gives (5 - 1) x 100 / 8 = 50.
    TrackBar3DContour->setValue(int(std::nearbyint((b - 1) * 100 / 8)));
  }
  // The size depends on the scale of a key frame, so between key frames the box keeps its old
  // text. ComponentsTo3DText does not apply the size there either. With fHigh 30 and a Y scale of
  // 2 the box shows 30 x 2 / 3 = 20.
  if (current != nullptr) {
    const double scaleY = current->KeyFrameValue[std::size_t(engine::KeyFrameValueScaleY)];
    ComboBox3DTextSize->setCurrentText(QString::number(std::nearbyint(layer->fHigh * scaleY / 3)));
  }
  ComboBox3DTextStyle->setCurrentIndex(layer->StyleType >= 0 && layer->StyleType <= 2 ? layer->StyleType : 3);
}

void TFormEditor::TimerUpdate3dTextTimer() {
  TimerUpdate3dText.stop();
  if (!Updating3dText) ComponentsTo3DText();
}

// Writes the whole 3D page to the selected layer. Text, fill and depth belong to the layer, the
// colours and Border go into every key frame, and the size changes only the current key frame.
void TFormEditor::ComponentsTo3DText() {
  engine::TSlide* slide = Slide();
  engine::TOrvLayer3DText* layer = text3D(SelectedLayer());
  if (slide == nullptr || layer == nullptr) return;
  bool borderChanged = false;
  {
    engine::TShowLock lock(show_);
    layer->fText = Memo3DText->toPlainText().toStdString();
    // An index of -1 means the font list is empty, and the stored font stays.
    if (ComboBox3DTextFont->currentIndex() >= 0) layer->fFont = ComboBox3DTextFont->currentText().toStdString();
    layer->fBold = Text3D.bold->isChecked();
    layer->fItalic = Text3D.italic->isChecked();
    layer->fUnderline = Text3D.underline->isChecked();
    if (const auto align = TextAlignment(Text3D)) layer->fAlignment = engine::TLayerTextAlignment(*align);
    engine::TBackgroundData& fill = layer->BackgroundData;
    // No checked button means a fill that this page cannot show; its type must survive edits to
    // the other controls.
    if (const int choice = TextFillChoice(Text3D); choice >= 0) fill.BackgroundType = engine::TBackgroundType(choice);
    fill.SingleColor = TColorOfColour(SwatchColour(Text3D.colour));
    fill.GradientColor1 = TColorOfColour(SwatchColour(Text3D.gradient1));
    fill.GradientColor2 = TColorOfColour(SwatchColour(Text3D.gradient2));
    if (Text3D.gradient->currentIndex() >= 0) fill.GradientType = Text3D.gradient->currentIndex();
    fill.TextureFile = Text3D.textureName->text().toStdString();
    layer->fZ = float(TrackBar3DDepth->value() / 20.0);
    // The depth and contour colours are the same in every key frame.
    const QColor depth = SwatchColour(Text3D.depthColour);
    const QColor contour = SwatchColour(Text3D.contourColour);
    for (int i = 0; i < layer->mKeyFrames.Count(); ++i) {
      engine::TKeyFrame& frame = *layer->mKeyFrames.GetItems(i);
      setValues(frame, engine::KeyFrameValueColorZX, depth);
      setValues(frame, engine::KeyFrameValueConturColorX, contour);
    }
    if (engine::TKeyFrame* frame = layer->mKeyFrames.GetCurrent()) {
      double& scaleX = frame->KeyFrameValue[std::size_t(engine::KeyFrameValueScaleX)];
      double& scaleY = frame->KeyFrameValue[std::size_t(engine::KeyFrameValueScaleY)];
      const double oldSize = layer->fHigh * scaleY / 3;
      bool ok = false;
      const double typed = ComboBox3DTextSize->currentText().toDouble(&ok);
      // An entry that is not a number stands for the size already shown, so it causes no scaling.
      const double newSize = ok ? typed : std::nearbyint(oldSize);
      // The box holds whole numbers, so an untouched size can differ from the real one by
      // rounding: 20.4 shows as 20. Without the 0.5 threshold an edit to any other control would
      // shrink the text slightly. Going from 20 to 30 multiplies both scales by 1.5.
      if (std::fabs(newSize - oldSize) > 0.5 && oldSize > 0) {
        scaleX *= newSize / oldSize;
        scaleY *= newSize / oldSize;
      }
    }
    layer->UpdateTexture(&show_);
    ++Rebuilds3DText;
    // Border is written after UpdateTexture, so that call still ran with the former widths. This
    // is why a changed width needs the second build below.
    const double b = border(TrackBar3DContour->value());
    for (int i = 0; i < layer->mKeyFrames.Count(); ++i) {
      double& value = layer->mKeyFrames.GetItems(i)->KeyFrameValue[std::size_t(engine::KeyFrameValueBorder)];
      // An exact comparison is enough: the same slider position always computes the same number,
      // so a width this page wrote earlier does not count as a change.
      if (value != b) {
        value = b;
        borderChanged = true;
      }
    }
  }
  if (borderChanged) {
    // Remembers which layer the delayed build is meant for, since the selection may move before
    // the timer fires.
    TimerCostylTag = slide->getSelected();
    TimerCostylFor3dTextBorder.start();
  }
  IsModified = true;
  if (RenderThread && RenderThread->isStopped()) RenderThread->renderOneFrameAndStop();
}

// Builds the geometry again from key frames that now hold the new Border; it reads no controls and
// changes no settings.
void TFormEditor::TimerCostylFor3dTextBorderTimer() {
  TimerCostylFor3dTextBorder.stop();
  engine::TSlide* slide = Slide();
  // If another layer has been selected since, the build is dropped. The kind is checked again
  // below because the same index may now belong to a different layer.
  if (slide == nullptr || slide->getSelected() != TimerCostylTag) return;
  engine::TOrvLayer3DText* layer = text3D(slide->GetCurrentLayer());
  if (layer == nullptr) return;
  {
    engine::TShowLock lock(show_);
    layer->createGeometry(false);
    ++Rebuilds3DText;
  }
  if (RenderThread && RenderThread->isStopped()) RenderThread->renderOneFrameAndStop();
}

}  // namespace zt::app
