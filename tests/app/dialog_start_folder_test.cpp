// Where a file dialog opens: the caller's folder, then where files of the
// same kind were last taken from, then the user's own folder for the kind,
// then home; folders that are gone are passed over.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/main/dialog_start_folder.h"

namespace zt::app {
namespace {

TEST(DialogStartFolder, TakesTheFirstFolderThatExistsInItsOrder) {
  const std::set<std::string> existing = {"/home/anna", "/home/anna/Изображения", "/media/card/DCIM",
                                          "/home/anna/Проекты"};
  const auto isFolder = [&](const std::string& folder) { return existing.count(folder) > 0; };
  const struct {
    const char* requested;
    DialogFolders folders;
    const char* start;
  } cases[] = {
      // The first photo dialog: the pictures folder, never the folder the
      // program was started from.
      {"", {"", "/home/anna/Изображения", "/home/anna"}, "/home/anna/Изображения"},
      // Then where the user last took photos from.
      {"", {"/media/card/DCIM", "/home/anna/Изображения", "/home/anna"}, "/media/card/DCIM"},
      // The caller's folder (the saved project's) comes first.
      {"/home/anna/Проекты", {"/media/card/DCIM", "/home/anna/Изображения", "/home/anna"}, "/home/anna/Проекты"},
      // A card taken out, a pictures folder that was never made: home.
      {"", {"/media/other", "/home/anna/Pictures", "/home/anna"}, "/home/anna"},
      {"/gone", {"", "", "/home/anna"}, "/home/anna"},
      // No user folder for the kind.
      {"", {"", "", "/home/anna"}, "/home/anna"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DialogStartFolder(c.requested, c.folders, isFolder), c.start)
        << c.requested << " | " << c.folders.last << " | " << c.folders.userFolder;
  }
}

}  // namespace
}  // namespace zt::app
