#pragma once
// A person's steps in the project settings over the real program: Ctrl+P,
// the slide length typed in, "Сохранить", and the dialog gone.

#include <gtest/gtest.h>

#include <string>

#include "support/x11_program.h"

namespace zt::testing {

inline ::testing::AssertionResult setSlideLengthInTheSettings(X11Program& program, const std::string& seconds) {
  if (auto r = program.display().key("ctrl+p"); !r) return r;
  if (auto r = program.focusWindow("Настройки проекта"); !r) return r;
  ScreenRect edit, save;
  if (auto r = program.waitForControl("EditTimeLength", edit); !r) return r << program.controlMap().text();
  if (auto r = program.display().click(edit.centre()); !r) return r;
  if (auto r = program.display().key("ctrl+a"); !r) return r;
  if (auto r = program.display().type(seconds); !r) return r;
  if (auto r = program.waitForControl("ButtonSave", save); !r) return r;
  if (auto r = program.display().click(save.centre()); !r) return r;
  if (auto r = program.waitForNoControl("EditTimeLength"); !r) return r << program.controlMap().text();
  return ::testing::AssertionSuccess();
}

}  // namespace zt::testing
