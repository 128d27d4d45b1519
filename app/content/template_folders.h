#pragma once
// Where the ready-made slides live in the per-user data folder: the six
// collage groups and the three categories of slide templates, and the rule
// that keeps the deletion of a template inside the templates' folder.

#include <string>

namespace zt::app {

inline constexpr int kCollageGroupCount = 6;
inline constexpr int kSlideTemplateCategoryCount = 3;
inline constexpr char kTemplateDocument[] = "Template.tmplm";
inline constexpr char kTemplatePreview[] = "Preview.jpg";
inline constexpr char kCollagesVersionFile[] = "Version.dat";
inline constexpr char kCollagesFolder[] = "Templates/Collages/";
inline constexpr char kSlidesFolder[] = "Templates/Slides/";
// The template a new slide template starts from, in the program folder.
inline constexpr char kDefaultTemplate[] = "Templates/DefaultTemplate/Template.tmplm";
// The folders copied into the data folder at start-up, in this order.
inline constexpr const char* kCopiedTemplateFolders[] = {"Templates/Slides/", "Templates/Titles/",
                                                         "Templates/Collages/", "Templates/Styles/"};

// "Templates/Collages/00n. <Group>/" for groups 0..5; empty for another.
std::string CollageGroupFolder(int Group);
// "Templates/Slides/Static/", "…/Animation/", "Templates/Slides/" for 0..2;
// empty for another.
std::string SlideTemplateFolder(int Category);

// Whether Folder lies strictly inside Root once both are resolved (links
// followed, "." and ".." taken away): never Root itself, never outside it.
bool IsStrictlyInside(const std::string& Folder, const std::string& Root);

}  // namespace zt::app
