#pragma once
// Reading the list of named controls a program writes for its tests
// (app/main/control_map.h: lines "<name> <x> <y> <width> <height>" in the
// screen's device pixels), and waiting for a control to come or go. Waits
// are for conditions and fail when the limit runs out.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/x11_driver.h"

namespace zt::testing {

struct ProgramControl {
  std::string name;
  ScreenRect rect;
};

class ControlMapFile {
 public:
  ControlMapFile(std::string path, std::chrono::milliseconds limit) : path_(std::move(path)), limit_(limit) {}

  const std::string& path() const { return path_; }
  // The file as the program last wrote it (empty before the first).
  std::string text() const;
  std::vector<ProgramControl> controls() const;
  // Waits until a control of that name is listed; the first one listed (the
  // active window's come first).
  ::testing::AssertionResult waitForControl(const std::string& name, ScreenRect& rect) const;
  ::testing::AssertionResult waitForNoControl(const std::string& name) const;
  // The same, waiting at most `within`.
  ::testing::AssertionResult waitForNoControl(const std::string& name, std::chrono::milliseconds within) const;

 private:
  std::string path_;
  std::chrono::milliseconds limit_;
};

// Answers the file dialog with this caption (of process `pid`, 0: any) as a
// user does: focuses it, types the path into its file-name field
// ("fileNameEdit") and presses Enter, and once more when the dialog stays
// up (its completion list can take the first Enter); done when the field
// has gone.
::testing::AssertionResult answerFileDialog(const X11Driver& display, const ControlMapFile& map, pid_t pid,
                                            const std::string& caption, const std::string& path);

// Files for an open dialog that takes several: each in quotes.
std::string quotedFileList(const std::vector<std::string>& paths);

}  // namespace zt::testing
