/*
 * Saves one slide as a template document with its media copied beside it, and loads such a
 * document back into a slide. Saving runs in a fixed order: the slide is written into the
 * elements, which fills the media list, then the listed files are copied, and only then is the
 * document flushed. A file's index in the list is the number in its copy's name, so the list must
 * keep its order between these steps. Loading passes on the document's folder, against which the
 * stored paths are resolved.
 */
#include "engine/document/slide_template.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/document/slide_document.h"
#include "engine/scene/slide.h"
#include "foundation/path_forms.h"
#include "foundation/project_file.h"
#include "platform/shell/file_replacement.h"

namespace zt::engine {
namespace {

// The final slash stays, as LoadSlideFromXML expects: "a/b.tmplm" gives "a/", and a bare name
// gives "./".
std::string folderOf(const std::string& fileName) {
  const std::string native = toNativePath(fileName);
  const std::size_t slash = native.find_last_of('/');
  return slash == std::string::npos ? std::string("./") : native.substr(0, slash + 1);
}

bool readWhole(const std::string& source, std::string& bytes) {
  std::error_code error;
  const auto size = std::filesystem::file_size(source, error);
  if (error) return false;
  bytes.assign(std::size_t(size), '\0');
  FILE* in = std::fopen(source.c_str(), "rb");
  if (in == nullptr) return false;
  // An empty file counts as read, since 0 equals 0; one that shrank after its size was taken gives
  // false.
  const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), in);
  std::fclose(in);
  return got == bytes.size();
}

// Through a replacement, so that a failed copy keeps the copy made before.
bool writeWhole(const std::string& target, const std::string& bytes) {
  platform::FileReplacement replacement;
  return replacement.begin(target).ok() && replacement.write(bytes).ok() && replacement.commit().ok();
}

}  // namespace

bool CopyTemplateMedia(const TTemplateFileList& Files, const std::string& Folder) {
  const std::string folder = withFinalSlash(toNativePath(Folder));
  // Every medium is read before any is written: a document saved again into
  // its own folder may renumber the copies it was read from.
  std::vector<std::string> media(Files.size());
  bool copied = true;
  // Both loops stop at the first failure, so one unreadable medium means that nothing is written.
  for (std::size_t i = 0; i < Files.size() && copied; ++i) copied = readWhole(toNativePath(Files[i]), media[i]);
  for (std::size_t i = 0; i < Files.size() && copied; ++i) {
    // The stored name is a number and the source's extension, which holds
    // no separator: every copy lands inside the folder.
    copied = writeWhole(folder + std::to_string(i) + StoredFileExt(Files[i]), media[i]);
  }
  return copied;
}

bool ReadSlideTemplate(TSlide* Slide, const std::string& FileName, bool LoadPreview, bool UsePlaceholder) {
  // Checked before the slide is cleared, so a missing file leaves Slide as it was.
  if (Slide == nullptr || !StoredFileExists(FileName)) return false;
  Slide->Clear();
  TProjectFile f;
  f.SetFileName(toNativePath(FileName));
  f.OpenFile(true);
  bool result = false;
  TElementDocXML* root = f.GetRoot();
  if (root != nullptr && root->Name() == kTemplateRootName) {
    LoadSlideFromXML(Slide, -1, LoadPreview, nullptr, UsePlaceholder, folderOf(FileName), root, &f);
    result = Slide->Count() > 0;
  }
  f.CloseFile();
  return result;
}

bool LoadSlideTemplate(TSlide* Slide, const std::string& FileName, bool LoadPreview, bool UsePlaceholder) {
  try {
    return ReadSlideTemplate(Slide, FileName, LoadPreview, UsePlaceholder);
  } catch (const std::exception&) {
    return false;
  }
}

bool SaveSlideTemplate(const TSlide* Slide, const std::string& Folder, TTemplateFileList* FileList) {
  if (Slide == nullptr || Folder.empty()) return false;
  const std::string folder = withFinalSlash(toNativePath(Folder));
  TTemplateFileList files;
  TProjectFile f;
  f.SetFileName(folder + std::string(kTemplateFileName));
  try {
    f.OpenFile(false);
  } catch (const EProjectFileError&) {
    return false;
  }
  TElementDocXML* root = f.AddElementXML(std::string(kTemplateRootName), nullptr);
  SaveSlideToXML(Slide, &f, root, &files);
  const bool copied = CopyTemplateMedia(files, folder);
  // The caller receives the list even when a copy failed.
  if (FileList != nullptr) *FileList = files;
  // A failed copy skips the flush, but CloseFile runs either way.
  const bool flushed = copied && f.FlushXML();
  const bool closed = f.CloseFile();
  return flushed && closed;
}

}  // namespace zt::engine
