#include "app/content/template_folders.h"

#include <filesystem>
#include <system_error>

namespace zt::app {

std::string CollageGroupFolder(int Group) {
  static const char* const groups[kCollageGroupCount] = {"001. General", "002. Cover",  "003. Actions",
                                                         "004. Lists",   "005. Photos", "006. Contacts"};
  return Group >= 0 && Group < kCollageGroupCount ? std::string(kCollagesFolder) + groups[Group] + "/" : std::string();
}

std::string SlideTemplateFolder(int Category) {
  switch (Category) {
    case 0: return std::string(kSlidesFolder) + "Static/";
    case 1: return std::string(kSlidesFolder) + "Animation/";
    case 2: return kSlidesFolder;
    default: return {};
  }
}

namespace {

// The resolved path without a final separator; empty when it cannot be
// resolved.
std::string resolved(const std::string& path) {
  std::error_code error;
  std::string out = std::filesystem::weakly_canonical(path, error).lexically_normal().string();
  if (error) return {};
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

}  // namespace

bool IsStrictlyInside(const std::string& Folder, const std::string& Root) {
  const std::string folder = resolved(Folder);
  const std::string root = resolved(Root);
  if (folder.empty() || root.empty()) return false;
  const std::string prefix = root == "/" ? root : root + "/";
  return folder.size() > prefix.size() && folder.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace zt::app
