// A test program that opens the microphone recording dialog as the slide
// editor will: the program's look, its services (the system's capture
// device, Qt's file dialogs and message boxes) and its control map for the
// X driver. When the dialog closes it prints "RecordFileName=" and the file
// it gave (empty when cancelled), logs the same and ends.

#include <QApplication>

#include <cstdio>
#include <string>

#include "app/main/app_context.h"
#include "app/main/control_map.h"
#include "app/main/ui_texts.h"
#include "app/recording/form_audio_record.h"
#include "foundation/app_log.h"
#include "platform/shell/file_replacement.h"
#include "platform/ui/qt/dark_style.h"

int main(int argc, char** argv) {
  zt::platform::ignoreFileSizeSignal();
  QApplication application(argc, argv);
  application.setApplicationName(QString::fromUtf8(zt::app::texts::kCaption));
  zt::ui::applyDarkStyle(application);
  const auto controlMap = zt::app::ControlMap::fromEnvironment(application);
  auto context = zt::app::AppContext::makeDefault({});
  zt::AppLog().LogI("RecordingProgram.Start");
  const std::string file = zt::app::RecordFromMicrophone(*context, nullptr);
  std::printf("RecordFileName=%s\n", file.c_str());
  zt::AppLog().LogI("RecordingProgram.End " + file);
  return 0;
}
