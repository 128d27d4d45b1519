/*
 * Keeps one list of visited folders and an index into it, which add moves to the end and back and
 * next shift by one.
 */
#include "app/browser/core/navigation_history.h"

#include "foundation/case_fold.h"

namespace zt::app {

void TNavigationHistory::add(const std::string& Folder) {
  if (NavigationIndex + 1 < int(NavigationList.size()))
    NavigationList.erase(NavigationList.begin() + (NavigationIndex + 1), NavigationList.end());
  // The cut above leaves the current folder last, so reopening it adds nothing but still drops the
  // forward entries.
  if (!NavigationList.empty() && SameTextIgnoringCase(NavigationList.back(), Folder)) return;
  NavigationList.push_back(Folder);
  NavigationIndex = int(NavigationList.size()) - 1;
}

std::string TNavigationHistory::back() {
  if (!canGoBack()) return {};
  return NavigationList[--NavigationIndex];
}

std::string TNavigationHistory::next() {
  if (!canGoNext()) return {};
  return NavigationList[++NavigationIndex];
}

}  // namespace zt::app
