// Qt's standard dialogs speak Russian once Qt's own translation is
// installed: the file dialog's buttons, labels and columns, the colour
// dialog's buttons and labels, and the standard buttons of button boxes.

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeView>

#include <string>
#include <vector>

#include "platform/ui/qt/qt_translation.h"
#include "support/offscreen_application.h"

namespace zt::ui {
namespace {

// A text with Cyrillic letters and no Latin word in it but the two that
// Russian writes as they are ("OK", "HTML").
bool isRussian(const QString& text) {
  static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
  static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{2,}"));
  QString rest = text;
  for (const char* kept : {"OK", "HTML"}) rest.remove(QLatin1String(kept));
  const bool onlyKeptWords = rest.remove(QLatin1Char(':')).trimmed().isEmpty();
  return !rest.contains(latinWord) && (onlyKeptWords || rest.contains(cyrillic));
}

// The shown texts of the dialog's push buttons and labels that are not
// Russian.
std::vector<std::string> englishTexts(const QWidget& dialog) {
  std::vector<std::string> english;
  for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
    if (button->isVisibleTo(&dialog) && !button->text().isEmpty() && !isRussian(button->text()))
      english.push_back("button " + button->text().toStdString());
  }
  for (const QLabel* label : dialog.findChildren<QLabel*>()) {
    const QString text = label->text().remove(QLatin1Char('&'));
    if (label->isVisibleTo(&dialog) && text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))) &&
        !isRussian(text))
      english.push_back("label " + text.toStdString());
  }
  return english;
}

std::string lines(const std::vector<std::string>& texts) {
  std::string all;
  for (const std::string& text : texts) all += "\n  " + text;
  return all;
}

class QtTranslation : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QApplication& application = zt::testing::offscreenApplication();
    installed = installQtTranslation(application);
  }
  static inline bool installed = false;
};

TEST_F(QtTranslation, TheFileDialogSpeaksRussian) {
  ASSERT_TRUE(installed) << "Qt's translations (qt6-translations-l10n) are not installed";
  QFileDialog dialog(nullptr, QString::fromUtf8("Добавить фотографии"), QDir::tempPath());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.show();
  EXPECT_TRUE(englishTexts(dialog).empty()) << lines(englishTexts(dialog));
  const auto* open = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->text().remove(QLatin1Char('&')).toStdString(), "Открыть");
  // The list's column names.
  const auto* tree = dialog.findChild<QTreeView*>();
  ASSERT_NE(tree, nullptr);
  const QAbstractItemModel* model = tree->model();
  for (int column = 0; column < model->columnCount(); ++column) {
    const QString name = model->headerData(column, Qt::Horizontal).toString();
    EXPECT_TRUE(isRussian(name)) << name.toStdString();
  }
  dialog.hide();
}

TEST_F(QtTranslation, TheColourDialogAndButtonBoxesSpeakRussian) {
  ASSERT_TRUE(installed);
  QColorDialog colours;
  colours.setOption(QColorDialog::DontUseNativeDialog);
  colours.show();
  EXPECT_TRUE(isRussian(colours.windowTitle())) << colours.windowTitle().toStdString();
  EXPECT_TRUE(englishTexts(colours).empty()) << lines(englishTexts(colours));
  colours.hide();

  QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                       QDialogButtonBox::No | QDialogButtonBox::Close);
  for (QAbstractButton* button : box.buttons()) {
    const QString text = button->text().remove(QLatin1Char('&'));
    // "OK" is the one standard caption Russian keeps as it is.
    if (box.standardButton(button) == QDialogButtonBox::Ok) continue;
    EXPECT_TRUE(isRussian(text)) << text.toStdString();
  }
}

}  // namespace
}  // namespace zt::ui
