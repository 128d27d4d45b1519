#pragma once
// Where the ready-made slides live in the per-user data folder: the six
// collage groups and the three categories of slide templates, and the rule
// that keeps the deletion of a template inside the templates' folder.

#include <string>
#include <vector>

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

// Whether Name can be a template's folder name: what the one check of typed
// names (CheckItemName) takes.
bool IsPlainTemplateName(const std::string& Name);

// The folder a slide saved as a template under Name is written to, with a
// final "/": for an existing template document (saved again) the folder that
// holds it, only inside DataFolder's "Templates/" tree; for a typed name
// DataFolder + "Templates/Slides/" + Name + "/", only for a plain name.
// Empty when the name is refused.
std::string TemplateSaveFolder(const std::string& DataFolder, const std::string& Name);

// A template saved again: deletes each numbered medium of Folder ("n.ext"
// with n a number) that the new media list does not name, either because n
// is past its end or because item n has another extension. Other files stay.
void TidyTemplateMedia(const std::string& Folder, const std::vector<std::string>& Files);

// Whether the template or effect in FileName animates: some element of its
// document is a layer's second key frame ("KeyFrame1"). False for a missing
// or unreadable file.
bool IsAnimationTemplateFile(const std::string& FileName);

}  // namespace zt::app
