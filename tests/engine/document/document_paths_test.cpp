// Stored paths as readers resolve them: written on another system, moved
// with the document, or naming files of the program folder.

#include "engine/document/document_paths.h"

#include <gtest/gtest.h>

#include "document_fixtures.h"

namespace zt::engine {
namespace {

using DocumentPaths = testing::DocumentTest;

TEST_F(DocumentPaths, StoredPathsAreFoundWhereverTheFileNowLies) {
  const std::string folder = root_ + "/project/";
  const std::string here = picture(folder + "Cat.png");
  const std::string nested = picture(folder + "pics/Dog.png");
  const std::string shipped = picture(program_ + "/Textures/wood.jpg");
  struct Case {
    std::string stored;
    std::string resolved;
  };
  const Case cases[] = {
      {"", ""},
      {"*BGDATA*;1;", "*BGDATA*;1;"},
      {here, here},                                     // exists as stored
      {"\\Textures\\wood.jpg", shipped},                // a program folder tail
      {"/Textures/wood.jpg", shipped},
      {"pics\\Dog.png", nested},                        // relative to the document
      {"C:\\Users\\Анна\\Desktop\\Cat.png", here},      // moved in beside the document
      {"/old/place/Cat.png", here},
      {"C:\\nowhere\\Gone.png", "C:\\nowhere\\Gone.png"},  // left to the texture manager
      {"cat.png", "cat.png"},                           // no search ignoring letter case
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveDocumentPath(c.stored, TDocumentContext{folder, false}), c.resolved) << c.stored;
    EXPECT_EQ(ResolveTrackPath(c.stored, folder), c.resolved) << c.stored;
  }
}

TEST_F(DocumentPaths, FileNamesAndExtensionsSplitOnEitherSeparator) {
  EXPECT_EQ(StoredFileName("D:\\Photos\\Cat.JPG"), "Cat.JPG");
  EXPECT_EQ(StoredFileName("a/b\\c.d/e"), "e");
  EXPECT_EQ(StoredFileExt("D:\\Photos\\Cat.JPG"), ".JPG");
  EXPECT_EQ(StoredFileExt("D:\\Ph.otos\\Cat"), "");
}

TEST_F(DocumentPaths, ThePlaceholderPictureIsKnownByEitherSeparatorAndLetterCase) {
  EXPECT_TRUE(IsPlaceholderReplacement(program_ + "/Resources/DoubleClick.jpg"));
  EXPECT_TRUE(IsPlaceholderReplacement(program_ + "\\Resources\\doubleclick.JPG"));
  EXPECT_FALSE(IsPlaceholderReplacement(program_ + "/Resources/NoImage.jpg"));
  EXPECT_FALSE(IsPlaceholderReplacement("/elsewhere/Resources/DoubleClick.jpg"));
  EXPECT_FALSE(IsPlaceholderReplacement(""));
}

}  // namespace
}  // namespace zt::engine
