// Libraries opened on first use: one that is missing, or that lacks a
// function, gives a failure that names it instead of a program that does
// not start; the functions found are filled.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/shell/loaded_libraries.h"

namespace zt::platform {
namespace {

TEST(LoadedLibraries, AMissingLibraryOrFunctionIsNamedAndTheFoundOnesAreFilled) {
  using Length = std::size_t (*)(const char*);
  Length length = nullptr;
  void* absent = reinterpret_cast<void*>(&length);
  const struct {
    const char* name;
    std::initializer_list<const char*> libraries;
    const char* function;
    bool ok;
    const char* named;
  } cases[] = {
      {"the C library", {"libc.so.6"}, "strlen", true, ""},
      {"a missing library", {"libc.so.6", "libzt-no-such-library.so.9"}, "strlen", false,
       "libzt-no-such-library.so.9 could not be loaded"},
      {"a missing function", {"libc.so.6"}, "zt_no_such_function", false, "lacks zt_no_such_function"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    length = nullptr;
    const Status status =
        loadLibraryFunctions("Test", c.libraries, {LibraryFunction{c.function, reinterpret_cast<void**>(absent)}});
    EXPECT_EQ(status.ok(), c.ok) << status.message;
    if (c.ok) {
      ASSERT_NE(length, nullptr);
      EXPECT_EQ(length("слайд"), std::strlen("слайд"));
    } else {
      EXPECT_NE(status.message.find(c.named), std::string::npos) << status.message;
      EXPECT_EQ(status.message.rfind("Test", 0), 0u) << "the failure says what could not be opened";
    }
  }
}

}  // namespace
}  // namespace zt::platform
