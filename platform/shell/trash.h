#pragma once
// Moving files and folders to the desktop's trash (the freedesktop.org trash
// rules), never deleting them.
//
// A path on the filesystem of the user's data folder goes to the home trash,
// $XDG_DATA_HOME/Trash; a path on another filesystem goes to that mount's
// ".Trash/<uid>" when the mount has a ".Trash" folder that is sticky and not
// a link, else to its ".Trash-<uid>" (made when missing). The item is renamed
// into the trash's "files" folder under a name free in both "files" and
// "info" ("photo.jpg", then "photo.2.jpg", "photo.3.jpg" ...); its
// "info/<name>.trashinfo" records the original path (percent-encoded) and
// the deletion date, written before the move and taken back when the move
// fails. Nothing is ever copied: a trash that cannot take the item by a
// rename refuses it, and the item stays where it was.
//
//   platform::Status status = platform::moveToTrash("/home/me/Photos/a.jpg");
//   if (!status.ok()) tell(status.message);

#include <string>

#include "platform/shell/status.h"

namespace zt::platform {

struct TrashPlace {
  std::string files;  // the trash's "files" folder
  std::string info;   // its "info" folder
};

// Moves path (a file, a folder with its contents, or a link) to the trash of
// its filesystem. Failures: FileNotFound, or Failed with the reason.
Status moveToTrash(const std::string& path);

// The trash that takes path, made when missing; Failed when none can.
Status trashFor(const std::string& path, TrashPlace& place);

// The deletion date as a trash info file writes it, from seconds since the
// epoch, in local time: "2026-12-17T08:37:30".
std::string trashDate(long long secondsSinceEpoch);
// The path as a trash info file writes it: bytes other than unreserved ones
// and "/" become %XX.
std::string trashPathText(const std::string& path);

}  // namespace zt::platform
