// The fill groups of the slide's background (page "Слайд") and of a shape
// (page "Фигуры"): colour, gradient, texture or picture, with the colour
// dialog and the pickers; and the shape options (a rectangle's corner, a
// star's thickness and rays), written 100 ms after the last change.

#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <filesystem>

#include "app/editor/core/key_frame_page_enabling.h"
#include "app/editor/core/layer_rules.h"
#include "app/editor/editor_texts.h"
#include "app/editor/fill_controls.h"
#include "app/editor/form_editor.h"
#include "app/editor/form_gallery.h"
#include "app/main/app_context.h"
#include "app/main/guarded.h"
#include "app/main/scope_exit.h"
#include "engine/layers/layer_order.h"
#include "engine/layers/orv_layers.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/case_fold.h"

namespace zt::app {

namespace {

// Edits how the background or the selected shape is filled, and the corner, thickness and rays of
// shapes. Both fill groups share the same handlers: FillData finds the data behind a group, the
// handler changes it under TShowLock, rebuildFill makes the texture anew, and FillToComponents
// shows the result. UpdatingBackground and UpdatingShape are up while code fills the controls, and
// handlers that see their flag up return at once. The shape options take a slower path, in which
// the sliders and edits only start TimerUpdateShape, and its handler reads the edits and rebuilds
// the geometry.
QString qs(const char* text) { return QString::fromUtf8(text); }

// Passes a shape through and turns any other layer into null, so callers need one null check for
// both no selection and a selection of another kind. A null layer comes back as null whatever kind
// is reported for it.
engine::TLayer* shapeLayer(engine::TLayer* layer) {
  const auto kind = editor::keyFrameLayerKind(layer);
  return kind == editor::KeyFrameLayerKind::Shape || kind == editor::KeyFrameLayerKind::OtherShape ? layer : nullptr;
}

// The layer classes are told apart by kind, and the cast is unchecked, so a kind must be paired
// with its own class. A new fillable kind needs a case here and in updateDescribed: without the
// first its fill group stays hidden, without the second its changes are stored but no texture is
// made.
engine::TBackgroundData* describedData(engine::TLayer* layer) {
  if (layer == nullptr) return nullptr;
  switch (layer->kind()) {
    case engine::TLayerKind::OrvBackground: return &static_cast<engine::TOrvLayerBackground*>(layer)->BackgroundData;
    case engine::TLayerKind::OrvRectangle: return &static_cast<engine::TOrvLayerRectangle*>(layer)->BackgroundData;
    case engine::TLayerKind::OrvTriangle: return &static_cast<engine::TOrvLayerTriangle*>(layer)->BackgroundData;
    case engine::TLayerKind::OrvEllipse: return &static_cast<engine::TOrvLayerEllipse*>(layer)->BackgroundData;
    case engine::TLayerKind::OrvStar: return &static_cast<engine::TOrvLayerStar*>(layer)->BackgroundData;
    case engine::TLayerKind::OrvShape: return &static_cast<engine::TOrvLayerShape*>(layer)->BackgroundData;
    // Covers shapes that carry no fill description; FillToComponents then hides the whole group.
    default: return nullptr;
  }
}

void updateDescribed(engine::TLayer* layer, engine::TSlideContainer* show) {
  if (layer == nullptr) return;
  switch (layer->kind()) {
    case engine::TLayerKind::OrvBackground: static_cast<engine::TOrvLayerBackground*>(layer)->UpdateTexture(show); break;
    case engine::TLayerKind::OrvRectangle: static_cast<engine::TOrvLayerRectangle*>(layer)->UpdateTexture(show); break;
    case engine::TLayerKind::OrvTriangle: static_cast<engine::TOrvLayerTriangle*>(layer)->UpdateTexture(show); break;
    case engine::TLayerKind::OrvEllipse: static_cast<engine::TOrvLayerEllipse*>(layer)->UpdateTexture(show); break;
    case engine::TLayerKind::OrvStar: static_cast<engine::TOrvLayerStar*>(layer)->UpdateTexture(show); break;
    case engine::TLayerKind::OrvShape: static_cast<engine::TOrvLayerShape*>(layer)->UpdateTexture(show); break;
    default: break;
  }
}

}  // namespace

// Builds the controls of one group and connects them to the shared handlers. The lambdas keep a
// reference to the group, so it must live as long as the form, as the members BackgroundFill and
// ShapeFill do. Its shape flag has to be set before the call, since title and object names are
// chosen from it.
void TFormEditor::buildFillGroup(FillGroup& group, QWidget* parent, QVBoxLayout* layout, int textureMin, int textureMax) {
  const QString prefix = group.shape ? QStringLiteral("Shape") : QStringLiteral("Background");
  auto* box = new QGroupBox(qs(group.shape ? texts::kShapeFillTitle : texts::kBackgroundTitle), parent);
  box->setObjectName("Group" + prefix + "Fill");
  group.box = box;
  auto* rows = new QVBoxLayout(box);
  const char* captions[4] = {texts::kFillColour, texts::kFillGradient, texts::kFillTexture, texts::kFillPicture};
  // Two by two, so that each caption reads whole on the narrow page.
  auto* choiceRow = new QGridLayout;
  // The loop number doubles as the engine's background type: FillChoiceClick casts it to
  // TBackgroundType and FillToComponents compares it with the stored one. The order of the
  // captions must therefore follow that enum.
  for (int type = 0; type < 4; ++type) {
    auto* choice = new QRadioButton(qs(captions[type]), box);
    choice->setObjectName(prefix + "Choice" + QString::number(type));
    choice->setProperty("Tag", type);
    group.choices[std::size_t(type)] = choice;
    // Type 2 lands in row 1, column 0, and type 3 beside it in column 1.
    choiceRow->addWidget(choice, type / 2, type % 2);
    // The clicked signal comes from the user only, not from setChecked, so showing a stored type
    // does not count as choosing it.
    connect(choice, &QRadioButton::clicked, this, [this, &group, type] { guarded([&, type] { FillChoiceClick(group, type); }); });
  }
  rows->addLayout(choiceRow);
  // Makes a colour button; which tells FillColourClick the colour to change: 0 the single one, 1
  // and 2 the two ends of the gradient.
  auto swatch = [&](const QString& name, int which) {
    auto* button = new QToolButton(box);
    button->setObjectName(name);
    button->setFixedSize(40, 20);
    connect(button, &QToolButton::clicked, this, [this, &group, which] { guarded([&, which] { FillColourClick(group, which); }); });
    return button;
  };
  group.colour = swatch(prefix + "Colour", 0);
  rows->addWidget(group.colour);
  group.gradientRow = new QWidget(box);
  auto* gradient = new QHBoxLayout(group.gradientRow);
  gradient->setContentsMargins(0, 0, 0, 0);
  group.gradient1 = swatch(prefix + "Gradient1", 1);
  group.gradient2 = swatch(prefix + "Gradient2", 2);
  group.gradient = new QComboBox(group.gradientRow);
  group.gradient->setObjectName(prefix + "GradientType");
  AddGradientItems(group.gradient);
  // The swatches were created as children of the box. Adding them to this layout moves them into
  // gradientRow.
  gradient->addWidget(group.gradient1);
  gradient->addWidget(group.gradient2);
  gradient->addWidget(group.gradient, 1);
  // The activated signal is sent for the user's choice and not for setCurrentIndex, so
  // FillToComponents does not set it off.
  connect(group.gradient, &QComboBox::activated, this, [this, &group](int item) { guarded([&, item] { FillGradientChange(group, item); }); });
  rows->addWidget(group.gradientRow);
  group.textureRow = new QWidget(box);
  auto* texture = new QHBoxLayout(group.textureRow);
  texture->setContentsMargins(0, 0, 0, 0);
  group.texture = new QPushButton(qs(texts::kChooseTexture), group.textureRow);
  group.texture->setObjectName(prefix + "Texture");
  group.textureSize = new QSlider(Qt::Horizontal, group.textureRow);
  group.textureSize->setObjectName(prefix + "TextureSize");
  group.textureSize->setRange(textureMin, textureMax);
  group.textureSize->setValue(10);
  texture->addWidget(group.texture);
  texture->addWidget(group.textureSize, 1);
  connect(group.texture, &QPushButton::clicked, this, [this, &group] { guarded([&] { FillTextureClick(group); }); });
  // Acts when the slider is let go, so the texture is rebuilt once per drag and not at every step
  // on the way.
  connect(group.textureSize, &QSlider::sliderReleased, this, [this, &group] { guarded([&] { FillTextureSizeRelease(group); }); });
  rows->addWidget(group.textureRow);
  auto* photo = new QHBoxLayout;
  group.collection = new QPushButton(qs(texts::kFromCollection), box);
  group.collection->setObjectName(prefix + "Collection");
  group.openFile = new QPushButton(qs(texts::kOpenFile), box);
  group.openFile->setObjectName(prefix + "OpenFile");
  group.photo = new QLineEdit(box);
  group.photo->setObjectName(prefix + "PhotoFile");
  // Kept hidden: it carries the picture's file name, while the two buttons are what the user sees.
  group.photo->hide();
  photo->addWidget(group.collection);
  photo->addWidget(group.openFile);
  rows->addLayout(photo);
  rows->addWidget(group.photo);
  connect(group.collection, &QPushButton::clicked, this, [this, &group] { guarded([&] { FillCollectionClick(group); }); });
  connect(group.openFile, &QPushButton::clicked, this, [this, &group] {
    guarded([&] {
      if (!context_.fileDialogs) return;
      FileDialogRequest request;
      request.parent = this;
      request.filter = "Файлы изображений (*.jpg *.jpeg *.gif *.png *.bmp)";
      request.files = DialogFiles::Pictures;
      // A cancelled dialog gives no file and changes nothing. A chosen one takes the same path as
      // a name entered in the edit.
      if (const auto file = context_.fileDialogs->openFile(request)) FillPhotoEdited(group, *file);
    });
  });
  // Unlike textChanged, textEdited is not sent by setText, so writing the stored name into the
  // edit does not come back as an edit.
  connect(group.photo, &QLineEdit::textEdited, this, [this, &group](const QString& text) {
    guarded([&, text] { FillPhotoEdited(group, text.toStdString()); });
  });
  layout->addWidget(box);
}

// Looks the data up afresh at every call, from the present slide and, for shapes, its current
// layer. Null means no slide, no background layer or no fillable shape selected. The pointer leads
// into the layer, so it must not be kept beyond the layer's life.
engine::TBackgroundData* TFormEditor::FillData(const FillGroup& group) const {
  engine::TSlide* slide = Slide();
  if (slide == nullptr) return nullptr;
  if (!group.shape) {
    engine::TOrvLayerBackground* background = engine::FindBackgroundLayer(slide);
    return background != nullptr ? &background->BackgroundData : nullptr;
  }
  return describedData(shapeLayer(slide->GetCurrentLayer()));
}

// Makes the layer's texture from its changed description and has a stopped player draw it. The
// handlers here call it while they hold TShowLock, so the data and its texture change together.
void TFormEditor::rebuildFill(const FillGroup& group) {
  engine::TSlide* slide = Slide();
  if (slide == nullptr) return;
  // May be null, which updateDescribed accepts.
  engine::TLayer* layer = group.shape ? shapeLayer(slide->GetCurrentLayer()) : engine::FindBackgroundLayer(slide);
  updateDescribed(layer, &show_);
  if (RenderThread && RenderThread->isStopped()) RenderThread->renderOneFrameAndStop();
}

// Shows the group's stored fill and only the controls that suit its type. It writes nothing back,
// so it can be called after any change or selection.
void TFormEditor::FillToComponents(FillGroup& group) {
  // A reference, so that the lines below raise and restore the flag belonging to this group and
  // leave the other group's alone.
  bool& updating = group.shape ? UpdatingShape : UpdatingBackground;
  const bool was = updating;
  updating = true;
  ScopeExit restore([&] { updating = was; });
  const engine::TBackgroundData* data = FillData(group);
  group.box->setVisible(data != nullptr);
  if (data == nullptr) return;
  ShowSwatch(group.colour, ColourOfTColor(data->SingleColor));
  ShowSwatch(group.gradient1, ColourOfTColor(data->GradientColor1));
  ShowSwatch(group.gradient2, ColourOfTColor(data->GradientColor2));
  // A stored number outside the list is shown as its nearest item, for example -1 as the first;
  // the data itself keeps its value.
  group.gradient->setCurrentIndex(std::clamp<int>(data->GradientType, 0, editor::kGradientItemCount - 1));
  group.textureSize->setValue(data->TextureSize);
  // Setting the text moves the cursor to its end, so an edit that already holds the name is left
  // untouched. Otherwise the cursor would jump while a name is being typed.
  if (group.photo->text().toStdString() != data->PhotoFile) group.photo->setText(QString::fromStdString(data->PhotoFile));
  const int type = int(data->BackgroundType);
  // The radio buttons share a parent and so exclude one another. Qt does not let the checked one
  // be switched off directly; it goes out when the loop checks the matching one.
  for (int i = 0; i < 4; ++i) group.choices[std::size_t(i)]->setChecked(i == type);
  group.colour->setVisible(type == engine::btColor);
  group.gradient1->setVisible(type == engine::btGradient);
  group.gradient2->setVisible(type == engine::btGradient);
  group.gradient->setVisible(type == engine::btGradient);
  group.texture->setVisible(type == engine::btTexture);
  group.textureSize->setVisible(type == engine::btTexture);
  group.collection->setVisible(type == engine::btPhoto);
  group.openFile->setVisible(type == engine::btPhoto);
  // The gradient and texture rows stay in the layout even when their contents are hidden, so their
  // height is fixed at a low value to take little room.
  group.gradientRow->setFixedHeight(type == engine::btGradient ? kFillRowHigh : kFillRowLow);
  group.textureRow->setFixedHeight(type == engine::btTexture ? kFillRowHigh : kFillRowLow);
}

// Changes the kind of fill but keeps the colours, sizes and file names of the other kinds, so
// going back to an earlier choice restores its look.
void TFormEditor::FillChoiceClick(FillGroup& group, int type) {
  if ((group.shape ? UpdatingShape : UpdatingBackground)) return;
  engine::TBackgroundData* data = FillData(group);
  // Clicking the choice already in force costs no rebuild and does not mark the slide modified.
  if (data == nullptr || int(data->BackgroundType) == type) return;
  {
    engine::TShowLock lock(show_);
    data->BackgroundType = engine::TBackgroundType(type);
    rebuildFill(group);
  }
  FillToComponents(group);
  IsModified = true;
  // A texture or a picture without its file asks for one at once.
  if (type == engine::btTexture && data->TextureFile.empty()) FillTextureClick(group);
  // Asked after the lock above has been released, so it is not held while the gallery is open.
  // Cancelling there keeps the new type, with the file name still empty.
  if (type == engine::btPhoto && data->PhotoFile.empty()) FillCollectionClick(group);
}

void TFormEditor::FillColourClick(FillGroup& group, int which) {
  if ((group.shape ? UpdatingShape : UpdatingBackground) || !ChooseColour) return;
  engine::TBackgroundData* data = FillData(group);
  if (data == nullptr) return;
  // A reference into the layer's data, so the assignment below changes the stored colour itself.
  engine::TColor& target = which == 0 ? data->SingleColor : which == 1 ? data->GradientColor1 : data->GradientColor2;
  // The dialog runs before the lock is taken; only the short assignment and the rebuild happen
  // under it. No colour means it was cancelled.
  const auto chosen = ChooseColour(ColourOfTColor(target));
  if (!chosen) return;
  {
    engine::TShowLock lock(show_);
    target = TColorOfColour(*chosen);
    rebuildFill(group);
  }
  FillToComponents(group);
  IsModified = true;
}

void TFormEditor::FillGradientChange(FillGroup& group, int item) {
  if ((group.shape ? UpdatingShape : UpdatingBackground)) return;
  engine::TBackgroundData* data = FillData(group);
  // A combo box uses a negative index for no item, which is no gradient type.
  if (data == nullptr || item < 0) return;
  {
    engine::TShowLock lock(show_);
    data->GradientType = item;
    rebuildFill(group);
  }
  FillToComponents(group);
  IsModified = true;
}

void TFormEditor::FillTextureSizeRelease(FillGroup& group) {
  if ((group.shape ? UpdatingShape : UpdatingBackground)) return;
  engine::TBackgroundData* data = FillData(group);
  // Letting go of the slider where it began is no change, so the texture is not rebuilt.
  if (data == nullptr || data->TextureSize == group.textureSize->value()) return;
  {
    engine::TShowLock lock(show_);
    data->TextureSize = group.textureSize->value();
    rebuildFill(group);
  }
  FillToComponents(group);
  IsModified = true;
}

// Lets the user pick a texture, starting from the present one. The gallery is opened before the
// lock is taken.
void TFormEditor::FillTextureClick(FillGroup& group) {
  engine::TBackgroundData* data = FillData(group);
  if (data == nullptr) return;
  GalleryRequest request;
  request.current = data->TextureFile;
  const auto file = PickGalleryFile(this, context_, request);
  // Names that differ only in case count as the same file: picking Wood.jpg over wood.jpg changes
  // nothing.
  if (!file || SameTextIgnoringCase(*file, data->TextureFile)) return;
  {
    engine::TShowLock lock(show_);
    data->TextureFile = *file;
    rebuildFill(group);
  }
  FillToComponents(group);
  IsModified = true;
}

// Picks the background picture from the collection, with larger thumbnails than the request's own
// settings need not give. It is called by the button and by FillChoiceClick when a picture has no
// file yet.
void TFormEditor::FillCollectionClick(FillGroup& group) {
  engine::TBackgroundData* data = FillData(group);
  if (data == nullptr) return;
  GalleryRequest request;
  request.folder = "Resources/Backgrounds";
  request.current = data->PhotoFile;
  request.otherFile = true;
  request.thumbWidth = 128;
  request.thumbHeight = 110;
  const auto file = PickGalleryFile(this, context_, request);
  if (!file || SameTextIgnoringCase(*file, data->PhotoFile)) return;
  {
    engine::TShowLock lock(show_);
    // Sets the type together with the file, so the picked picture is what gets drawn whichever
    // type was stored before.
    data->BackgroundType = engine::btPhoto;
    data->PhotoFile = *file;
    rebuildFill(group);
  }
  FillToComponents(group);
  IsModified = true;
}

// Takes a file name from the file dialog or from typing in the edit. It leaves BackgroundType
// alone, unlike FillCollectionClick, and compares names exactly, so a change of case counts as a
// new name.
void TFormEditor::FillPhotoEdited(FillGroup& group, const std::string& file) {
  if ((group.shape ? UpdatingShape : UpdatingBackground)) return;
  engine::TBackgroundData* data = FillData(group);
  if (data == nullptr || file == data->PhotoFile) return;
  std::error_code error;
  // A typed name that is no file is ignored.
  if (group.shape && !std::filesystem::is_regular_file(file, error)) return;
  {
    engine::TShowLock lock(show_);
    data->PhotoFile = file;
    rebuildFill(group);
  }
  FillToComponents(group);
  IsModified = true;
}

// ---- the shape page

void TFormEditor::buildShapePage() {
  PageShape = new QWidget;
  PageShape->setObjectName("PageShape");
  auto* layout = new QVBoxLayout(PageShape);
  // Must come before buildFillGroup, which takes the title and the object names from it, and
  // before any handler, which uses it to choose the data and the flag.
  ShapeFill.shape = true;
  buildFillGroup(ShapeFill, PageShape, layout, 2, 20);
  auto* options = new QGroupBox(qs(texts::kShapeOptionsTitle), PageShape);
  options->setObjectName("PanelShapeOptions");
  PanelShapeOptions = options;
  auto* form = new QFormLayout(options);
  // Kept as a member because ShapeToComponents changes its text: the same slider and edit serve a
  // star's thickness and a rectangle's corner.
  LabelShapeThickness = new QLabel(qs(texts::kShapeThickness), options);
  auto* thickness = new QHBoxLayout;
  TrackBarShapeThickness = new QSlider(Qt::Horizontal, options);
  TrackBarShapeThickness->setObjectName("TrackBarShapeThickness");
  EditShapeThickness = new QLineEdit(options);
  EditShapeThickness->setObjectName("EditShapeThickness");
  EditShapeThickness->setFixedWidth(60);
  thickness->addWidget(TrackBarShapeThickness, 1);
  thickness->addWidget(EditShapeThickness);
  form->addRow(LabelShapeThickness, thickness);
  PanelShapeRays = new QWidget(options);
  auto* rays = new QHBoxLayout(PanelShapeRays);
  rays->setContentsMargins(0, 0, 0, 0);
  TrackBarShapeRays = new QSlider(Qt::Horizontal, PanelShapeRays);
  TrackBarShapeRays->setObjectName("TrackBarShapeRays");
  // This range is fixed, whereas the thickness slider gets its range in ShapeToComponents, as it
  // depends on the shape.
  TrackBarShapeRays->setRange(4, 24);
  EditShapeRays = new QLineEdit(PanelShapeRays);
  EditShapeRays->setObjectName("EditShapeRays");
  EditShapeRays->setFixedWidth(60);
  rays->addWidget(TrackBarShapeRays, 1);
  rays->addWidget(EditShapeRays);
  form->addRow(PanelShapeRays);
  layout->addWidget(options);
  layout->addStretch(1);
  // The slider does not touch the layer. It writes its value into the edit, 45 as "45%", and the
  // timer's handler later reads the edit.
  connect(TrackBarShapeThickness, &QSlider::valueChanged, this, [this](int value) {
    if (UpdatingShape) return;
    EditShapeThickness->setText(QString::number(value) + "%");
    // Starting a running timer begins its wait again, so a drag is stored after its last movement
    // and not at every step.
    TimerUpdateShape.start();
  });
  connect(TrackBarShapeRays, &QSlider::valueChanged, this, [this](int value) {
    if (UpdatingShape) return;
    EditShapeRays->setText(QString::number(value));
    TimerUpdateShape.start();
  });
  // Typing starts the timer directly. The text set by the sliders does not send textEdited, which
  // is why they start it themselves.
  for (QLineEdit* edit : {EditShapeThickness, EditShapeRays}) {
    connect(edit, &QLineEdit::textEdited, this, [this] {
      if (!UpdatingShape) TimerUpdateShape.start();
    });
  }
  TimerUpdateShape.callOnTimeout(this, [this] { guarded([this] { TimerUpdateShapeTimer(); }); });
  // The page was created without a parent; the stacked widget takes ownership of it here.
  PageControlLayer->addWidget(PageShape);
}

// Shows the selected shape's fill and options. The options appear only for a rectangle or a star,
// the rays only for a star; for other layers the controls keep their old values out of sight.
void TFormEditor::ShapeToComponents() {
  // Comes before the flag is raised below, since it raises and restores UpdatingShape on its own.
  FillToComponents(ShapeFill);
  const bool was = UpdatingShape;
  // setRange and setValue both can send valueChanged. With the flag up the sliders' lambdas
  // return, so showing a shape does not start the timer and write it back.
  UpdatingShape = true;
  ScopeExit restore([&] { UpdatingShape = was; });
  engine::TSlide* slide = Slide();
  engine::TLayer* layer = slide != nullptr ? shapeLayer(slide->GetCurrentLayer()) : nullptr;
  const bool rectangle = layer != nullptr && layer->kind() == engine::TLayerKind::OrvRectangle;
  const bool star = layer != nullptr && layer->kind() == engine::TLayerKind::OrvStar;
  PanelShapeOptions->setVisible(rectangle || star);
  PanelShapeRays->setVisible(star);
  if (star) {
    LabelShapeThickness->setText(qs(texts::kShapeThickness));
    // The range is set before the value because a slider clamps to its range: a corner of 0 would
    // become 10 if a star's range were still in force.
    TrackBarShapeThickness->setRange(10, 98);
    // Rounded, not cut off: a product of 28.9999 gives 29, where a plain cast would give 28.
    const int position = int(std::nearbyint(layer->radius2 * 100));
    TrackBarShapeThickness->setValue(position);
    // Taken from the stored radius and not from the slider, so a value beyond its range is still
    // shown: 8 leaves the slider at 10 but reads "8%".
    EditShapeThickness->setText(QString::number(position) + "%");
    TrackBarShapeRays->setValue(layer->numPoints);
    EditShapeRays->setText(QString::number(layer->numPoints));
  } else if (rectangle) {
    LabelShapeThickness->setText(qs(texts::kShapeCorner));
    TrackBarShapeThickness->setRange(0, 100);
    const int position = editor::RectangleCornerPosition(layer->radius3);
    TrackBarShapeThickness->setValue(position);
    EditShapeThickness->setText(QString::number(position) + "%");
  }
}

// Stores the shape options from the edits, which hold the latest value whether it was typed or
// came from a slider.
void TFormEditor::TimerUpdateShapeTimer() {
  // Stopped at once so that one change leads to one write, even if the timer is a repeating one.
  TimerUpdateShape.stop();
  if (UpdatingShape) return;
  engine::TSlide* slide = Slide();
  engine::TLayer* layer = slide != nullptr ? shapeLayer(slide->GetCurrentLayer()) : nullptr;
  if (layer == nullptr) return;
  {
    engine::TShowLock lock(show_);
    if (layer->kind() == engine::TLayerKind::OrvRectangle) {
      // The rectangle's corner and the star's thickness come from the same edit, but are turned
      // into different radii by different rules.
      layer->radius3 = editor::RectangleCornerRadius(EditShapeThickness->text().toStdString());
    } else if (layer->kind() == engine::TLayerKind::OrvStar) {
      layer->radius2 = editor::StarInnerRadius(EditShapeThickness->text().toStdString());
      layer->numPoints = editor::StarRays(EditShapeRays->text().toStdString());
    } else {
      // The other shapes have no options here, so they leave before the geometry is rebuilt or the
      // slide marked as modified.
      return;
    }
    // The new radii and ray count reach the picture only through the geometry, so it is rebuilt
    // while the lock still covers the changed fields.
    layer->createGeometry(false);
  }
  IsModified = true;
  if (RenderThread && RenderThread->isStopped()) RenderThread->renderOneFrameAndStop();
}

}  // namespace zt::app
