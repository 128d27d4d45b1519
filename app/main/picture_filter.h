#pragma once
// The filter of the dialogs that open pictures, in Qt's form: first every
// extension the picture readers read ("Все изображения (*.jpg *.jpeg …)"),
// then one entry per format ("JPEG (*.jpg *.jpeg *.jpe *.jfif)"), and last
// "Все файлы (*)". It is built from the readers' own table, so it never
// offers a file the program cannot read.

#include <string>

namespace zt::app {

std::string pictureOpenFilter();

// The suffix a picture dialog adds to a name typed without one.
inline constexpr char kPictureDefaultSuffix[] = "jpg";

}  // namespace zt::app
