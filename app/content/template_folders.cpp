/*
 * Works out where collages and slide templates lie, decides which folder a template may be saved
 * to, and examines or tidies a template's folder. The folder functions return paths with a final
 * slash, and an empty string means refusal, so callers must test for it before building on the
 * result. TemplateSaveFolder joins the name check with the containment check. File system queries
 * mostly use error codes, so an unreadable path counts as a refusal or a no.
 */
#include "app/content/template_folders.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

#include "app/content/item_names.h"
#include "engine/document/document_paths.h"
#include "foundation/path_forms.h"
#include "foundation/project_file.h"
#include "foundation/xml_dialect.h"

namespace zt::app {

std::string CollageGroupFolder(int Group) {
  static const char* const groups[kCollageGroupCount] = {"001. General", "002. Cover",  "003. Actions",
                                                         "004. Lists",   "005. Photos", "006. Contacts"};
  // The range test comes before the table is indexed; group 2 gives "Templates/Collages/003.
  // Actions/".
  return Group >= 0 && Group < kCollageGroupCount ? std::string(kCollagesFolder) + groups[Group] + "/" : std::string();
}

std::string SlideTemplateFolder(int Category) {
  switch (Category) {
    case 0: return std::string(kSlidesFolder) + "Static/";
    case 1: return std::string(kSlidesFolder) + "Animation/";
    // Category 2 is the parent of the other two folders, not a sibling.
    case 2: return kSlidesFolder;
    default: return {};
  }
}

namespace {

// The resolved path without a final separator; empty when it cannot be
// resolved.
std::string resolved(const std::string& path) {
  std::error_code error;
  // weakly_canonical follows links in the part of the path that exists and only normalises the
  // rest, so a folder not yet created can be checked as well.
  std::string out = std::filesystem::weakly_canonical(toNativePath(path), error).lexically_normal().string();
  if (error) return {};
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

}  // namespace

bool IsStrictlyInside(const std::string& Folder, const std::string& Root) {
  const std::string folder = resolved(Folder);
  const std::string root = resolved(Root);
  if (folder.empty() || root.empty()) return false;
  // The added slash makes the match end at a whole folder name: root "/d/Templates" does not
  // accept "/d/Templates2/a". The root "/" already ends in one.
  const std::string prefix = root == "/" ? root : root + "/";
  // The root itself is shorter than the prefix, so the size test turns it away.
  return folder.size() > prefix.size() && folder.compare(0, prefix.size(), prefix) == 0;
}

bool IsPlainTemplateName(const std::string& Name) { return CheckItemName(Name) == ItemNameProblem::None; }

std::string TemplateSaveFolder(const std::string& DataFolder, const std::string& Name) {
  namespace fs = std::filesystem;
  if (Name.empty() || DataFolder.empty()) return {};
  const std::string data = withFinalSlash(toNativePath(DataFolder));
  const std::string file = toNativePath(Name);
  std::error_code error;
  // A Name that is an existing file is settled in this branch, accepted or refused, and never
  // falls through to be read as a typed name.
  if (fs::is_regular_file(file, error)) {
    // Only a template document, written again where it is.
    if (fs::path(file).filename() != kTemplateDocument) return {};
    const std::string folder = fs::path(file).parent_path().string() + "/";
    return IsStrictlyInside(folder, data + "Templates") ? folder : std::string();
  }
  if (!IsPlainTemplateName(Name)) return {};
  const std::string folder = data + kSlidesFolder + Name + "/";
  // A plain name is not enough: an existing folder of that name may be a link leading elsewhere,
  // which shows only once it is resolved.
  return IsStrictlyInside(folder, data + kSlidesFolder) ? folder : std::string();
}

void TidyTemplateMedia(const std::string& Folder, const std::vector<std::string>& Files) {
  namespace fs = std::filesystem;
  std::error_code error;
  // Collected first and removed after the walk, so the folder does not change under the iterator.
  std::vector<fs::path> surplus;
  for (fs::directory_iterator it(Folder, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    const std::string stem = it->path().stem().string();
    // Only all-digit names are candidates, so "Preview.jpg" stays. With three Files, "3.png" is
    // surplus, and so is "1.png" when item 1 is stored as ".jpg". The digit test also keeps
    // std::stoul below from throwing.
    if (stem.empty() || !std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    // A number too long for the list is past its end.
    const std::size_t n = stem.size() > 9 ? Files.size() : std::size_t(std::stoul(stem));
    // On this system letter case tells names apart: "0.JPG" is not the
    // "0.jpg" the document names.
    if (n >= Files.size() || it->path().extension().string() != engine::StoredFileExt(Files[n])) {
      surplus.push_back(it->path());
    }
  }
  for (const fs::path& file : surplus) fs::remove(file, error);
}

bool IsAnimationTemplateFile(const std::string& FileName) {
  std::error_code error;
  if (FileName.empty() || !std::filesystem::is_regular_file(FileName, error)) return false;
  try {
    TProjectFile f;
    f.SetFileName(FileName);
    f.OpenFile(true);
    const TElementDocXML* root = f.GetRoot();
    if (root == nullptr) return false;
    // Walked without recursion: a document's depth is the file's to choose.
    std::vector<const TElementDocXML*> open{root};
    // The order of the visit does not matter, since one match anywhere decides. The stack holds
    // bare pointers into the document, so f has to outlive the loop.
    while (!open.empty()) {
      const TElementDocXML* element = open.back();
      open.pop_back();
      if (element->Name() == "KeyFrame1") return true;
      for (const auto& child : element->Elements()) open.push_back(child.get());
    }
  } catch (const std::exception&) {
    // A document that cannot be parsed counts as not animated, so ShowTemplatePreview can still
    // show its picture as a still.
    return false;
  }
  return false;
}

}  // namespace zt::app
