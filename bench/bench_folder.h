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

 private:
  std::string path_;
};

}  // namespace zt::bench
