#pragma once
// The one-line input the statistics page asks for a link with: a caption,
// a title above the edit, the OK button's caption and the edit's first
// text. The answer is the edited text, or nothing when the user cancelled.
// The page holds it as a replaceable function (tests script it); the
// program's own is a small modal window, "FormInput", whose OK button is
// disabled while the edit is empty.

#include <QString>

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace zt::app {

struct InputRequest {
  std::string caption;
  std::string title;
  std::string okCaption;
  std::string text;
};

using InputAsker = std::function<std::optional<std::string>(QWidget* owner, const InputRequest& request)>;

std::optional<std::string> AskOneLine(QWidget* owner, const InputRequest& request);

}  // namespace zt::app
