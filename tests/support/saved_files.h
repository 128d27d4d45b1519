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

// A text (UTF-8, within the basic plane) as the project's XML text holds
// it (UTF-16LE).
inline std::string utf16le(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : 2;
    unsigned code = extra == 0 ? lead : extra == 1 ? lead & 0x1Fu : lead & 0x0Fu;
    for (int k = 1; k <= extra && i + k < text.size(); ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    out.push_back(static_cast<char>(code & 0xFF));
    out.push_back(static_cast<char>(code >> 8));
    i += std::size_t(extra) + 1;
  }
  return out;
}

inline std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace zt::testing
