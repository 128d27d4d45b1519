// The program's file dialogs on Qt's offscreen platform, driven as a user
// does: the name typed into the file-name field and Enter pressed, or the
// dialog cancelled.

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCompleter>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/main/file_dialogs_qt.h"
#include "app/main/picture_filter.h"
#include "foundation/message_box.h"
#include "foundation/scripted_message_service.h"
#include "support/offscreen_application.h"
#include "support/picture_files.h"

namespace zt::app {
namespace {

// Runs `step` once on the first file dialog that shows; `ran` tells
// whether one did.
class WhenDialogShows {
 public:
  // A dialog call blocks in its own event loop, so the test cannot act after making it. The timer
  // fires inside that loop and plays the user. Create this object before the call and keep it
  // alive until the call returns.
  explicit WhenDialogShows(std::function<void(QFileDialog&)> step) : step_(std::move(step)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(window);
        // Skips other windows and dialogs that are not yet shown; the next tick looks again.
        if (dialog == nullptr || !dialog->isVisible()) continue;
        // Stopped before the step runs, because a step may process events and would otherwise be
        // entered a second time.
        timer_.stop();
        ran = true;
        step_(*dialog);
        // Leaves the loop at once, since the step may have closed windows that are still in the
        // list being walked.
        return;
      }
    });
    timer_.start();
  }
  bool ran = false;

 private:
  std::function<void(QFileDialog&)> step_;
  QTimer timer_;
};

// Finds the field by the object name it has in Qt's own dialog; a native dialog would have no such
// child.
QLineEdit& nameField(QFileDialog& dialog) {
  auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
  EXPECT_NE(edit, nullptr);
  return *edit;
}

// Replaces whatever the field held, then presses Enter there, which accepts the dialog as a user
// would.
void typeNameAndEnter(QFileDialog& dialog, const QString& text) {
  QLineEdit& edit = nameField(dialog);
  edit.setFocus();
  edit.setText(text);
  QTest::keyClick(&edit, Qt::Key_Return);
}

std::string touch(const std::string& folder, const std::string& name) {
  const std::string path = folder + "/" + name;
  std::ofstream(path) << "x";
  return path;
}

class QtFileDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zt::testing::offscreenApplication();
    folder = zt::testing::temporaryFolder();
  }
  // One object serves all dialogs of a test, so a later dialog can be checked for what it takes
  // over from an earlier one.
  std::unique_ptr<FileDialogs> dialogs = makeQtFileDialogs();
  std::string folder;
};

TEST_F(QtFileDialogsTest, OpenManyGivesTheChosenFilesInOrderThroughQtsOwnDialog) {
  const std::string b = touch(folder, "b.png");
  const std::string a = touch(folder, "a.png");
  QStringList filters;
  // The starting values differ from the expected ones, so a step that failed to read the dialog
  // could not pass by chance.
  QFileDialog::FileMode mode = QFileDialog::AnyFile;
  bool native = true;
  QString title, directory;
  WhenDialogShows user([&](QFileDialog& dialog) {
    filters = dialog.nameFilters();
    mode = dialog.fileMode();
    native = !dialog.testOption(QFileDialog::DontUseNativeDialog);
    title = dialog.windowTitle();
    directory = dialog.directory().absolutePath();
    // Quoted names separated by a space are how the field takes several files. Typed b before a,
    // they must come back in that order, not sorted.
    typeNameAndEnter(dialog, "\"b.png\" \"a.png\"");
  });
  const std::vector<std::string> chosen =
      dialogs->openFiles({nullptr, "Добавить фотографии", pictureOpenFilter(), folder});
  ASSERT_TRUE(user.ran);
  EXPECT_EQ(chosen, (std::vector<std::string>{b, a}));
  EXPECT_EQ(mode, QFileDialog::ExistingFiles);
  EXPECT_FALSE(native);
  EXPECT_EQ(title.toStdString(), "Добавить фотографии");
  EXPECT_EQ(directory.toStdString(), folder);
  EXPECT_EQ(filters.join(";;").toStdString(), pictureOpenFilter());
}

TEST_F(QtFileDialogsTest, OpenOneTakesAnExistingFileAndTheNextDialogOpensInItsFolder) {
  QDir(QString::fromStdString(folder)).mkdir("photos");
  const std::string photos = folder + "/photos";
  const std::string picture = touch(photos, "p.jpg");
  QFileDialog::FileMode mode = QFileDialog::AnyFile;
  WhenDialogShows first([&](QFileDialog& dialog) {
    mode = dialog.fileMode();
    typeNameAndEnter(dialog, "p.jpg");
  });
  // Only the bare name was typed; the result is the full path in the folder the dialog was
  // showing.
  EXPECT_EQ(dialogs->openFile({nullptr, "Открыть", pictureOpenFilter(), photos}), picture);
  EXPECT_EQ(mode, QFileDialog::ExistingFile);

  QString directory;
  WhenDialogShows second([&](QFileDialog& dialog) {
    directory = dialog.directory().absolutePath();
    dialog.reject();
  });
  // An empty folder in the request leaves the choice to the dialogs, which take the folder of the
  // file chosen last.
  EXPECT_EQ(dialogs->openFile({nullptr, "Открыть", pictureOpenFilter(), ""}), std::nullopt);
  ASSERT_TRUE(second.ran);
  EXPECT_EQ(directory.toStdString(), photos);
}

TEST_F(QtFileDialogsTest, TheFirstDialogOfAKindOpensInTheUsersFolderForItThenWhereItsLastFilesCameFrom) {
  const std::string pictures = folder + "/Изображения", music = folder + "/Музыка", card = folder + "/card";
  for (const std::string& made : {pictures, music, card}) ASSERT_TRUE(QDir().mkpath(QString::fromStdString(made)));
  const char* config = std::getenv("XDG_CONFIG_HOME");
  ASSERT_NE(config, nullptr);
  // The file that names the user's folders on a Linux desktop. It lists pictures and music but no
  // documents, which the last check relies on.
  std::ofstream(std::string(config) + "/user-dirs.dirs")
      << "XDG_PICTURES_DIR=\"" << pictures << "\"\nXDG_MUSIC_DIR=\"" << music << "\"\n";
  // Lies outside the pictures folder, so taking it visibly moves where the next picture dialog
  // opens.
  const std::string photo = touch(card, "p.jpg");

  // Opens a dialog for that kind of files, notes where it opened and takes
  // the file typed (or cancels).
  const auto opensIn = [&](DialogFiles files, const std::string& typed) {
    QString directory;
    WhenDialogShows user([&](QFileDialog& dialog) {
      directory = dialog.directory().absolutePath();
      if (typed.empty()) {
        dialog.reject();
      } else {
        typeNameAndEnter(dialog, QString::fromStdString(typed));
      }
    });
    // No folder is given, so the kind of files alone decides where the dialog opens.
    FileDialogRequest request{nullptr, "Открыть", "", ""};
    request.files = files;
    const auto chosen = dialogs->openFile(request);
    EXPECT_TRUE(user.ran);
    // A cancelled dialog becomes an empty string, which equals the empty name passed in to ask for
    // a cancel.
    EXPECT_EQ(chosen.value_or(""), typed);
    return directory.toStdString();
  };
  // The order of these calls matters: the first opens in the pictures folder and takes a file from
  // card, so the second opens in card, while music keeps its own folder.
  EXPECT_EQ(opensIn(DialogFiles::Pictures, photo), pictures);
  EXPECT_EQ(opensIn(DialogFiles::Pictures, ""), card);
  EXPECT_EQ(opensIn(DialogFiles::Music, ""), music) << "each kind has its own last folder";
  EXPECT_EQ(opensIn(DialogFiles::Projects, ""), QDir::homePath().toStdString()) << "no documents folder named";
}

TEST_F(QtFileDialogsTest, EnterWhileTheCompletionsAreOpenTakesTheTypedName) {
  const std::string picture = touch(folder, "photo.jpg");
  // Its name begins with the other file's full name, so a completion is still on offer once
  // photo.jpg is typed out.
  touch(folder, "photo.jpg.txt");
  bool listOpen = false;
  WhenDialogShows user([&](QFileDialog& dialog) {
    QLineEdit& edit = nameField(dialog);
    edit.setFocus();
    QWidget* list = edit.completer()->popup();
    // The folder is listed in the background: type until the list opens.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Each round clears and retypes the name, because completions are offered in answer to typing.
    // The time limit keeps a list that never opens from hanging the test.
    while (!list->isVisible() && std::chrono::steady_clock::now() < end) {
      edit.clear();
      QTest::keyClicks(&edit, "photo.jpg");
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    listOpen = list->isVisible();
    // Sent to the list, not the field, since an open popup is what receives the keyboard.
    QTest::keyClick(list, Qt::Key_Return);
    if (dialog.isVisible()) dialog.reject();  // Enter only closed the list
  });
  EXPECT_EQ(dialogs->openFile({nullptr, "Открыть", "", folder}), picture);
  EXPECT_TRUE(listOpen) << "the completions never opened";
}

TEST_F(QtFileDialogsTest, CancellingAnyDialogGivesNothing) {
  // Each entry opens one kind of dialog and is true when the answer is empty: no value for a
  // single file, no elements for several.
  const std::function<bool()> kinds[] = {
      [&] { return !dialogs->openFile({nullptr, "a", "", folder}).has_value(); },
      [&] { return dialogs->openFiles({nullptr, "b", "", folder}).empty(); },
      [&] {
        SaveDialogRequest request;
        request.caption = "c";
        request.folder = folder;
        request.proposedName = "Проект 1";
        return !dialogs->saveFile(request).has_value();
      },
  };
  for (const auto& kind : kinds) {
    WhenDialogShows user([](QFileDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_TRUE(kind());
    EXPECT_TRUE(user.ran);
  }
}

// The overwrite setting is left at its default, under which replacing a file is asked; the test of
// that question depends on it.
SaveDialogRequest saveRequest(const std::string& folder) {
  SaveDialogRequest request;
  request.caption = "Сохранить проект";
  request.filter = "Файлы проектов (*.zent);;Все файлы (*)";
  request.folder = folder;
  request.proposedName = "Проект 1";
  request.defaultSuffix = "zent";
  return request;
}

TEST_F(QtFileDialogsTest, SaveProposesTheNameAndAddsTheDefaultSuffixOnlyWhereNoneIsTyped) {
  ScriptedMessageService boxes;
  struct Case {
    QString typed;  // empty: the proposed name as it is
    std::string saved;
  };
  // The proposed name and show have no suffix and gain .zent; show.old already has one and stays
  // as typed.
  for (const Case& c : {Case{"", "Проект 1.zent"}, Case{"show", "show.zent"}, Case{"show.old", "show.old"}}) {
    QString proposed;
    QFileDialog::AcceptMode accept = QFileDialog::AcceptOpen;
    WhenDialogShows user([&](QFileDialog& dialog) {
      proposed = nameField(dialog).text();
      accept = dialog.acceptMode();
      typeNameAndEnter(dialog, c.typed.isEmpty() ? proposed : c.typed);
    });
    EXPECT_EQ(dialogs->saveFile(saveRequest(folder)), folder + "/" + c.saved);
    EXPECT_EQ(proposed.toStdString(), "Проект 1");
    EXPECT_EQ(accept, QFileDialog::AcceptSave);
  }
  // saveFile only returns a name and writes nothing, so no case leaves a file behind that a
  // question could be about.
  EXPECT_TRUE(boxes.shown().empty()) << "a question for a file that does not exist";
}

TEST_F(QtFileDialogsTest, ReplacingAFileIsAskedAndNoKeepsTheDialogOpen) {
  const std::string existing = touch(folder, "show.zent");
  // Answers are used in order: No to the first Enter, Yes to the second.
  ScriptedMessageService boxes({IDNO, IDYES});
  bool openAfterNo = false;
  WhenDialogShows user([&](QFileDialog& dialog) {
    // The typed name has no suffix, yet show.zent is the file asked about, so the suffix is added
    // before the check for an existing file.
    typeNameAndEnter(dialog, "show");
    // Read between the two attempts: No must bring the user back to the same open dialog, where
    // the second Enter is then accepted.
    openAfterNo = dialog.isVisible();
    typeNameAndEnter(dialog, "show");
  });
  EXPECT_EQ(dialogs->saveFile(saveRequest(folder)), existing);
  EXPECT_TRUE(openAfterNo);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text, "show.zent уже существует.\nВы хотите заменить его?");
  EXPECT_EQ(boxes.shown()[0].flags & MB_TYPEMASK, MB_YESNO);
  EXPECT_EQ(boxes.shown()[0].flags & MB_ICONMASK, MB_ICONWARNING);
  EXPECT_EQ(boxes.shown()[0].flags & MB_DEFMASK, MB_DEFBUTTON2) << "Enter must not replace the file";

  // Without the question the name is taken at once.
  SaveDialogRequest request = saveRequest(folder);
  request.confirmOverwrite = false;
  WhenDialogShows again([](QFileDialog& dialog) { typeNameAndEnter(dialog, "show"); });
  EXPECT_EQ(dialogs->saveFile(request), existing);
  // Still the two boxes from before, although the same existing file was chosen again.
  EXPECT_EQ(boxes.shown().size(), 2u);
}

}  // namespace
}  // namespace zt::app
