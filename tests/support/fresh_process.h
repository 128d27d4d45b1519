#pragma once
// Checks that need a process of their own (what a program loads at start,
// before anything used it): the current test runs again alone in a new
// process of this test program, with an environment variable set that the
// test reads to do the check there.
//
//   if (inFreshProcess(kVariable)) { ... the checks ...; return; }
//   EXPECT_TRUE(passesInAFreshProcess(kVariable));

#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace zt::testing {

inline bool inFreshProcess(const char* variable) { return std::getenv(variable) != nullptr; }

inline ::testing::AssertionResult passesInAFreshProcess(const char* variable) {
  std::string self(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size());
  if (length <= 0) return ::testing::AssertionFailure() << "this test program's path is unknown";
  self.resize(std::size_t(length));
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::vector<std::string> words = {self,
                                    std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  ::setenv(variable, "1", 1);
  pid_t child = 0;
  const int spawned = ::posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), environ);
  ::unsetenv(variable);
  if (spawned != 0) return ::testing::AssertionFailure() << "the fresh process could not be started";
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return ::testing::AssertionFailure() << "the fresh process was lost";
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return ::testing::AssertionFailure() << "the fresh process failed";
  return ::testing::AssertionSuccess();
}

// Whether a library whose path holds `name` is mapped into this process.
inline bool libraryMapped(const std::string& name) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find(name) != std::string::npos) return true;
  }
  return false;
}

}  // namespace zt::testing
