#pragma once
// The back and forward history of the folders the photo browser visited,
// oldest first, for the run only.

#include <string>
#include <vector>

namespace zt::app {

class TNavigationHistory {
 public:
  // Drops every entry after the current one and appends Folder as the
  // current entry, unless it equals the last entry (letter case ignored).
  void add(const std::string& Folder);
  // Steps back or forward; the folder to open, empty when there is none.
  std::string back();
  std::string next();
  bool canGoBack() const { return NavigationIndex > 0; }
  bool canGoNext() const { return NavigationIndex < int(NavigationList.size()) - 1; }

  // -1 when empty.
  int NavigationIndex = -1;
  std::vector<std::string> NavigationList;
};

}  // namespace zt::app
