#pragma once
// The folders documents refer to their picture and texture files by, and the
// recursive file search beneath them.
//
// Documents keep stored names: paths relative to one of the managed folders,
// written with "\" separators, so a document keeps working when the program's
// folder moves. TVrxManagerFolder keeps three groups of such folders (base,
// advance, temporary; visited in the order temporary, advance, base, each in
// list order), turns a full path into a stored name and back, lists
// candidate folders, finds a file by name, copies a stored file between
// groups and deletes the folders of a group.
//
// Rules of this implementation:
// * Full paths are native ("/"); the folders of a group may be given with
//   either separator and with or without a final one. Letter case counts
//   everywhere, in the tests of a prefix and in its removal alike, so
//   PathExpand and PathCollapse give each other's input back.
// * A stored name that is absolute ("/" or "\" first), holds a drive ("X:")
//   or has a ".." part is never joined to a managed folder, and nothing the
//   manager joins, creates or deletes is reached through a symbolic link that
//   leads out of its managed folder. Such a name finds nothing: PathCollapse
//   gives it back unchanged, as it does any name it cannot resolve.
// * Listings are in name order (byte order), so results do not depend on the
//   file system's order. "Hidden" means a name that starts with ".".

#include <string>
#include <string_view>
#include <vector>

namespace zt::vrx {

enum TFileAttrKind : unsigned {
  ffaReadOnly = 1u << 0,
  ffaHidden = 1u << 1,
  ffaSysFile = 1u << 2,
  ffaDirectory = 1u << 3,
  ffaArchive = 1u << 4,
  ffaAnyFile = 1u << 5,
};
// A set of TFileAttrKind.
using TFileAttr = unsigned;

// The search of one folder and, with InSubFolders, its sub-folders depth
// first: a folder's own matches (in name order) come before those of its
// sub-folders. Ordinary files are always found; folders only with
// ffaDirectory (or ffaAnyFile), hidden entries only with ffaHidden (or
// ffaAnyFile). Sub-folders reached through a symbolic link are not entered.
class TVrxFindFile {
 public:
  TVrxFindFile();

  bool InSubFolders() const { return fSubFolder; }
  void SetInSubFolders(bool Value) { fSubFolder = Value; }
  TFileAttr FileAttr() const { return fAttr; }
  void SetFileAttr(TFileAttr Value) { fAttr = Value; }
  // Native, always with a final "/"; "\" separators are turned on writing.
  const std::string& Path() const { return fPath; }
  void SetPath(std::string_view Value);
  // A shell pattern; "*.*" matches every name, as it always did.
  const std::string& FileMask() const { return fFileMask; }
  void SetFileMask(std::string Value) { fFileMask = std::move(Value); }

  // Fills the result list with full paths and gives it; it stays valid until
  // the next search.
  const std::vector<std::string>& SearchForFiles();
  const std::vector<std::string>& Results() const { return s; }

 private:
  void searchFolder(const std::string& folder, int depth);

  std::vector<std::string> s;
  bool fSubFolder = false;
  TFileAttr fAttr = ffaAnyFile;
  std::string fPath;
  std::string fFileMask = "*.*";
};

// Which groups an operation uses, and how it lists candidates.
enum TVrxManagerFolderFlagKind : unsigned {
  fmffBase = 1u << 0,
  fmffAdvance = 1u << 1,
  fmffTemp = 1u << 2,
  fmffRootFolder = 1u << 3,  // list the requested folder itself
  fmffSubFolder = 1u << 4,   // list its sub-folders
  fmffRecursive = 1u << 5,   // sub-folders at every depth
  fmffOverride = 1u << 6,    // take candidates without testing that they exist
};
// A set of TVrxManagerFolderFlagKind.
using TVrxManagerFolderFlag = unsigned;

class TVrxManagerFolder {
 public:
  // The base group holds the program folder's "Data/" (whether it exists or
  // not); the other groups are empty.
  TVrxManagerFolder();

  std::vector<std::string>& FolderBase() { return mFolderBase; }
  std::vector<std::string>& FolderAdvance() { return mFolderAdvance; }
  std::vector<std::string>& FolderTemp() { return mFolderTemp; }

  // Path lies in one of the folders of the selected groups.
  bool CheckPath(std::string_view Path, TVrxManagerFolderFlag Flag) const;
  // The stored name of a full path: the first selected folder it lies in is
  // taken off, and "/" becomes "\". A path in no folder comes back with its
  // slashes turned.
  std::string PathExpand(std::string_view Path, TVrxManagerFolderFlag Flag) const;
  // The full path of a stored name: the first candidate folder (see
  // EnumPath) that holds the file; with fmffOverride the first candidate
  // without testing. The name comes back unchanged when none holds it.
  std::string PathCollapse(std::string_view Path, TVrxManagerFolderFlag Flag) const;
  // Candidate folders (native, final "/") for the stored folder Path below
  // each selected folder: the folder itself with fmffRootFolder (when it
  // exists, or always with fmffOverride; without fmffRootFolder only with
  // fmffOverride), and with fmffSubFolder its sub-folders (every depth with
  // fmffRecursive) in search order.
  void EnumPath(std::vector<std::string>& List, std::string_view Path, TVrxManagerFolderFlag Flag) const;
  // Every entry turned into its stored name; repeats (letter case ignored)
  // dropped and the list sorted ignoring letter case.
  void EnumExpand(std::vector<std::string>& List, TVrxManagerFolderFlag Flag) const;
  // The full path of the first file below the selected folders whose name
  // equals FileName's own name exactly; empty when there is none.
  std::string FindFile(std::string_view FileName, TVrxManagerFolderFlag Flag) const;
  // Copies the stored file from the source groups into the same stored name
  // below every folder of the destination groups that does not have it yet
  // (its folders are made); an existing file is never overwritten.
  void Synchronization(std::string_view FileName, TVrxManagerFolderFlag FlagSrc,
                       TVrxManagerFolderFlag FlagDst) const;
  // Deletes every folder of the selected groups, contents and folder itself;
  // the groups whose folders were all deleted.
  TVrxManagerFolderFlag Cleaner(TVrxManagerFolderFlag Flag) const;

 private:
  // The selected folders, native with a final "/", in visiting order.
  std::vector<std::string> folders(TVrxManagerFolderFlag Flag) const;

  std::vector<std::string> mFolderBase;
  std::vector<std::string> mFolderAdvance;
  std::vector<std::string> mFolderTemp;
};

// A stored name (either separator) that may be joined to a managed folder:
// not absolute, no drive, no ".." part.
bool vrxIsSafeStoredName(std::string_view Name);

}  // namespace zt::vrx
