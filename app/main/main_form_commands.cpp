#include "app/main/main_form_commands.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "app/main/app_context.h"
#include "app/main/commands.h"
#include "app/main/guarded.h"
#include "app/main/main_form.h"
#include "app/main/picture_filter.h"
#include "app/preview/actions_opengl.h"
#include "app/project/actions_project.h"
#include "app/storyboard/actions_story_board.h"
#include "controls/widgets/timeline.h"

namespace zt::app {

namespace {

constexpr char kMenuFile[] = "MenuFile";
constexpr char kMenuSlides[] = "MenuSlides";
constexpr char kPopupTimeLine[] = "PopupMenuTimeLine";
constexpr char kPopupFit[] = "PopupMenuFit";

// The seconds of the duration submenus.
constexpr int kSlideSeconds[] = {3, 4, 5, 7, 10};
constexpr int kTransitionSeconds[] = {1, 2, 3, 4, 5};

std::string secondsCaption(int seconds) { return std::to_string(seconds) + " сек."; }

void addLengthMenu(TCommandRegistry& commands, MainForm& form, const std::string& name, const std::string& caption,
                   const std::string& parent, bool transition) {
  commands.menu({name, caption, false, parent});
  std::vector<TCommand> items;
  const auto add = [&](int seconds) {
    items.push_back({name + "_" + std::to_string(seconds), secondsCaption(seconds), {}, name,
                     [&form, seconds, transition] {
                       if (transition) {
                         form.ActionsStoryBoard->SetSlidesAnimationLength(seconds);
                       } else {
                         form.ActionsStoryBoard->SetSlidesTimeLength(seconds);
                       }
                       form.TimeLine->update();
                     },
                     seconds});
  };
  if (transition) {
    for (int seconds : kTransitionSeconds) add(seconds);
  } else {
    for (int seconds : kSlideSeconds) add(seconds);
  }
  commands.add(items);
}

QPushButton* pageButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(name);
  button->setMinimumHeight(48);
  return button;
}

void pasteEmptySlide(MainForm& form) {
  form.ActionsOpenGL->PauseIfPlaying();
  form.ActionsStoryBoard->InsertEmptySlide(form.TimeLine->core().GetFrameIndex() + 1);
}

}  // namespace

void AddImagesFromDialog(MainForm& form) {
  AppContext& context = form.context();
  if (!context.fileDialogs) return;
  FileDialogRequest request;
  request.parent = &form;
  request.caption = "Добавить фотографии";
  request.filter = pictureOpenFilter();
  const std::vector<std::string> files = context.fileDialogs->openFiles(request);
  if (!files.empty()) form.ActionsStoryBoard->AddImages(files);
}

void BindMainFormCommands(MainForm& form) {
  TCommandRegistry& commands = form.Commands();
  TActionsProject& project = *form.ActionsProject;
  TActionsStoryBoard& story = *form.ActionsStoryBoard;

  QMenu* file = commands.menu({kMenuFile, "Проект"});
  QMenu* slides = commands.menu({kMenuSlides, "Слайды"});
  QMenu* timeLine = commands.menu({kPopupTimeLine, "", true});
  QMenu* fit = commands.menu({kPopupFit, "", true});

  commands.add({
      {"ItemNewProject", "Новый проект", QKeySequence("Ctrl+N"), kMenuFile, [&project] { project.CommandNewProject(); }},
      {"ItemOpenProject", "Открыть проект", QKeySequence("Ctrl+O"), kMenuFile,
       [&project] { project.CommandOpenProject(); }},
      {"ItemSaveProject", "Сохранить проект", QKeySequence("Ctrl+S"), kMenuFile,
       [&project] { project.CommandSaveProject(false); }},
      {"ItemSaveProjectAs", "Сохранить проект как...", {}, kMenuFile, [&project] { project.CommandSaveProject(true); }},
  });
  commands.addSeparator(kMenuFile, "SepFile1");
  commands.add({
      {"ItemSaveVideo", "Создать видео презентацию", QKeySequence(Qt::Key_F9), kMenuFile,
       [&project] { project.StartVideoEncoding(0); }},
      {"ItemSaveDvd", "Создать DVD презентацию", QKeySequence(Qt::Key_F10), kMenuFile,
       [&project] { project.StartVideoEncoding(1); }},
      {"ItemSaveToWeb", "Создать видео для YouTube", QKeySequence(Qt::Key_F11), kMenuFile,
       [&project] { project.StartVideoEncoding(3); }},
  });
  commands.addSeparator(kMenuFile, "SepFile2");
  commands.add({{"ItemExit", "Выход", QKeySequence("Alt+F4"), kMenuFile, [&form] { form.close(); }}});

  commands.add({
      {"ItemAddImages1", "Добавить фотографии", QKeySequence(Qt::Key_Insert), kMenuSlides,
       [&form] { AddImagesFromDialog(form); }},
      {"ItemPasteEmpty1", "Вставить пустой слайд", QKeySequence("Ctrl+Insert"), kMenuSlides,
       [&form] { pasteEmptySlide(form); }},
      {"ItemDeleteSlide1", "Удалить", {}, kMenuSlides, [&story] { story.DeleteSelected(); }},
  });
  commands.addSeparator(kMenuSlides, "SepSlides1");
  commands.add({
      {"ItemMoveSlides1", "Переместить в начало", QKeySequence("Ctrl+Home"), kMenuSlides,
       [&story] { story.MoveSlideToBegin(); }},
      {"ItemMoveSlides2", "Переместить в конец презентации", QKeySequence("Ctrl+End"), kMenuSlides,
       [&story] { story.MoveSlideToEnd(); }},
  });
  addLengthMenu(commands, form, "ItemTimeLength1", "Длительность показа", kMenuSlides, false);
  addLengthMenu(commands, form, "ItemTransitionLength1", "Длительность перехода", kMenuSlides, true);
  commands.addSeparator(kMenuSlides, "SepSlides2");
  commands.add({
      {"ItemStretchImage1", "Заполнить фото на весь экран", {}, kMenuSlides, [&story] { story.StretchSlides(false); }},
      {"ItemFitImage1", "Уместить фото по центру", {}, kMenuSlides, [&story] { story.FitSlides(false); }},
      {"ItemStretchAll1", "Заполнить все фото на экран", QKeySequence("Ctrl+H"), kMenuSlides,
       [&story] { story.StretchSlides(true); }},
      {"ItemFitAll1", "Уместить все фото по центру", QKeySequence("Ctrl+J"), kMenuSlides,
       [&story] { story.FitSlides(true); }},
      {"ItemFitSettings1", "Настройка положения фото", {}, kMenuSlides, [&project] { project.ShowFormFitPhotosMode(); }},
  });

  // The timeline's menu.
  commands.add({
      {"ItemMoveSlides3", "Переместить в начало", {}, kPopupTimeLine, [&story] { story.MoveSlideToBegin(); }},
      {"ItemMoveSlides4", "Переместить в конец презентации", {}, kPopupTimeLine, [&story] { story.MoveSlideToEnd(); }},
  });
  commands.addSeparator(kPopupTimeLine, "SepItem4");
  addLengthMenu(commands, form, "ItemTimeLength2", "Длительность показа", kPopupTimeLine, false);
  addLengthMenu(commands, form, "ItemTransitionLength2", "Длительность перехода", kPopupTimeLine, true);
  commands.addSeparator(kPopupTimeLine, "SepItem5");
  commands.add({
      {"ItemStretchImage2", "Заполнить фото на весь экран", {}, kPopupTimeLine, [&story] { story.StretchSlides(false); }},
      {"ItemFitImage2", "Уместить фото по центру", {}, kPopupTimeLine, [&story] { story.FitSlides(false); }},
      {"ItemDeleteSlide2", "Удалить", {}, kPopupTimeLine, [&story] { story.DeleteSelected(); }},
  });
  form.TimeLine->PopupMenu = timeLine;

  // The photo-fit menu under its button.
  commands.add({
      {"ItemStretchAll2", "Заполнить весь экран", {}, kPopupFit, [&story] { story.StretchSlides(true); }},
      {"ItemFitAll2", "Уместить по центру", {}, kPopupFit, [&story] { story.FitSlides(true); }},
      {"ItemFitSettings2", "Настройка положения", {}, kPopupFit, [&project] { project.ShowFormFitPhotosMode(); }},
  });

  // Opening any of the menus refreshes the items' states.
  for (QMenu* menu : {file, slides, timeLine, fit}) {
    QObject::connect(menu, &QMenu::aboutToShow, &form, [&form] { guarded([&form] { form.ActionsStoryBoard->UpdateMenuItems(); }); });
  }

  // The player's top bar: proportions and photo fit.
  auto* top = new QHBoxLayout(form.PanelPlayerTop);
  top->setContentsMargins(6, 2, 6, 2);
  top->addStretch(1);
  auto* proportions = new QToolButton(form.PanelPlayerTop);
  proportions->setObjectName("ButtonProportions");
  proportions->setText(QStringLiteral("16:9"));
  proportions->setToolTip(QString::fromUtf8("Изменить пропорции презентации"));
  top->addWidget(proportions);
  QObject::connect(proportions, &QToolButton::clicked, &form,
                   [&form] { guarded([&form] { form.ActionsProject->ShowSelectProportions(); }); });
  auto* fitButton = new QToolButton(form.PanelPlayerTop);
  fitButton->setObjectName("ButtonFitImages");
  fitButton->setText(QString::fromUtf8("Положение фото"));
  top->addWidget(fitButton);
  QObject::connect(fitButton, &QToolButton::clicked, &form, [&form, fitButton, fit] {
    guarded([&] {
      fit->exec(fitButton->mapToGlobal(QPoint(0, fitButton->height())));
      form.TimeLine->setFocus();
    });
  });

  // The Create page.
  auto* create = new QWidget;
  create->setObjectName("PageSave");
  auto* buttons = new QVBoxLayout(create);
  buttons->addStretch(1);
  const struct {
    const char* name;
    const char* caption;
    int mode;
  } saves[] = {{"ButtonSave1", "Создать видео презентацию", 0},
               {"ButtonSave2", "Создать DVD презентацию", 1},
               {"ButtonSave3", "Создать видео для YouTube", 3}};
  for (const auto& save : saves) {
    QPushButton* button = pageButton(create, save.name, save.caption);
    buttons->addWidget(button);
    const int mode = save.mode;
    QObject::connect(button, &QPushButton::clicked, &form,
                     [&form, mode] { guarded([&form, mode] { form.ActionsProject->StartVideoEncoding(mode); }); });
  }
  buttons->addStretch(1);
  form.PageControl->addTab(create, QString::fromUtf8("Создать  "));
}

}  // namespace zt::app
