#pragma once
// The properties of a file or folder the photo browser shows: its path,
// its size (a folder's is the sum of its files), its date of change and,
// for a picture, its size in pixels.

#include <QDialog>

#include <string>

namespace zt::app {

class TFormFileProperties : public QDialog {
 public:
  TFormFileProperties(const std::string& path, QWidget* owner);

  // The texts shown, by row: "Путь", "Размер", "Изменён", "Изображение".
  std::string text(const char* row) const;
  // "12 345 байт" (digits grouped by three).
  static std::string sizeText(unsigned long long bytes);
};

}  // namespace zt::app
