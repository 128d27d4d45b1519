#include "engine/document/document_paths.h"

#include <algorithm>

#include "engine/pictures/picture_probe_memo.h"
#include "foundation/path_forms.h"
#include "platform/shell/places.h"

namespace zt::engine {
namespace {

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// Asked once per path while a document is being opened.
bool nativeFileExists(const std::string& native) { return RegularFileExists(native); }

std::string programFolderNoSlash() {
  std::string folder = platform::programFolder();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string resolve(const std::string& Path, const std::string& Folder, bool UsePlaceholder) {
  if (Path.empty() || Path.front() == '*' || StoredFileExists(Path)) return Path;
  const std::string native = toNativePath(Path);
  const std::string program = programFolderNoSlash();
  if (!native.empty() && native.front() == '/') {
    const std::string inProgram = program + native;
    if (nativeFileExists(inProgram)) {
      if (UsePlaceholder && StoredFileName(native) == kPlaceholderPhotoName)
        return program + toNativePath(kPlaceholderReplacement);
      return inProgram;
    }
  }
  const std::string folder = toNativePath(Folder);
  if (!folder.empty()) {
    const std::string relative = withFinalSlash(folder) + native;
    if (nativeFileExists(relative)) return relative;
    const std::string byName = withFinalSlash(folder) + StoredFileName(native);
    if (!StoredFileName(native).empty() && nativeFileExists(byName)) return byName;
  }
  return Path;
}

}  // namespace

bool IsPlaceholderReplacement(std::string_view Path) {
  if (Path.empty()) return false;
  return lowerAscii(toNativePath(Path)) == lowerAscii(programFolderNoSlash() + toNativePath(kPlaceholderReplacement));
}

bool StoredFileExists(std::string_view StoredPath) { return nativeFileExists(toNativePath(StoredPath)); }

std::string StoredFileName(std::string_view StoredPath) {
  const std::size_t slash = StoredPath.find_last_of("\\/");
  return std::string(slash == std::string_view::npos ? StoredPath : StoredPath.substr(slash + 1));
}

std::string StoredFileExt(std::string_view StoredPath) {
  const std::string name = StoredFileName(StoredPath);
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ResolveDocumentPath(const std::string& Path, const TDocumentContext& Context) {
  return resolve(Path, Context.Folder, Context.UsePlaceholder);
}

std::string ResolveTrackPath(const std::string& Path, const std::string& Folder) {
  return resolve(Path, Folder, false);
}

namespace {

// The tail of an existing file of the program folder, from the folder's
// separator on; empty for any other path.
std::string programFolderTail(const std::string& Path) {
  if (Path.empty() || Path.front() == '*' || !StoredFileExists(Path)) return {};
  const std::string program = withFinalSlash(programFolderNoSlash());
  const std::string native = toNativePath(Path);
  if (!lowerAscii(native).starts_with(lowerAscii(program))) return {};
  return toStoredPath(native.substr(program.size() - 1));
}

}  // namespace

std::string PackProgramFolderPath(const std::string& Path) {
  std::string tail = programFolderTail(Path);
  return tail.empty() ? Path : tail;
}

std::string PackTemplateFilePath(const std::string& Path, TTemplateFileList* FileList) {
  if (std::string tail = programFolderTail(Path); !tail.empty()) return tail;
  if (FileList == nullptr || Path.empty() || Path.front() == '*' || !StoredFileExists(Path)) return Path;
  auto it = std::find(FileList->begin(), FileList->end(), Path);
  if (it == FileList->end()) it = FileList->insert(FileList->end(), Path);
  return std::to_string(it - FileList->begin()) + StoredFileExt(Path);
}

}  // namespace zt::engine
