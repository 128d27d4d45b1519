// The one main of every test program. Each test gets fresh, private
// XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR folders (mode 0700), its
// own HOME and TMPDIR, all removed when the test ends, so no test sees
// another's settings, data or temporary files, nor the user's.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/shell/file_replacement.h"

namespace {

class PrivateFolders : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    const char* base = std::getenv("ZT_TEST_TMP_BASE");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zt-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    root_ = pattern;
    make("XDG_CONFIG_HOME", "config");
    make("XDG_DATA_HOME", "data");
    make("XDG_RUNTIME_DIR", "runtime");
    make("HOME", "home");
    make("TMPDIR", "tmp");
  }

  void OnTestEnd(const testing::TestInfo&) override {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

 private:
  void make(const char* variable, const char* name) {
    const std::string path = root_ + "/" + name;
    if (::mkdir(path.c_str(), 0700) != 0) {
      std::perror("mkdir");
      std::abort();
    }
    ::setenv(variable, path.c_str(), 1);
  }

  std::string root_;
};

}  // namespace

int main(int argc, char** argv) {
  // The base of the private folders, read before any test changes TMPDIR.
  const char* tmp = std::getenv("TMPDIR");
  ::setenv("ZT_TEST_TMP_BASE", tmp && *tmp ? tmp : "/tmp", 0);
  // As in the program: a write past the file-size limit fails instead of
  // killing the process.
  zt::platform::ignoreFileSizeSignal();
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new PrivateFolders);
  return RUN_ALL_TESTS();
}
