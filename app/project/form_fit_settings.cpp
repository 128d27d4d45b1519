// The dialog of how new photos fill their slide, with a drawn picture of
// each way beside its choice.

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/main/form_progress.h"
#include "app/main/guarded.h"
#include "app/main/ui_texts.h"
#include "app/project/project_dialogs.h"

namespace zt::app {
namespace {

// 96 by 54 has the proportions 16:9.
constexpr int kPictureWidth = 96;
constexpr int kPictureHeight = 54;
constexpr char kTagProperty[] = "Tag";

// A screen of the show's proportions and where a photo goes on it: mode 1
// a photo fitted whole (bars beside it), mode 2 filling the screen, mode 3
// a wide photo filling a screen and a tall one fitted on a second.
QPixmap modePicture(int mode) {
  QPixmap picture(kPictureWidth, kPictureHeight);
  // A new QPixmap has undefined contents, and mode 3 doesn't paint all of it.
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  const QColor screen(40, 40, 48);
  const QColor photo(92, 160, 214);
  const QRect whole(0, 0, kPictureWidth, kPictureHeight);
  // Paints the screen first, the photo over it and the frame last, so the frame stays visible
  // where the photo fills the screen.
  auto screenWith = [&](const QRect& area, const QRect& shown) {
    painter.fillRect(area, screen);
    painter.fillRect(shown, photo);
    painter.setPen(QColor(200, 200, 200));
    // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and height,
    // so the right and bottom edges are drawn one pixel in.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
  };
  switch (mode) {
    // The photo is 36 wide and centred: it starts at 48 - 18 = 30 and leaves 30 pixels of screen
    // on each side.
    case 1: screenWith(whole, QRect(kPictureWidth / 2 - 18, 0, 36, kPictureHeight)); break;
    case 2: screenWith(whole, whole); break;
    default: {
      // Two screens, each 46 wide and 34 high: the left starts at 0, the right at 50, with a gap
      // of 4 between them.
      const QRect left(0, 10, kPictureWidth / 2 - 2, kPictureHeight - 20);
      const QRect right(kPictureWidth / 2 + 2, 10, kPictureWidth / 2 - 2, kPictureHeight - 20);
      screenWith(left, left);
      // The tall photo is 18 wide around the centre of the right screen: the centre is at 72, so
      // it starts at 63.
      screenWith(right, QRect(right.center().x() - 9, right.top(), 18, right.height()));
      break;
    }
  }
  return picture;
}

}  // namespace

TFormFitSettings::TFormFitSettings(QWidget* owner, engine::TFitPhotosMode& FitPhotosMode)
    : TProjectDialog(owner, "FormFitSettings", texts::kFitCaption, kClientWidth, kClientHeight),
      mode_(FitPhotosMode) {
  auto* layout = new QVBoxLayout(this);
  GroupBox = new QGroupBox(QString::fromUtf8(texts::kFitGroup), this);
  GroupBox->setObjectName("GroupBox1");
  auto* grid = new QGridLayout(GroupBox);
  const char* captions[] = {texts::kFitMode1, texts::kFitMode2, texts::kFitMode3};
  // Addresses of the members, so one loop can build the three rows and still fill the named
  // pointers. Row i stands for mode i + 1 in the captions, the pictures and the tags.
  QRadioButton** radios[] = {&RadioButtonMode1, &RadioButtonMode2, &RadioButtonMode3};
  QLabel** pictures[] = {&ImageMode1, &ImageMode2, &ImageMode3};
  for (int i = 0; i < 3; ++i) {
    const std::string number = std::to_string(i + 1);
    auto* picture = new QLabel(GroupBox);
    picture->setObjectName(QString::fromStdString("ImageMode" + number));
    picture->setPixmap(modePicture(i + 1));
    picture->setCursor(Qt::PointingHandCursor);
    // The tag ties the picture to its radio button: eventFilter reads it back and passes it to
    // ImageMode1Click.
    picture->setProperty(kTagProperty, i + 1);
    // A QLabel has no clicked signal, so the dialog watches the picture's mouse events itself.
    picture->installEventFilter(this);
    auto* radio = new QRadioButton(QString::fromUtf8(captions[i]), GroupBox);
    radio->setObjectName(QString::fromStdString("RadioButtonMode" + number));
    grid->addWidget(picture, i, 0);
    grid->addWidget(radio, i, 1);
    *pictures[i] = picture;
    *radios[i] = radio;
  }
  RadioButtonMode1->setChecked(true);
  layout->addWidget(GroupBox, 1);

  addButtonRow(*layout, "ButtonOK", texts::kOk, ButtonOK, ButtonCancel);
  connect(ButtonOK, &QPushButton::clicked, this, [this] { guarded([this] { ButtonOKClick(); }); });

  // FormCreate.
  switch (mode_) {
    case engine::fmpStretch: RadioButtonMode2->setChecked(true); break;
    case engine::fmpStretchOnlyHorz: RadioButtonMode3->setChecked(true); break;
    default: RadioButtonMode1->setChecked(true); break;
  }
}

// Picks the choice when a mouse button is released over a tagged picture. An object without the
// tag gives an invalid QVariant and is passed over. The event is not swallowed: it goes on to the
// base class in every case.
bool TFormFitSettings::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    const QVariant tag = watched->property(kTagProperty);
    if (tag.isValid()) guarded([&] { ImageMode1Click(tag.toInt()); });
  }
  return TProjectDialog::eventFilter(watched, event);
}

// Radio buttons with the same parent are exclusive by default, so checking one unchecks the
// others.
void TFormFitSettings::ImageMode1Click(int Tag) {
  switch (Tag) {
    case 1: RadioButtonMode1->setChecked(true); break;
    case 2: RadioButtonMode2->setChecked(true); break;
    case 3: RadioButtonMode3->setChecked(true); break;
    default: break;
  }
}

// The choice is written to mode_ here and not while the buttons are switched, so leaving the
// dialog without OK keeps the previous mode.
void TFormFitSettings::ButtonOKClick() {
  if (RadioButtonMode1->isChecked()) {
    mode_ = engine::fpmFit;
  } else if (RadioButtonMode2->isChecked()) {
    mode_ = engine::fmpStretch;
  } else if (RadioButtonMode3->isChecked()) {
    mode_ = engine::fmpStretchOnlyHorz;
  }
  done(mrOk);
}

}  // namespace zt::app
