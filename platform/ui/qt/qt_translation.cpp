/*
 * Loads a Qt translation by language code and hooks it into the running application.
 */
#include "platform/ui/qt/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace zt::ui {

bool installQtTranslation(QCoreApplication& application, const char* language) {
  auto* translator = new QTranslator(&application);
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!translator->load(QStringLiteral("qtbase_") + QString::fromLatin1(language), folder) ||
      !QCoreApplication::installTranslator(translator)) {
    // Otherwise the application, as parent, would keep the unused translator until it ends.
    delete translator;
    return false;
  }
  return true;
}

}  // namespace zt::ui
