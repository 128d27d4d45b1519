#pragma once
// Files a program under test writes: waiting for one to appear, reading it
// whole, and ASCII text as the project's UTF-16LE XML holds it.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace zt::testing {

inline ::testing::AssertionResult waitForFile(const std::string& path, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  std::error_code error;
  while (!std::filesystem::exists(path, error)) {
    if (std::chrono::steady_clock::now() >= until) return ::testing::AssertionFailure() << path << " was not written";
    std::this_thread::yield();
  }
  return ::testing::AssertionSuccess();
}

// An ASCII text as the project's XML text holds it (UTF-16LE).
inline std::string utf16le(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

inline std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace zt::testing
