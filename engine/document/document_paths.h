#pragma once
// File paths inside stored documents. Documents are written on several
// systems, so a stored path may use "\" or "/" and may name a folder that no
// longer exists; the readers look for the file in the program folder, in the
// document's folder and there by its bare name. Slide templates pack their
// paths so that a template folder is self-contained: files of the program
// folder become a tail from the program folder's separator on
// ("\Textures\wood.jpg"), every other file a number in the template's file list plus its
// extension ("0.jpg"), which the template writer copies into its folder.

#include <string>
#include <string_view>
#include <vector>

namespace zt::engine {

// Where a document's relative paths are looked up.
struct TDocumentContext {
  std::string Folder;            // the document's folder, with its final separator
  bool UsePlaceholder = false;   // the placeholder photo becomes the "double-click" picture
};

// The photo a template may hold in place of a user's picture, and the picture
// shown for it when the template is used.
inline constexpr std::string_view kPlaceholderPhotoName = "gray_image_lumaret_pro.jpg";
inline constexpr std::string_view kPlaceholderReplacement = "\\Resources\\DoubleClick.jpg";

// Whether a picture's path (either separator, any letter case) is the
// program folder's replacement picture, which a photo of a template shows
// until the user puts a picture of their own there.
bool IsPlaceholderReplacement(std::string_view Path);

// A template's media files in their numbering order, each as the full path it
// had when the template was written (letter case kept).
using TTemplateFileList = std::vector<std::string>;

// Whether a regular file exists at the stored path (either separator).
bool StoredFileExists(std::string_view StoredPath);

// The file name without its folder; either separator ends the folder.
std::string StoredFileName(std::string_view StoredPath);
// The extension with its dot, as in the path ("" when the name has none).
std::string StoredFileExt(std::string_view StoredPath);

// The path a reader opens for a stored path: unchanged when empty, a
// description ("*..."), or an existing file; else the program folder + the
// path, then the context's folder + the path, then the folder + the bare file
// name, whichever exists first (with native separators); else unchanged.
// With UsePlaceholder a found placeholder photo becomes the program folder's
// replacement picture.
std::string ResolveDocumentPath(const std::string& Path, const TDocumentContext& Context);
// The same without the placeholder rule, for music tracks.
std::string ResolveTrackPath(const std::string& Path, const std::string& Folder);

// The stored form of a path in a template. For a text that names no existing
// file and for descriptions: the path unchanged. A file of the program
// folder (its lower-case path begins with the lower-case program folder and
// its separator): the tail from that separator on with "\" separators. Any
// other file: with a list, its number in FileList (appended when the exact
// path is not there yet) followed by its extension; without one (a
// project, which keeps its files where they are), the path unchanged.
std::string PackTemplateFilePath(const std::string& Path, TTemplateFileList* FileList);

// The stored form of a path in a project: the program folder's own files
// (transition masks, textures, collection music) as the tail the templates
// use, so that a moved or reinstalled program folder still finds them; any
// other path unchanged.
std::string PackProgramFolderPath(const std::string& Path);

}  // namespace zt::engine
