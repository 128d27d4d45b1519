#pragma once
// Path and folder helpers of the 2D library. Paths may come in the stored form
// with "\" separators; the helpers that touch the file system convert them.
// A leading drive part "X:" of a stored path is never created as a folder;
// ":" elsewhere is an ordinary character of a name.

#include <string>
#include <string_view>

namespace zt {

// The folder part of the path, without a leading drive ("X:" and the separator
// after it) and without the separator before the file name, in the "\" form;
// empty when the path has no separator.
std::string ExtractFolderNoDrive(std::string_view path);

// The part after the last "/" or "\", without its extension (the text from
// its last "." on); a name without a dot is kept whole.
std::string ExtractFileNameNoExt(std::string_view path);

// Every "/" becomes "\".
std::string SlashesToBackslashes(std::string_view path);

// SlashesToBackslashes, then a final "\" unless there is one (an empty path
// stays empty).
std::string NormalizeFolderPath(std::string_view path);

// Creates the file empty: false when an entry of that name exists already
// (it is left alone); when the first attempt fails because a folder is
// missing, creates the missing folders and tries again. True when the file was
// created.
bool CreateEmptyFile(std::string_view path);

// Creates every missing level of the folder path: false when the folder exists
// already or the path is empty, and at the first level that cannot be made.
bool CreateFolderPath(std::string_view path);

// Deletes the contents of a folder, sub-folders included, and with
// `deleteRoot` the folder itself. Symbolic links are never followed: a link is
// removed as an entry of its own, and a path that is itself a link is not a
// folder. With `clearAttributes` every entry is made writable first (a
// sub-folder also readable and searchable, so its contents can go). With
// `stopOnFailure` the first failure ends the work. Entries are handled in
// name order. True when the path is not an existing folder, or when every
// entry (and the root, when asked) was deleted.
bool DeleteFolderTree(std::string_view path, bool clearAttributes, bool stopOnFailure, bool deleteRoot);

}  // namespace zt
