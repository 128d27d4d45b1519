#pragma once
// A temporary folder for the files a bench program makes, removed with
// everything in it when the object goes.

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace zt::bench {

class BenchFolder {
 public:
  // Makes "$TMPDIR/zt-bench-<tag>-XXXXXX"; path() is empty when that failed
  // (the reason is printed).
  explicit BenchFolder(const std::string& tag) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zt-bench-" + tag + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      return;
    }
    path_ = pattern;
  }
  ~BenchFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

  const std::string& path() const { return path_; }

  // Points XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR at folders of
  // their own in here, so that a window's settings and data stay inside.
  void useForXdgFolders() const {
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
      const std::string folder = path_ + "/" + variable;
      std::filesystem::create_directory(folder);
      std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
      ::setenv(variable, folder.c_str(), 1);
    }
  }

 private:
  std::string path_;
};

}  // namespace zt::bench
