/*
 * Maps between full paths and names relative to three ordered groups of root folders, and
 * searches, copies and clears files under those roots. Names are first checked as text by
 * vrxIsSafeStoredName; where the disk is searched or written, insideFolder then checks the
 * resolved path, since a symbolic link can lead out of a root even when the text looks harmless.
 * EnumPath lists the folders a relative name may lie in, PathCollapse picks the first fitting one,
 * and Synchronization builds on PathCollapse. TVrxFindFile does the directory walking for EnumPath
 * and FindFile.
 */
#include "vrx/folder_manager.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/case_fold.h"
#include "foundation/path_forms.h"
#include "foundation/path_helpers.h"
#include "platform/shell/places.h"

namespace zt::vrx {

namespace fs = std::filesystem;

namespace {

// Deeper trees are not searched further (a guard against folder loops made
// with bind mounts and against runaway recursion).
constexpr int kMaxSearchDepth = 128;

// An empty folder stays empty, which folders() uses to drop unnamed roots and EnumPath to address
// the root itself.
std::string nativeFolder(std::string_view folder) {
  if (folder.empty()) return {};
  return withFinalSlash(toNativePath(folder));
}

std::string_view lastPart(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The path without a separator at its end.
fs::path withoutFinalSeparator(fs::path p) {
  p = p.lexically_normal();
  // A path such as /a/b/ has an empty last part, which would spoil the comparison by parts in
  // insideFolder; it becomes /a/b, while the root / stays.
  if (!p.empty() && p.filename().empty() && p != p.root_path()) p = p.parent_path();
  return p;
}

// Path, with every symbolic link of it followed, lies in folder (or is it).
bool insideFolder(const std::string& folder, const std::string& path) {
  // weakly_canonical also accepts a path whose end does not exist yet, so a copy target can be
  // checked before it is made. Comparing whole parts keeps /data/ab out of /data/a, which a text
  // prefix would let in. An error counts as outside.
  std::error_code ec;
  const fs::path root = withoutFinalSeparator(fs::weakly_canonical(fs::path(folder), ec));
  if (ec) return false;
  const fs::path target = withoutFinalSeparator(fs::weakly_canonical(fs::path(path), ec));
  if (ec) return false;
  auto t = target.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++t) {
    if (t == target.end() || *t != *r) return false;
  }
  return true;
}

bool isFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool isFile(const std::string& path) {
  std::error_code ec;
  // Links are followed, so a dangling one is no file; whatever exists and is not a folder counts.
  const fs::file_status status = fs::status(path, ec);
  return !ec && fs::exists(status) && !fs::is_directory(status);
}

// A shell pattern that matches exactly this text.
std::string escapePattern(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

// Accepts only names that stay relative: no NUL, leading separator, drive letter or part that is
// exactly "..". So "a/../b" is refused, while "a..b" and the empty name pass. Both separators
// count, whatever the platform.
bool vrxIsSafeStoredName(std::string_view Name) {
  if (Name.find('\0') != std::string_view::npos) return false;
  if (!Name.empty() && (Name.front() == '/' || Name.front() == '\\')) return false;
  if (Name.size() >= 2 && Name[1] == ':') return false;
  std::size_t start = 0;
  while (start <= Name.size()) {
    const std::size_t end = std::min(Name.find_first_of("/\\", start), Name.size());
    if (Name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

// TVrxFindFile

TVrxFindFile::TVrxFindFile() {
  std::error_code ec;
  const fs::path current = fs::current_path(ec);
  SetPath(ec ? std::string("./") : current.string());
}

void TVrxFindFile::SetPath(std::string_view Value) {
  std::string path = toNativePath(Value);
  // The final slash is an invariant: searchFolder appends entry names to the folder without adding
  // one.
  if (path.empty() || path.back() != '/') path += '/';
  if (path != fPath) fPath = std::move(path);
}

const std::vector<std::string>& TVrxFindFile::SearchForFiles() {
  // The returned reference is to this list, so the next search on the same object replaces the
  // results.
  s.clear();
  searchFolder(fPath, 0);
  return s;
}

void TVrxFindFile::searchFolder(const std::string& folder, int depth) {
  if (depth > kMaxSearchDepth) return;
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that cannot be read yields the names got so far. They are sorted because directory
  // order is unspecified and callers take the first match.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());

  const bool any = (fAttr & ffaAnyFile) != 0;
  const bool hiddenToo = any || (fAttr & ffaHidden) != 0;
  const bool foldersToo = any || (fAttr & ffaDirectory) != 0;
  // To fnmatch "*.*" would mean only names containing a dot.
  const std::string mask = fFileMask == "*.*" ? std::string("*") : fFileMask;
  std::vector<std::string> subFolders;
  for (const std::string& name : names) {
    if (name.empty() || name == "." || name == "..") continue;
    if (name.front() == '.' && !hiddenToo) continue;
    const std::string path = folder + name;
    const bool folderEntry = isFolder(path);
    // Files are listed whatever the attributes say; only folders need a flag. Callers wanting
    // folders alone must filter, as EnumPath does.
    if ((!folderEntry || foldersToo) && ::fnmatch(mask.c_str(), name.c_str(), 0) == 0) s.push_back(path);
    // Subfolders are entered even when their name misses the mask. Linked folders may be listed
    // but are not entered, which avoids loops.
    if (fSubFolder && folderEntry) {
      std::error_code linkError;
      if (!fs::is_symlink(path, linkError) && !linkError) subFolders.push_back(path + "/");
    }
  }
  for (const std::string& sub : subFolders) searchFolder(sub, depth + 1);
}

// TVrxManagerFolder

TVrxManagerFolder::TVrxManagerFolder() { mFolderBase.push_back(withFinalSlash(platform::programFolder()) + "Data/"); }

// The order is the priority: temp before advance before base, whatever the order of the flags.
// Lookups that stop at the first hit depend on it.
std::vector<std::string> TVrxManagerFolder::folders(TVrxManagerFolderFlag Flag) const {
  std::vector<std::string> out;
  auto take = [&](const std::vector<std::string>& group) {
    for (const std::string& folder : group)
      if (std::string native = nativeFolder(folder); !native.empty()) out.push_back(std::move(native));
  };
  if (Flag & fmffTemp) take(mFolderTemp);
  if (Flag & fmffAdvance) take(mFolderAdvance);
  if (Flag & fmffBase) take(mFolderBase);
  return out;
}

bool TVrxManagerFolder::CheckPath(std::string_view Path, TVrxManagerFolderFlag Flag) const {
  const std::string path = toNativePath(Path);
  for (const std::string& folder : folders(Flag)) {
    if (path.starts_with(folder) && vrxIsSafeStoredName(std::string_view(path).substr(folder.size())))
      return true;
  }
  return false;
}

std::string TVrxManagerFolder::PathExpand(std::string_view Path, TVrxManagerFolderFlag Flag) const {
  const std::string path = toNativePath(Path);
  for (const std::string& folder : folders(Flag)) {
    // The min keeps substr from throwing when the path is shorter than the folder. With the folder
    // /app/Data/, the path /app/Data/img/a.png leaves img/a.png.
    const std::string_view rest = std::string_view(path).substr(std::min(folder.size(), path.size()));
    if (path.starts_with(folder) && vrxIsSafeStoredName(rest)) return toStoredPath(rest);
  }
  return toStoredPath(Path);
}

void TVrxManagerFolder::EnumPath(std::vector<std::string>& List, std::string_view Path,
                                 TVrxManagerFolderFlag Flag) const {
  List.clear();
  if (!vrxIsSafeStoredName(Path)) return;
  const std::string relative = nativeFolder(Path);
  const bool override = (Flag & fmffOverride) != 0;
  TVrxFindFile search;
  search.SetInSubFolders((Flag & fmffRecursive) != 0);
  search.SetFileAttr(ffaDirectory);
  search.SetFileMask("*");
  for (const std::string& root : folders(Flag)) {
    const std::string candidate = root + relative;
    if (!insideFolder(root, candidate)) continue;
    // With fmffOverride the candidate is listed even if it does not exist; otherwise it needs
    // fmffRootFolder and must be a folder.
    if ((Flag & fmffRootFolder) ? (override || isFolder(candidate)) : override) List.push_back(candidate);
    if (Flag & fmffSubFolder) {
      search.SetPath(candidate);
      for (const std::string& found : search.SearchForFiles())
        if (isFolder(found) && insideFolder(root, found)) List.push_back(found + "/");
    }
  }
}

std::string TVrxManagerFolder::PathCollapse(std::string_view Path, TVrxManagerFolderFlag Flag) const {
  const std::string original(Path);
  if (Path.empty() || !vrxIsSafeStoredName(Path)) return original;
  const std::string stored = toStoredPath(Path);
  const std::string folder = ExtractFolderNoDrive(stored);
  const std::string name(lastPart(stored));
  std::vector<std::string> candidates;
  // fmffRootFolder is added so that the folder named by the path is itself a candidate, not just
  // its subfolders.
  EnumPath(candidates, folder, Flag | fmffRootFolder);
  for (const std::string& candidate : candidates) {
    if (name.empty()) return candidate;
    const std::string full = candidate + name;
    // With fmffOverride the first candidate wins without a look at the disk, which gives the place
    // where a file would go.
    if (Flag & fmffOverride) return full;
    if (isFile(full) && insideFolder(candidate, full)) return full;
  }
  return original;
}

void TVrxManagerFolder::EnumExpand(std::vector<std::string>& List, TVrxManagerFolderFlag Flag) const {
  for (std::string& entry : List) entry = PathExpand(entry, Flag);
  std::vector<std::string> unique;
  for (std::string& entry : List) {
    // Of entries differing only in case the first spelling is kept, so this must run before the
    // sort.
    const bool seen = std::any_of(unique.begin(), unique.end(),
                                  [&](const std::string& kept) { return SameTextIgnoringCase(kept, entry); });
    if (!seen) unique.push_back(std::move(entry));
  }
  std::sort(unique.begin(), unique.end(), [](const std::string& a, const std::string& b) { return LessIgnoringCase(a, b); });
  List = std::move(unique);
}

std::string TVrxManagerFolder::FindFile(std::string_view FileName, TVrxManagerFolderFlag Flag) const {
  // Any folder in FileName is ignored: "tex/wood.png" searches every root for "*.png" and then
  // compares the whole name, case included.
  const std::string name(lastPart(FileName));
  if (name.empty() || name == "." || name == "..") return {};
  const std::size_t dot = name.rfind('.');
  TVrxFindFile search;
  search.SetInSubFolders(true);
  search.SetFileAttr(ffaAnyFile);
  search.SetFileMask("*" + (dot == std::string::npos ? std::string() : escapePattern(name.substr(dot))));
  for (const std::string& root : folders(Flag)) {
    search.SetPath(root);
    for (const std::string& found : search.SearchForFiles()) {
      if (lastPart(found) == name && isFile(found) && insideFolder(root, found)) return found;
    }
  }
  return {};
}

void TVrxManagerFolder::Synchronization(std::string_view FileName, TVrxManagerFolderFlag FlagSrc,
                                        TVrxManagerFolderFlag FlagDst) const {
  if (FileName.empty() || !vrxIsSafeStoredName(FileName)) return;
  // fmffOverride is removed because it would return a path that need not exist, hiding a real
  // source in a later root.
  const std::string source = PathCollapse(FileName, FlagSrc & ~fmffOverride);
  std::error_code ec;
  if (!fs::is_regular_file(source, ec)) return;
  const std::string relative = toNativePath(FileName);
  for (const std::string& root : folders(FlagDst)) {
    const std::string target = root + relative;
    // symlink_status does not follow links, so even a dangling link at the target counts as
    // present and is left alone.
    if (fs::exists(fs::symlink_status(target, ec)) || !insideFolder(root, target)) continue;
    fs::create_directories(fs::path(target).parent_path(), ec);
    // The folders just made must not have led anywhere else.
    if (!insideFolder(root, target)) continue;
    // A file that has appeared since the check is kept, and a failed copy does not stop the
    // remaining roots.
    fs::copy_file(source, target, fs::copy_options::skip_existing, ec);
  }
}

TVrxManagerFolderFlag TVrxManagerFolder::Cleaner(TVrxManagerFolderFlag Flag) const {
  TVrxManagerFolderFlag cleaned = 0;
  const std::pair<TVrxManagerFolderFlag, const std::vector<std::string>*> groups[] = {
      {fmffTemp, &mFolderTemp}, {fmffAdvance, &mFolderAdvance}, {fmffBase, &mFolderBase}};
  for (const auto& [flag, group] : groups) {
    if (!(Flag & flag)) continue;
    // A group is reported only if all its folders succeed; an empty group counts as cleaned. The
    // first failure ends the group, and folders already deleted stay deleted.
    bool all = true;
    for (const std::string& folder : *group) {
      const std::string native = nativeFolder(folder);
      // Never the whole file system, nor an unnamed folder.
      std::error_code ec;
      const fs::path resolved = withoutFinalSeparator(fs::weakly_canonical(fs::path(native), ec));
      if (native.empty() || ec || resolved == resolved.root_path() ||
          !DeleteFolderTree(native, true, true, true)) {
        all = false;
        break;
      }
    }
    if (all) cleaned |= flag;
  }
  return cleaned;
}

}  // namespace zt::vrx
