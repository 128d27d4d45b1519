#include "foundation/path_forms.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

TEST(PathForms, ConvertBetweenStoredAndNativeSeparators) {
  EXPECT_EQ(toNativePath("\\Textures\\wood.jpg"), "/Textures/wood.jpg");
  EXPECT_EQ(toStoredPath("/Textures/wood.jpg"), "\\Textures\\wood.jpg");
  EXPECT_EQ(withFinalSlash(""), "");
  EXPECT_EQ(withFinalSlash("/a"), "/a/");
  EXPECT_EQ(withFinalSlash("/a/"), "/a/");
}

}  // namespace
}  // namespace zt
