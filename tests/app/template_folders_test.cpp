// Where a slide saved as a template may be written, and the numbered media
// a template saved again no longer names.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/content/template_folders.h"
#include "foundation/path_forms.h"
#include "support/picture_files.h"

namespace zt::app {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(TemplateFolders, ATemplateIsWrittenOnlyInsideTheDataFoldersTemplates) {
  const std::string data = zt::testing::temporaryFolder() + "/data/";
  const std::string outside = zt::testing::temporaryFolder() + "/photos/";
  for (const std::string& folder : {data + "Templates/Slides/Старый", data + "Templates/Collages/002. Cover/Обложка",
                                    outside}) {
    fs::create_directories(folder);
    std::ofstream(folder + "/Template.tmplm") << "x";
    std::ofstream(folder + "/0.jpg") << "x";
  }
  fs::create_directory_symlink(outside, data + "Templates/Slides/Ссылка");
  const struct {
    std::string name;
    std::string folder;  // empty: refused
  } cases[] = {
      {"Новый шаблон", data + "Templates/Slides/Новый шаблон/"},
      {"v1.2", data + "Templates/Slides/v1.2/"},
      {data + "Templates/Slides/Старый/Template.tmplm", data + "Templates/Slides/Старый/"},
      {data + "Templates/Collages/002. Cover/Обложка/Template.tmplm", data + "Templates/Collages/002. Cover/Обложка/"},
      // Not a template document, or one outside the templates.
      {data + "Templates/Slides/Старый/0.jpg", ""},
      {outside + "Template.tmplm", ""},
      {data + "Templates/Slides/Ссылка/Template.tmplm", ""},
      // Typed names that would leave the folder or hide in it.
      {"", ""},
      {".", ""},
      {"..", ""},
      {"../../x", ""},
      {".скрытый", ""},
      {"a/b", ""},
      {"a\\b", ""},
      {"   ", ""},
      {std::string("tab\there"), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TemplateSaveFolder(data, c.name), c.folder) << c.name;
  EXPECT_EQ(TemplateSaveFolder("", "Новый"), "");
  // The paths may come in the stored form, with "\\" separators.
  EXPECT_EQ(TemplateSaveFolder(toStoredPath(data), toStoredPath(data + "Templates/Slides/Старый/Template.tmplm")),
            data + "Templates/Slides/Старый/");
  EXPECT_EQ(TemplateSaveFolder(toStoredPath(data), "Новый шаблон"), data + "Templates/Slides/Новый шаблон/");
  EXPECT_TRUE(IsStrictlyInside(toStoredPath(data + "Templates/Slides/Старый"), toStoredPath(data + "Templates")));
}

TEST(TemplateFolders, ASecondSaveDeletesTheNumberedMediaItNoLongerNames) {
  const std::string folder = zt::testing::temporaryFolder() + "/tidy/";
  fs::create_directories(folder);
  for (const char* name : {"0.jpg", "1.png", "2.jpg", "3.JPG", "10.jpg", "12345678901234.jpg", "Preview.jpg",
                           "Template.tmplm", "1a.jpg", "photo.png"}) {
    std::ofstream(folder + name) << name;
  }
  fs::create_directories(folder + "4.jpg");  // a folder is no medium
  // Four JPEG media now: "1.png" has another extension, "3.JPG" another
  // name than the "3.jpg" the document names (letter case counts here), 10
  // and the long number lie past the list's end.
  TidyTemplateMedia(folder, {"/a/x.jpg", "/a/y.jpg", "/a/z.jpg", "/a/w.jpg"});
  EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"0.jpg", "1a.jpg", "2.jpg", "4.jpg", "Preview.jpg",
                                                       "Template.tmplm", "photo.png"}));
  TidyTemplateMedia(folder, {});
  EXPECT_EQ(filesIn(folder),
            (std::vector<std::string>{"1a.jpg", "4.jpg", "Preview.jpg", "Template.tmplm", "photo.png"}));
}

TEST(TemplateFolders, OnlyADocumentWithASecondKeyFrameAnimates) {
  const std::string folder = zt::testing::temporaryFolder() + "/animated/";
  fs::create_directories(folder);
  std::ofstream(folder + "broken.tmplm") << "KeyFrame1";
  EXPECT_FALSE(IsAnimationTemplateFile(folder + "broken.tmplm")) << "the text of an unreadable file is not looked at";
  EXPECT_FALSE(IsAnimationTemplateFile(folder + "missing.tmplm"));
  EXPECT_FALSE(IsAnimationTemplateFile(""));
}

}  // namespace
}  // namespace zt::app
