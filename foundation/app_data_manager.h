#pragma once
// The per-user data folder: $XDG_DATA_HOME/Orvane Software/<AppName>/.
//
// The manager copies the program's template folders into it and remembers
// which of the copied files the user deleted, so that they are not copied
// back. That list is kept in "DelList.txt" in the data folder: UTF-8 with a
// byte-order mark, one full path per line, lines ended by CR LF, replaced as
// a whole (temporary file, then rename). On reading, a UTF-8 byte-order mark
// is skipped and the text is taken as UTF-8; LF alone also ends a line and
// empty lines are skipped. Paths of the list compare ignoring letter case
// (see foundation/case_fold.h); the list only blocks copies, it never picks a
// file to open. A path holding a line break cannot be kept in the list and
// is remembered for the current run only.
//
// Paths handed to the manager may use "\" or "/" as separators (stored
// documents and the program's tables use "\"); every "\" is taken as a
// separator and repeated separators count as one. Paths it hands out are
// native, folders with a final "/". Like the registry and file helpers it
// replaces, it reports failures only through its Boolean and empty results.
// For the UI thread only.

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace zt {

class TAppDataManager {
 public:
  using StepCallback = std::function<void()>;

  // ProductName "Zentavo" for the program; a blank name gives "Unkown".
  explicit TAppDataManager(const std::string& ProductName);
  // Saves the list of deleted files when the data folder exists.
  ~TAppDataManager();
  TAppDataManager(const TAppDataManager&) = delete;
  TAppDataManager& operator=(const TAppDataManager&) = delete;

  const std::string& AppName() const { return appName_; }
  // The data folder with its final "/".
  const std::string& ApplicationDataPath() const { return appDirectory_; }
  // Full paths of files deleted through the manager, in this run or before.
  const std::vector<std::string>& DeletingFiles() const { return deletingFiles_; }

  // Builds the data folder's path and makes its folders; when that works
  // and "DelList.txt" exists there, loads the list from it, else empties it.
  void UpdateAppDirectory();

  // The data folder + AppPathName when its folders exist or could be made,
  // else the data folder.
  std::string AddPath(const std::string& AppPathName);

  // Copies the tree under the folder Path into the data folder + AppPath
  // (both with a final separator; AppPath relative, e.g.
  // "Templates\Slides\"). Folders are made as needed; a file that exists in
  // the data folder is never replaced and, with CheckInDeletingFiles, a file
  // the user deleted is not copied back. Folders reached again through a
  // symbolic link are not copied twice. onStep is called once per step
  // counted by GetCountElements.
  void AddPath(const std::string& AppPath, const std::string& Path, bool CheckInDeletingFiles,
               const StepCallback& onStep = {});

  // The destination data folder + Path + Name when the folder data folder +
  // Path exists or could be made, else empty; empty as well when the check
  // is asked and the destination is in the list of deleted files. Nothing is
  // copied.
  std::string AddFile(const std::string& Path, const std::string& Name, bool CheckInDeletingFiles);

  // The number of steps AddPath would take: 1 for the folder, 1 for each file
  // AddFile gives a destination for, and the count of each sub-folder; 1 when
  // the destination folder cannot be made. Makes the destination folders.
  int GetCountElements(const std::string& AppPath, const std::string& Path, bool CheckInDeletingFiles);

  // False when no file (or link) of that name exists; else deletes it,
  // records it as deleted by the user and returns whether deletion worked.
  bool DeleteAppFile(const std::string& FileName);

  // Deletes a folder's contents: with DeleteAll every file (each recorded as
  // deleted by the user) and every sub-folder; without it only sub-folders
  // that end up empty. With DeleteRoot the folder itself goes too. With
  // StopIsFailed the first failure ends the work with false; without it the
  // result is that of the last entry handled and of the final removal. True
  // when the folder does not exist. A symbolic link is never followed: it is
  // deleted like a file (a link given as Path is only removed, with
  // DeleteRoot).
  bool DeleteAppPath(const std::string& Path, bool DeleteAll, bool DeleteRoot, bool StopIsFailed);

  // The name of the list file in the data folder.
  static constexpr const char* kDeletedListName = "DelList.txt";

 private:
  struct FolderId {
    unsigned long long device;
    unsigned long long inode;
    bool operator==(const FolderId&) const = default;
  };

  void addTree(const std::string& appPath, const std::string& source, bool check, const StepCallback& onStep,
               std::vector<FolderId>& chain);
  int countTree(const std::string& appPath, const std::string& source, bool check, std::vector<FolderId>& chain);
  std::string addFileNative(const std::string& appPath, const std::string& name, bool check);
  bool deleteFolder(int parentFd, const std::string& name, const std::string& path, bool deleteAll,
                    bool deleteRoot, bool stopIsFailed, bool makeWritable);
  void rememberDeleted(const std::string& path);
  bool isDeleted(const std::string& path) const;
  void loadList(const std::string& file);
  bool saveList(const std::string& file) const;

  std::string appName_;
  std::string appDirectory_;
  std::vector<std::string> deletingFiles_;
  std::unordered_set<std::string> deletedKeys_;  // folded paths of deletingFiles_
};

}  // namespace zt
