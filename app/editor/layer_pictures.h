#pragma once
// The pictures the editor's pages and pickers show: the picture files of a
// folder, a preview of a file fitted into a box, and whether a file can be
// read at all.

#include <QImage>
#include <QSize>

#include <string>
#include <vector>

namespace zt::app {

// The picture files of the folder (the extensions the readers take, and
// ".mask"), full paths sorted by name ignoring case; empty when the folder
// is missing.
std::vector<std::string> PictureFilesIn(const std::string& folder);
// The file's picture fitted into the box; a null image when it cannot be
// read.
QImage LoadPicturePreview(const std::string& file, QSize box);
// Whether the readers decode the file.
bool PictureReadable(const std::string& file);

}  // namespace zt::app
