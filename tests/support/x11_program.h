#pragma once
// The real program (zentavo, beside the test programs), or a test program
// that shows one of its windows, run by an x11 test as a user runs it: with
// folders of its own for settings, data and runtime files (XDG_CONFIG_HOME,
// XDG_DATA_HOME and XDG_RUNTIME_DIR in a temporary folder, kept over
// restarts), settings written before it starts, its log
// (Log.txt in its data folder) read line by line, and the list of its named
// controls on the screen that it writes when ZENTAVO_CONTROL_MAP names a
// file (app/main/control_map.h), which the driver sets. Waits are for
// conditions and fail when the driver's time limit runs out; a program
// still running when this object goes is killed.
//
//   X11Program program;
//   ASSERT_TRUE(program.start({project}));
//   ASSERT_TRUE(program.focusWindow("Zentavo"));
//   ScreenRect panel;
//   ASSERT_TRUE(program.waitForControl("PanelPlayer", panel));
//   ASSERT_TRUE(program.display().click(panel.centre()));
//   ASSERT_TRUE(program.terminate());
//   int status = -1;
//   ASSERT_TRUE(program.waitForExit(status));

#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "support/control_map_file.h"
#include "support/x11_driver.h"

namespace zt::testing {

class X11Program {
 public:
  // `program` names the executable beside the test programs: the real
  // program, or a test program that shows one of its windows.
  explicit X11Program(std::chrono::milliseconds limit = X11Driver::kDefaultLimit, std::string program = "zentavo");
  ~X11Program();
  X11Program(const X11Program&) = delete;
  X11Program& operator=(const X11Program&) = delete;

  // A built program in the test program's own folder ("zentavo").
  static std::string programPath(const std::string& name = "zentavo");

  // ---- before a start
  // The program's settings file (platform/settings), in its own folders.
  std::string settingsFile() const;
  // A value under the program's key, as the program reads it.
  ::testing::AssertionResult writeSetting(const std::string& name, int value) const;
  ::testing::AssertionResult writeSetting(const std::string& name, const std::string& value) const;
  ::testing::AssertionResult writeSetting(const std::string& name, double value) const;
  // Variables added to the program's environment (the test's own, without
  // Qt's and the program's variables and the XDG folders).
  std::vector<std::pair<std::string, std::string>> environment;

  // ---- running
  ::testing::AssertionResult start(const std::vector<std::string>& arguments = {});
  bool running();
  pid_t pid() const { return pid_; }
  // Sends the termination signal, as the session does at logout.
  ::testing::AssertionResult terminate() const;
  // Waits until the program ends; its exit status. Fails when it did not
  // end in time or was ended by a signal.
  ::testing::AssertionResult waitForExit(int& exitStatus);
  // What the program printed (standard output and error).
  std::string printed() const;

  // ---- its folders and log
  const std::string& configHome() const { return configHome_; }
  const std::string& dataHome() const { return dataHome_; }
  const std::string& runtimeDir() const { return runtimeDir_; }
  // $XDG_DATA_HOME/Orvane Software/Zentavo/ (with the final "/").
  std::string programDataFolder() const;
  // The lines the program logged since its last start.
  std::vector<std::string> logLines() const;
  // Waits until the log holds the line exactly ("I: MainForm.FormCreate.End").
  ::testing::AssertionResult waitForLogLine(const std::string& line) const;

  // ---- its windows and controls
  X11Driver& display() { return driver_; }
  // Waits for the program's window with the caption and gives it the focus.
  ::testing::AssertionResult focusWindow(const std::string& caption, WindowId* window = nullptr) const;
  // The control map as the program last wrote it.
  const ControlMapFile& controlMap() const { return map_; }
  // Waits until a control of that name is on the screen; the first listed
  // (the active window's come first).
  ::testing::AssertionResult waitForControl(const std::string& name, ScreenRect& rect) const;
  ::testing::AssertionResult waitForNoControl(const std::string& name) const;
  // Waits until the map lists the control `name` (a top-level window's
  // own name) at the size the X server gives `window`. A window the window
  // manager has just maximized is listed at its new size only once the
  // program has laid it out again: the controls listed before that lie
  // elsewhere on the screen.
  ::testing::AssertionResult waitForWindowControl(WindowId window, const std::string& name, ScreenRect& rect) const;

  // Answers the program's file dialog with this caption as a user does:
  // the path typed into its file-name field ("fileNameEdit"), then Enter;
  // done when the dialog has gone. Several files for an open dialog go as
  // quotedFileList(paths).
  ::testing::AssertionResult answerFileDialog(const std::string& caption, const std::string& path) const;

 private:
  std::string logPath() const;
  std::string outputPath() const { return root_ + "/printed.txt"; }

  std::string program_;
  X11Driver driver_;
  ControlMapFile map_;
  std::string root_, configHome_, dataHome_, runtimeDir_;
  pid_t pid_ = 0;
  bool reaped_ = true;
  int lastStatus_ = 0;
  std::size_t logStart_ = 0;
};

}  // namespace zt::testing
