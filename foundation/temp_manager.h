#pragma once
// Numbered temporary file names, deleted at shutdown.
//
// Names are handed out inside a private folder that the manager makes with
// mkdtemp under the system's temporary folder the first time it needs one:
// two running copies never share a name, and clearing deletes only what this
// manager handed out. The folder itself is removed when the manager is
// destroyed.

#include <mutex>
#include <string>
#include <vector>

namespace zt {

class TTempManager {
 public:
  TTempManager();
  ~TTempManager();
  TTempManager(const TTempManager&) = delete;
  TTempManager& operator=(const TTempManager&) = delete;

  // The private folder with its final "/" (made on first use; empty when it
  // could not be made).
  std::string TempPath();

  // A new name: the private folder + the next number + Ext ("1.png", "2.jpg"
  // ...). No file is created. Empty when no private folder could be made.
  std::string AddFile(const std::string& Ext);

  // Deletes every listed name that is an existing file, empties the list
  // and starts the numbers again from 1.
  void ClearFiles();
  // ClearFiles, then removes the private folder (a later name makes a new
  // one): what destruction does, for a process that ends without it.
  void RemoveAll();

  std::vector<std::string> FilesList() const;
  int Counter() const;

 private:
  std::string ensureFolderLocked();

  mutable std::mutex lock_;
  std::string folder_;  // with final "/", empty until made
  int counter_ = 0;
  std::vector<std::string> files_;
};

// The process-wide manager, made on first use and destroyed at exit.
TTempManager& TempManager();

}  // namespace zt
