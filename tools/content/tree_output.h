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
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/raster/bitmap32.h"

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

// The start every generator makes: with at least `least` arguments (the
// program folder first) the size limit's signal is made an error, the
// interruptions are caught and the program folder is answered; with fewer,
// the usage is told and nothing is answered.
std::optional<std::filesystem::path> startGenerator(int argc, char** argv, int least, const char* usage);

// Runs a generator's work: its exit status; 1 when a description's fault
// stopped it (told on standard error with its file and line), 130 when it
// was interrupted.
int runDescribedWork(const char* program, const std::function<int()>& work);

// A picture to draw and the file it goes to (JPEG at `quality` where the
// name says JPEG).
struct PictureJob {
  std::function<raster::Bitmap32()> draw;  // may throw a DescriptionError
  std::filesystem::path target;
  int quality = 90;
};

// Draws and writes the pictures on the usable processors, each file
// replaced whole. The generator's exit status: 0; 1 when a picture failed
// (a description's fault or a file that could not be written, told on
// standard error); 130 when interrupted (the pictures begun are finished).
int writePictures(const std::vector<PictureJob>& jobs, const char* program);

}  // namespace zt::tools
