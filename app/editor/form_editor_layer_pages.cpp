// The controls of the editor's layer commands: the toolbar buttons with the
// add and alignment menus, the owner-drawn layer list with its icons, and
// the photo and clip-art pages with their mask groups.

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/editor/core/key_frame_page_enabling.h"
#include "app/editor/editor_icons.h"
#include "app/editor/editor_texts.h"
#include "app/editor/click_label.h"
#include "app/editor/form_editor.h"
#include "app/main/guarded.h"
#include "app/main/ui_texts.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"

namespace zt::app {

namespace {

using editor::KeyFrameLayerKind;

QString qs(const char* text) { return QString::fromUtf8(text); }

// Text2D and Text3D share one icon, and so do Shape and OtherShape. A kind without a case of its
// own gets the photo icon, so a new kind shows as a photo until it is given a case here.
int listIconOf(KeyFrameLayerKind kind) {
  switch (kind) {
    case KeyFrameLayerKind::Clipart: return kListIconClipart;
    case KeyFrameLayerKind::Shape:
    case KeyFrameLayerKind::OtherShape: return kListIconShape;
    case KeyFrameLayerKind::Text2D:
    case KeyFrameLayerKind::Text3D: return kListIconText;
    default: return kListIconPhoto;
  }
}

// The owner-drawn items: cleared background, the kind's icon, the caption
// from x = 28 to the right edge less 8 in Tahoma 10, single line, centred
// vertically, ended with an ellipsis when too long.
class LayerItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  static constexpr int kTextLeft = 28;
  static constexpr int kTextRightGap = 8;
  static constexpr int kItemHeight = 24;

  // Draws the whole row itself without calling the base class, so whatever this method leaves out,
  // such as a focus frame, does not appear. The caption comes from the display role and the icon
  // number from Qt::UserRole + 1, both stored by updateLayerList.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    // The fill has to come first, because it covers the full row and would hide an icon or caption
    // drawn before it.
    painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
    const QPixmap icon = EditorPicture(index.data(Qt::UserRole + 1).toInt());
    // The icon is centred by its own height: one 16 pixels high in a row of 24 starts (24 - 16) /
    // 2 = 4 pixels below the row's top.
    painter->drawPixmap(option.rect.left() + 6, option.rect.top() + (option.rect.height() - icon.height()) / 2, icon);
    QFont font("Tahoma");
    font.setPointSize(10);
    painter->setFont(font);
    painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
    // A row 200 pixels wide leaves 200 - 28 - 8 = 164 pixels for the caption, which then runs from
    // x = 28 to x = 192 within the row.
    const QRect text(option.rect.left() + kTextLeft, option.rect.top(),
                     option.rect.width() - kTextLeft - kTextRightGap, option.rect.height());
    // The text is shortened beforehand because drawText does not add an ellipsis. It must be
    // measured with the same font that was set on the painter, or the cut would fall in the wrong
    // place.
    const QString caption = QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width());
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
  }

  // Fixes the row height whatever the style or font suggests; the width stays the one the base
  // class works out.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), kItemHeight};
  }
};

// The parent owns the button. The caption doubles as the tooltip, and the object name is what
// findChild and style sheets go by.
QToolButton* toolButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(qs(caption));
  button->setToolTip(qs(caption));
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

// Like toolButton but without a tooltip, so callers that want one set it afterwards.
// buildMaskGroup also sets the name afterwards, since it puts that name together at run time.
QPushButton* pushButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(qs(caption), parent);
  button->setObjectName(name);
  return button;
}

}  // namespace

// Must run after the toolbar has been given a QHBoxLayout, because the cast is not checked, and
// after PopupMenuEdit and ListBoxLayers exist, because both are used here. The buttons it creates
// are the ones UpdateLayerButtons later enables and disables.
void TFormEditor::buildLayerCommands(QWidget* toolbar) {
  auto* row = static_cast<QHBoxLayout*>(toolbar->layout());
  ButtonAddLayer = toolButton(toolbar, "ButtonAddLayer", texts::kAddLayer);
  PopupMenuLayers = new QMenu(this);
  PopupMenuLayers->setObjectName("PopupMenuLayers");
  // One row of the add menu: object name, caption, the member function to run, an optional
  // shortcut, and whether a separator line follows.
  struct AddItem {
    const char* name;
    const char* caption;
    void (TFormEditor::*handler)();
    QKeySequence shortcut;
    bool separatorAfter;
  };
  // The order here is the order in the menu. The separator flags split it into four groups: photo,
  // the two texts, the five shapes, and clip art.
  const AddItem adds[] = {
      {"ItemAddPhoto", texts::kAddPhoto, &TFormEditor::AddPhotoClick, QKeySequence(Qt::CTRL | Qt::Key_O), true},
      {"ItemAddText", texts::kAddText, &TFormEditor::AddTextClick, QKeySequence(Qt::CTRL | Qt::Key_T), false},
      {"ItemAdd3DText", texts::kAdd3DText, &TFormEditor::Add3DTextClick, {}, true},
      {"ItemAddRectangle", texts::kAddRectangle, &TFormEditor::AddRectangleClick, {}, false},
      {"ItemAddTriangle", texts::kAddTriangle, &TFormEditor::AddTriangleClick, {}, false},
      {"ItemAddStar", texts::kAddStar, &TFormEditor::AddStarClick, {}, false},
      {"ItemAddEllipse", texts::kAddEllipse, &TFormEditor::AddEllipseClick, {}, false},
      {"ItemAddOtherShape", texts::kAddOtherShape, &TFormEditor::AddOtherShapeClick, {}, true},
      {"ItemAddClipart", texts::kAddClipart, &TFormEditor::AddClipartClick, {}, false},
  };
  for (const AddItem& item : adds) {
    QAction* action = PopupMenuLayers->addAction(qs(item.caption));
    action->setObjectName(item.name);
    // An empty sequence means the item has no shortcut. The others are also added to the form
    // itself, because an action that lives only in a closed popup menu would not react to its
    // keys.
    if (!item.shortcut.isEmpty()) {
      action->setShortcut(item.shortcut);
      action->setShortcutContext(Qt::WindowShortcut);
      addAction(action);
    }
    // The handler is copied out of the table because the table is local to this function, while
    // the connection lives on; capturing the row by reference would leave it dangling.
    const auto handler = item.handler;
    connect(action, &QAction::triggered, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    if (item.separatorAfter) PopupMenuLayers->addSeparator();
  }
  connect(ButtonAddLayer, &QToolButton::clicked, this, [this] { guarded([this] { ButtonAddLayerClick(); }); });

  ButtonLayerUp = toolButton(toolbar, "ButtonLayerUp", texts::kEditorMenuUp);
  ButtonLayerDown = toolButton(toolbar, "ButtonLayerDown", texts::kEditorMenuDown);
  ButtonPaste = toolButton(toolbar, "ButtonPaste", texts::kEditorMenuPaste);
  ButtonCopy = toolButton(toolbar, "ButtonCopy", texts::kEditorMenuCopy);
  ButtonCut = toolButton(toolbar, "ButtonCut", texts::kEditorMenuCut);
  ButtonDelete = toolButton(toolbar, "ButtonDelete", texts::kEditorMenuDelete);
  ButtonAlign = toolButton(toolbar, "ButtonAlign", texts::kAlignLayers);
  PopupMenuAlign = new QMenu(this);
  PopupMenuAlign->setObjectName("PopupMenuAlign");
  const std::pair<const char*, editor::LayerAlign> aligns[] = {
      {texts::kAlignLeft, editor::LayerAlign::Left},
      {texts::kAlignRight, editor::LayerAlign::Right},
      {texts::kAlignTop, editor::LayerAlign::Top},
      {texts::kAlignBottom, editor::LayerAlign::Bottom},
      {texts::kAlignCentreHorizontal, editor::LayerAlign::CentreHorizontal},
      {texts::kAlignCentreVertical, editor::LayerAlign::CentreVertical},
      {texts::kAlignCentre, editor::LayerAlign::Centre},
  };
  for (const auto& [caption, align] : aligns) {
    QAction* action = PopupMenuAlign->addAction(qs(caption));
    // The enum's number goes into the object name and the action's data, so changing the order of
    // LayerAlign changes these names too.
    action->setObjectName(QStringLiteral("ItemAlign%1").arg(int(align)));
    action->setData(int(align));
    // The init-capture makes a copy that outlives the local table. It is also needed because a
    // lambda cannot capture a structured binding by name before C++20.
    connect(action, &QAction::triggered, this, [this, a = align] { guarded([this, a] { AlignClick(a); }); });
  }
  connect(PopupMenuAlign, &QMenu::aboutToShow, this, [this] { PauseAudioPreview(); });
  connect(ButtonAlign, &QToolButton::clicked, this, [this] {
    // The point (0, height) is the button's lower left corner, so the menu opens directly below
    // it. popup returns at once instead of waiting for a choice, and the chosen action reports
    // through its own connection.
    guarded([this] { PopupMenuAlign->popup(ButtonAlign->mapToGlobal(QPoint(0, ButtonAlign->height()))); });
  });
  // This table copies the button pointers, so it has to stay below the lines that create the
  // buttons.
  const std::pair<QToolButton*, void (TFormEditor::*)()> commands[] = {
      {ButtonLayerUp, &TFormEditor::ButtonLayerUpClick}, {ButtonLayerDown, &TFormEditor::ButtonLayerDownClick},
      {ButtonPaste, &TFormEditor::ButtonPasteClick},     {ButtonCopy, &TFormEditor::ButtonCopyClick},
      {ButtonCut, &TFormEditor::ButtonCutClick},         {ButtonDelete, &TFormEditor::ButtonDeleteClick},
  };
  for (const auto& [button, handler] : commands) {
    connect(button, &QToolButton::clicked, this, [this, h = handler] { guarded([this, h] { (this->*h)(); }); });
  }
  // The panel menu's items run the same commands.
  const std::pair<const char*, void (TFormEditor::*)()> items[] = {
      {"ItemCut", &TFormEditor::ButtonCutClick},         {"ItemCopy", &TFormEditor::ButtonCopyClick},
      {"ItemPaste", &TFormEditor::ButtonPasteClick},     {"ItemDelete", &TFormEditor::ButtonDeleteClick},
      {"ItemMoveUp", &TFormEditor::ButtonLayerUpClick},  {"ItemMoveDown", &TFormEditor::ButtonLayerDownClick},
      {"ItemDuplicate", &TFormEditor::ButtonDuplicateClick},
  };
  for (const auto& [name, handler] : items) {
    // The items are found by object name, and one that the menu lacks is skipped without a
    // message. A renamed item would therefore lose its command here and its enabling in
    // UpdateLayerButtons.
    if (QAction* action = PopupMenuEdit->findChild<QAction*>(name)) {
      connect(action, &QAction::triggered, this, [this, h = handler] { guarded([this, h] { (this->*h)(); }); });
      // Adding the action to the form as well lets a shortcut set on it work while the panel menu
      // is closed.
      addAction(action);
    }
  }
  // The layer and clipboard buttons keep to the toolbar's right end.
  PanelLayerButtons = new QWidget(toolbar);
  PanelLayerButtons->setObjectName("PanelLayerButtons");
  auto* group = new QHBoxLayout(PanelLayerButtons);
  group->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : std::initializer_list<QWidget*>{ButtonAddLayer, ButtonLayerUp, ButtonLayerDown, ButtonPaste,
                                                    ButtonCopy, ButtonCut, ButtonDelete, ButtonAlign}) {
    // Adding a button to this layout moves it from the toolbar to PanelLayerButtons, so hiding or
    // disabling the panel affects the whole group.
    group->addWidget(w);
  }
  // The group lands at the right end because it is appended to the row; a widget added to the row
  // later would stand to the right of it.
  row->addWidget(PanelLayerButtons);

  // A view does not take ownership of its delegate, so the list is passed as the parent to have
  // the delegate deleted with it.
  ListBoxLayers->setItemDelegate(new LayerItemDelegate(ListBoxLayers));
  // itemClicked comes from the mouse and not from setCurrentRow, so SelectLayerItem can move the
  // selection without running ListBoxLayersClick again.
  connect(ListBoxLayers, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    guarded([this, item] { ListBoxLayersClick(ListBoxLayers->row(item)); });
  });
  // A double click in the list does the same as one on the player panel.
  connect(ListBoxLayers, &QListWidget::itemDoubleClicked, this, [this] { guarded([this] { PanelPlayerDblClick(); }); });
}

// Appends a mask preview, label and two buttons to the end of the page's layout, which must
// already be a QVBoxLayout. The returned group holds plain pointers; the page owns the widgets.
// The prefix keeps the names of the two pages apart: "Photo" gives "PhotoMaskPreview" and
// "PhotoMaskPick".
TFormEditor::MaskGroup TFormEditor::buildMaskGroup(QWidget* page, const char* prefix) {
  MaskGroup group;
  auto* layout = static_cast<QVBoxLayout*>(page->layout());
  auto* row = new QHBoxLayout;
  auto* preview = new ClickLabel(page);
  preview->setObjectName(QString::fromUtf8(prefix) + "MaskPreview");
  preview->setFixedSize(64, 64);
  preview->setFrameShape(QFrame::Box);
  auto* label = new ClickLabel(qs(texts::kNoMask), page);
  label->setObjectName(QString::fromUtf8(prefix) + "MaskLabel");
  // Preview and label run the same command as the pick button. The command is not told which page
  // it came from.
  for (ClickLabel* clickable : {preview, label}) {
    clickable->onClick = [this] { guarded([this] { ButtonMaskClick(); }); };
  }
  group.preview = preview;
  group.label = label;
  group.pick = pushButton(page, "", texts::kChooseMask);
  group.pick->setObjectName(QString::fromUtf8(prefix) + "MaskPick");
  group.clear = pushButton(page, "", texts::kClearMask);
  group.clear->setObjectName(QString::fromUtf8(prefix) + "MaskClear");
  connect(group.pick, &QPushButton::clicked, this, [this] { guarded([this] { ButtonMaskClick(); }); });
  connect(group.clear, &QPushButton::clicked, this, [this] { guarded([this] { ButtonClearMaskClick(); }); });
  row->addWidget(preview);
  // The stretch of 1 gives the label the width left over beside the fixed 64 pixel preview.
  row->addWidget(label, 1);
  layout->addLayout(row);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(group.pick);
  buttons->addWidget(group.clear);
  layout->addLayout(buttons);
  return group;
}

// Builds the stack with its empty, photo and clip-art pages. The given page must already have a
// QVBoxLayout, and LabelEmptyLayer must exist, because it is moved onto the empty page.
void TFormEditor::buildLayerPages(QWidget* page) {
  auto* layout = static_cast<QVBoxLayout*>(page->layout());
  PageControlLayer = new QStackedWidget(page);
  PageControlLayer->setObjectName("PageControlLayer");
  // The stack goes above whatever the page already holds and, with stretch 1, takes its share of
  // the spare height.
  layout->insertWidget(0, PageControlLayer, 1);
  // The pages are created without a parent; addWidget hands them to the stack, which owns them
  // from then on. The first page added becomes the current one, so the stack starts on PageEmpty.
  PageEmpty = new QWidget;
  PageEmpty->setObjectName("PageEmpty");
  auto* empty = new QVBoxLayout(PageEmpty);
  LabelEmptyLayer->setParent(PageEmpty);
  empty->addWidget(LabelEmptyLayer);
  empty->addStretch(1);
  PageControlLayer->addWidget(PageEmpty);

  // Makes a framed picture box that runs one command. With onDouble it answers a double click, as
  // the photo box does; without it a single click is enough, as on the clip-art page.
  auto pictureBox = [this](QWidget* on, const char* name, void (TFormEditor::*click)(), bool onDouble) {
    auto* box = new ClickLabel(on);
    box->setObjectName(name);
    box->setFixedSize(160, 120);
    box->setFrameShape(QFrame::Box);
    box->setAlignment(Qt::AlignCenter);
    auto handler = [this, click] { guarded([this, click] { (this->*click)(); }); };
    (onDouble ? box->onDoubleClick : box->onClick) = handler;
    return box;
  };

  PagePhoto = new QWidget;
  PagePhoto->setObjectName("PagePhoto");
  auto* photo = new QVBoxLayout(PagePhoto);
  Image32Photo = pictureBox(PagePhoto, "Image32Photo", &TFormEditor::ButtonReplacePhotoClick, true);
  photo->addWidget(Image32Photo, 0, Qt::AlignHCenter);
  auto* photoButtons = new QGridLayout;
  const std::tuple<const char*, const char*, void (TFormEditor::*)()> photoCommands[] = {
      {"ButtonReplacePhoto", texts::kReplace, &TFormEditor::ButtonReplacePhotoClick},
      {"ButtonFillPhoto", texts::kFill, &TFormEditor::ButtonFillPhotoClick},
      {"ButtonFitPhoto", texts::kFit, &TFormEditor::ButtonFitPhotoClick},
      {"ButtonDeletePhoto", texts::kEditorMenuDelete, &TFormEditor::ButtonDeleteClick},
  };
  // Counts the buttons into a grid of two columns: cells 0 to 3 become (0,0), (0,1), (1,0) and
  // (1,1).
  int cell = 0;
  for (const auto& [name, caption, handler] : photoCommands) {
    QPushButton* button = pushButton(PagePhoto, name, caption);
    connect(button, &QPushButton::clicked, this, [this, h = handler] { guarded([this, h] { (this->*h)(); }); });
    photoButtons->addWidget(button, cell / 2, cell % 2);
    ++cell;
  }
  // Looks the button up by the name given in the table above, and the result is not checked, so
  // the two names must stay the same.
  PagePhoto->findChild<QPushButton*>("ButtonDeletePhoto")->setToolTip(qs(texts::kDeletePhotoHint));
  photo->addLayout(photoButtons);
  // The group is appended at the point of the call, so it has to come after the buttons and before
  // the stretch that pushes the controls to the top.
  PhotoMask = buildMaskGroup(PagePhoto, "Photo");
  photo->addStretch(1);
  PageControlLayer->addWidget(PagePhoto);

  PageClipart = new QWidget;
  PageClipart->setObjectName("PageClipart");
  auto* clipart = new QVBoxLayout(PageClipart);
  Image32Clipart = pictureBox(PageClipart, "Image32Clipart", &TFormEditor::ButtonReplaceClipartClick, false);
  clipart->addWidget(Image32Clipart, 0, Qt::AlignHCenter);
  auto* clipartButtons = new QHBoxLayout;
  QPushButton* replace = pushButton(PageClipart, "ButtonReplaceClipart", texts::kReplace);
  QPushButton* remove = pushButton(PageClipart, "ButtonDeleteClipart", texts::kEditorMenuDelete);
  remove->setToolTip(qs(texts::kDeleteClipartHint));
  connect(replace, &QPushButton::clicked, this, [this] { guarded([this] { ButtonReplaceClipartClick(); }); });
  // Delete on this page, on the photo page and on the toolbar share one handler, so the same
  // question is asked in each place.
  connect(remove, &QPushButton::clicked, this, [this] { guarded([this] { ButtonDeleteClick(); }); });
  clipartButtons->addWidget(replace);
  clipartButtons->addWidget(remove);
  clipart->addLayout(clipartButtons);
  ClipartMask = buildMaskGroup(PageClipart, "Clipart");
  clipart->addStretch(1);
  PageControlLayer->addWidget(PageClipart);
}

// Rebuilds the list from the current slide. The clearing drops the selection and nothing here
// restores it; SelectLayerItem does that from a slide index.
void TFormEditor::updateLayerList() {
  engine::TSlide* slide = Slide();
  // Cleared before the slide is checked, so that without a slide the list ends up empty instead of
  // showing old layers.
  ListBoxLayers->clear();
  if (slide == nullptr) return;
  for (int i = 0; i < slide->Count(); ++i) {
    const engine::TLayer* layer = slide->GetItems(i);
    const KeyFrameLayerKind kind = editor::keyFrameLayerKind(layer);
    // Skipped layers make list rows differ from slide indexes. With a background at 0, a photo at
    // 1 and a text at 2, the photo is row 0 and the text row 1.
    if (layer == nullptr || kind == KeyFrameLayerKind::Ramka || kind == KeyFrameLayerKind::Background ||
        kind == KeyFrameLayerKind::Camera) {
      continue;
    }
    // Passing the list to the constructor appends the item, so rows follow the slide's layer
    // order.
    auto* item = new QListWidgetItem(QString::fromStdString(LayerListCaption(*layer)), ListBoxLayers);
    // Keeps the slide index with the row. ListBoxLayersClick and SelectLayerItem read it from here
    // and must not use the row number in its place.
    item->setData(Qt::UserRole, i);
    item->setData(Qt::UserRole + 1, listIconOf(kind));
  }
}

}  // namespace zt::app
