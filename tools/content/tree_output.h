#pragma once
// What the content generators share when they write into the program tree:
// the run's interruption (SIGINT, SIGTERM and SIGHUP let the file being
// written finish, then the generator stops without leaving a half-written
// file), the tidying of a folder a generator owns (files of earlier
// descriptions and the temporary files of an interrupted run), a folder
// written whole (made beside its place under a temporary name, then renamed
// over it), and the reporting of a failed run.

#include <filesystem>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace zt::tools {

// Turns the interrupting signals into a flag; called once at the start.
void catchInterruptions();
// Whether an interrupting signal came.
bool interrupted();

// Removes what an interrupted run of a writer may have left in the folder:
// the temporary files of replaced files (".zt" and six letters) and the
// temporary folders of folders written whole (".<name>.part").
void removeLeftovers(const std::filesystem::path& folder);

// Removes the regular files of the folder whose names end in one of the
// extensions and are not kept.
void removeStaleFiles(const std::filesystem::path& folder, const std::set<std::string>& kept,
                      std::span<const std::string_view> extensions);
// Removes the sub-folders that hold a file of that name and are not kept.
void removeStaleFolders(const std::filesystem::path& folder, const std::set<std::string>& kept,
                        std::string_view marker);

// Writes a folder whole: `write` fills a new temporary folder beside
// `target`; when it answers true the temporary folder replaces the target,
// else (and when anything throws) it is removed and the target stays as it
// was. An error text, empty on success.
std::string writeFolderWhole(const std::filesystem::path& target,
                             const std::function<bool(const std::filesystem::path& folder, std::string& error)>& write);

// The program folder given on a generator's command line: absolute, without
// "." or ".." parts and without a final separator.
std::filesystem::path programFolderArgument(const char* argument);

}  // namespace zt::tools
