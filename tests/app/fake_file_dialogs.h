#pragma once
// File dialogs answered from a script: each call takes the next answer of
// its kind (nothing left: cancelled) and records what it was asked.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/main/file_dialogs.h"

namespace zt::app::testing {

class ScriptedFileDialogs final : public FileDialogs {
 public:
  std::optional<std::string> openFile(const FileDialogRequest& request) override {
    asked.push_back({"open", request.caption, request.filter, {}, {}, request.files});
    if (openAnswers.empty()) return std::nullopt;
    auto answer = openAnswers.front();
    openAnswers.pop_front();
    return answer;
  }
  std::vector<std::string> openFiles(const FileDialogRequest& request) override {
    asked.push_back({"openMany", request.caption, request.filter, {}, {}, request.files});
    if (openManyAnswers.empty()) return {};
    auto answer = openManyAnswers.front();
    openManyAnswers.pop_front();
    return answer;
  }
  std::optional<std::string> saveFile(const SaveDialogRequest& request) override {
    asked.push_back({"save", request.caption, request.filter, request.proposedName, request.defaultSuffix, request.files});
    if (saveAnswers.empty()) return std::nullopt;
    auto answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
  }

  struct Asked {
    std::string kind;
    std::string caption;
    std::string filter;
    std::string proposedName;
    std::string defaultSuffix;
    DialogFiles files = DialogFiles::Any;
  };
  // nullopt in a queue answers that call with a cancel.
  std::deque<std::optional<std::string>> openAnswers;
  std::deque<std::vector<std::string>> openManyAnswers;
  std::deque<std::optional<std::string>> saveAnswers;
  std::vector<Asked> asked;
};

}  // namespace zt::app::testing
