/*
 * Gives tests a live view of the controls a running program shows, and drives a file dialog with
 * it. Nothing is cached: each look opens and parses the file anew, and the waits repeat such looks
 * through eventually() until a name is listed or gone. The dialog's answer joins those waits to
 * the X driver's input, and takes the field's leaving the list as proof that the path was
 * accepted.
 */
#include "support/control_map_file.h"

#include <fstream>
#include <sstream>

#include "support/eventually.h"

namespace zt::testing {

namespace {

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

// Works from the right end, so "Save As 10 20 300 40" yields 40, 300, 20, 10 and leaves "Save As"
// as the name. The control is written only once all four numbers have parsed.
bool parseControl(const std::string& line, ProgramControl& control) {
  // The name may hold blanks: the last four fields are the numbers.
  std::size_t end = line.size();
  int values[4] = {};
  for (int i = 3; i >= 0; --i) {
    // Stops an empty line before end - 1 wraps around.
    if (end == 0) return false;
    const std::size_t blank = line.rfind(' ', end - 1);
    // A blank at position 0 would leave no characters for the name.
    if (blank == std::string::npos || blank == 0) return false;
    const std::string field = line.substr(blank + 1, end - blank - 1);
    std::size_t used = 0;
    try {
      values[i] = std::stoi(field, &used);
    } catch (...) {
      // stoi throws on an empty field, as two blanks in a row give, and on a number beyond int.
      return false;
    }
    // stoi stops at the first character it can't use: "12px" gives 12 with 2 of 4 characters used,
    // and is refused here.
    if (used != field.size()) return false;
    end = blank;
  }
  control.name = line.substr(0, end);
  control.rect = {values[0], values[1], values[2], values[3]};
  return true;
}

}  // namespace

std::string ControlMapFile::text() const {
  std::ifstream in(path_, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<ProgramControl> ControlMapFile::controls() const {
  std::vector<ProgramControl> result;
  std::istringstream in(text());
  for (std::string line; std::getline(in, line);) {
    ProgramControl control;
    // A line that does not parse is dropped silently, so to the waits its control is not listed.
    if (parseControl(line, control)) result.push_back(control);
  }
  return result;
}

AssertionResult ControlMapFile::waitForControl(const std::string& name, ScreenRect& rect) const {
  const bool shown = eventually(
      [&] {
        for (const ProgramControl& control : controls()) {
          if (control.name == name) {
            // Written only on a match; after a timeout the caller's rect is unchanged.
            rect = control.rect;
            return true;
          }
        }
        return false;
      },
      limit_);
  if (!shown) return AssertionFailure() << "no control \"" << name << "\" came on the screen:\n" << text();
  return AssertionSuccess();
}

AssertionResult ControlMapFile::waitForNoControl(const std::string& name) const {
  return waitForNoControl(name, limit_);
}

AssertionResult ControlMapFile::waitForNoControl(const std::string& name, std::chrono::milliseconds within) const {
  // A missing or empty file lists no controls, so this wait then succeeds at once.
  const bool gone = eventually(
      [&] {
        for (const ProgramControl& control : controls()) {
          if (control.name == name) return false;
        }
        return true;
      },
      within);
  if (!gone) return AssertionFailure() << "the control \"" << name << "\" stayed on the screen:\n" << text();
  return AssertionSuccess();
}

AssertionResult answerFileDialog(const X11Driver& display, const ControlMapFile& map, pid_t pid,
                                 const std::string& caption, const std::string& path) {
  WindowId dialog = 0;
  if (AssertionResult shown = display.waitForWindow(caption, dialog, pid); !shown) return shown;
  // The name typed and entered; a person whose Return the dialog did not
  // take (the name field's completion list can take it) types it again.
  const auto answer = [&]() -> AssertionResult {
    if (AssertionResult focused = display.focus(dialog); !focused) return focused;
    ScreenRect field;
    if (AssertionResult listed = map.waitForControl("fileNameEdit", field); !listed) return listed;
    if (AssertionResult clicked = display.click(field.centre()); !clicked) return clicked;
    // Selects what the field already holds, so that the typed path replaces it, also on the second
    // try.
    if (AssertionResult selected = display.key("ctrl+a"); !selected) return selected;
    if (AssertionResult typed = display.type(path); !typed) return typed;
    return display.key("Return");
  };
  if (AssertionResult answered = answer(); !answered) return answered;
  // Only a third of the limit, so a lost Return is noticed early: with 30 s, after 10 s.
  if (map.waitForNoControl("fileNameEdit", display.limit() / 3)) return AssertionSuccess();
  raster::Bitmap32 screen;
  if (display.grab(screen)) (void)X11Driver::keepForAPerson(screen);
  if (AssertionResult windowUp = display.waitForWindow(caption, dialog, pid); !windowUp) {
    // It closed just now.
    if (map.waitForNoControl("fileNameEdit")) return AssertionSuccess();
  } else if (AssertionResult again = answer(); !again) {
    return again;
  }
  // Reached after the second answer, or when the window was not found but the field stayed listed.
  if (AssertionResult gone = map.waitForNoControl("fileNameEdit"); !gone)
    return AssertionFailure() << "the dialog \"" << caption << "\" did not take " << path << ", typed twice: "
                              << gone.message();
  return AssertionSuccess();
}

std::string quotedFileList(const std::vector<std::string>& paths) {
  std::string text;
  // Two paths a and b become "a" "b"; an empty list gives an empty text.
  for (const std::string& path : paths) text += (text.empty() ? "\"" : " \"") + path + "\"";
  return text;
}

}  // namespace zt::testing
