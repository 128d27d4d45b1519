// The caption rule on Qt's buttons under the program's style: a caption is
// either shown whole in the button's contents rectangle or replaced by the
// button's picture with the caption as hint, and a designed width too
// narrow for the caption grows to it.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QToolButton>

#include "platform/ui/qt/caption_fit.h"
#include "platform/ui/qt/dark_style.h"
#include "support/offscreen_application.h"

namespace zt::ui {
namespace {

QString utf8(const char* text) { return QString::fromUtf8(text); }

// The width the style leaves a push button's label, as the style draws it.
int contentsWidth(QPushButton& button) {
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = button.text();
  return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button).width();
}

class CaptionFit : public ::testing::Test {
 protected:
  void SetUp() override {
    QApplication& application = zt::testing::offscreenApplication();
    applyDarkStyle(application);
  }
};

TEST_F(CaptionFit, APushButtonsRoomIsItsContentsRectangle) {
  QPushButton button(utf8("Громкость и эффекты"));
  button.ensurePolished();
  for (int width : {60, 120, 200, 260}) {
    button.setFixedWidth(width);
    EXPECT_EQ(captionRoom(button), contentsWidth(button)) << width;
  }
  const int needed = widthForCaption(button, button.text());
  button.setFixedWidth(needed);
  EXPECT_GE(contentsWidth(button), button.fontMetrics().horizontalAdvance(button.text()));
  EXPECT_TRUE(shownTextFits(button));
  button.setFixedWidth(needed - 1);
  EXPECT_FALSE(shownTextFits(button));
}

TEST_F(CaptionFit, ADesignTooNarrowGrowsToTheCaptionAndCollapsesToThePicture) {
  QPushButton button(utf8("Громкость и эффекты"));
  button.setProperty("glyph", utf8("♫"));
  button.setToolTip(QString());
  const int needed = widthForCaption(button, button.text());
  // A design 20 pixels too narrow for the caption.
  const CaptionLayout designed{564, needed - 20};
  EXPECT_FALSE(applyCaptionLayout(button, 564, designed, 40)) << "the panel must grow by what the button grew";
  EXPECT_EQ(button.width(), 40);
  EXPECT_EQ(button.text(), utf8("♫"));
  EXPECT_EQ(button.toolTip(), utf8("Громкость и эффекты"));
  EXPECT_TRUE(applyCaptionLayout(button, 584, designed, 40));
  EXPECT_EQ(button.width(), needed);
  EXPECT_EQ(button.text(), utf8("Громкость и эффекты"));
  EXPECT_TRUE(button.toolTip().isEmpty());
  EXPECT_TRUE(shownTextFits(button));
}

TEST_F(CaptionFit, ACollapsedButtonWithAPictureShowsNoTextAndKeepsItsOwnHintForLater) {
  QPushButton button(utf8("Положение фото"));
  QPixmap picture(16, 16);
  picture.fill(Qt::white);
  button.setIcon(QIcon(picture));
  button.setToolTip(utf8("Как фото заполняют слайд"));
  setCaptionShown(button, false);
  EXPECT_TRUE(button.text().isEmpty());
  EXPECT_EQ(button.toolTip(), utf8("Положение фото"));
  setCaptionShown(button, true);
  EXPECT_EQ(button.text(), utf8("Положение фото"));
  EXPECT_EQ(button.toolTip(), utf8("Как фото заполняют слайд"));
  // The picture beside the caption takes its room too.
  EXPECT_EQ(captionLabelWidth(button, button.text()),
            button.fontMetrics().size(Qt::TextShowMnemonic, button.text()).width() + button.iconSize().width() + 4);
}

TEST_F(CaptionFit, AKeptButtonFollowsItsWidthAndANewCaption) {
  QToolButton button;
  button.setText(utf8("Сохранить"));
  button.setProperty("glyph", utf8("✓"));
  keepCaptionWhole(button);
  button.show();
  button.resize(widthForCaption(button, button.text()), 28);
  EXPECT_EQ(button.text(), utf8("Сохранить"));
  button.resize(30, 28);
  EXPECT_EQ(button.text(), utf8("✓"));
  EXPECT_EQ(button.toolTip(), utf8("Сохранить"));
  // A caption given while collapsed shows once it fits.
  setButtonCaption(button, utf8("Да"));
  EXPECT_EQ(button.toolTip(), utf8("Да"));
  button.resize(widthForCaption(button, utf8("Да")), 28);
  EXPECT_EQ(button.text(), utf8("Да"));
  // A text set directly is taken as the new caption.
  button.setText(utf8("Отменить всё сразу"));
  button.resize(button.width() + 1, 28);
  EXPECT_EQ(button.toolTip(), utf8("Отменить всё сразу"));
  EXPECT_EQ(button.text(), utf8("✓"));
}

TEST_F(CaptionFit, ACheckBoxCaptionIsMeasuredBesideItsIndicator) {
  QCheckBox box(utf8("Показывать подсказки"));
  box.ensurePolished();
  box.resize(box.sizeHint());
  EXPECT_TRUE(shownTextFits(box));
  box.resize(box.fontMetrics().horizontalAdvance(box.text()), box.height());
  EXPECT_FALSE(shownTextFits(box)) << "the indicator takes room of the caption";
}

}  // namespace
}  // namespace zt::ui
