// The main window's Create page: the three kinds of video, each handed to
// the video program, and the logo settings.

#include <QBoxLayout>
#include <QPushButton>

#include "app/main/main_form.h"
#include "app/main/main_form_parts.h"
#include "app/project/actions_project.h"

namespace zt::app {

// Builds the Create page as one column of buttons, where the three video buttons differ only in
// the mode number they pass to StartVideoEncoding and the last one opens the logo settings through
// the form.
void buildPageSave(MainForm& form) {
  QWidget* page = form.PageSave;
  form.PanelSaveButtons = new QWidget(page);
  form.PanelSaveButtons->setObjectName("PanelSaveButtons");
  auto* buttons = new QVBoxLayout(form.PanelSaveButtons);
  const struct {
    const char* name;
    const char* caption;
    int mode;
  } saves[] = {{"ButtonSave1", "Создать видео презентацию", 0},
               {"ButtonSave2", "Создать DVD презентацию", 1},
               {"ButtonSave3", "Создать видео для YouTube", 3}};
  for (const auto& save : saves) {
    // Copied into the lambda by value, because the saves array is gone once this function returns.
    // The modes 0, 1 and 3 match those in addProjectVideoCommands.
    const int mode = save.mode;
    QPushButton* button = pageButton(form.PanelSaveButtons, save.name, save.caption,
                                     [&form, mode] { form.ActionsProject->StartVideoEncoding(mode); });
    button->setMinimumHeight(48);
    buttons->addWidget(button);
  }
  buttons->addWidget(pageButton(form.PanelSaveButtons, "ButtonWatermark", "Вставить логотип",
                                [&form] { form.ButtonWatermarkSettingsClick(); }));
}

}  // namespace zt::app
