/*
 * Stores a slide style as a document and reads it back. The style is a set of template layers:
 * three text roles, three 3D text roles, a background and a shape, each held as a layer object.
 * Saving writes them into one element tree while gathering their media in one list, then copies
 * the media, then flushes the document. Loading starts from fresh templates and lays the stored
 * values over them, so whatever the document lacks keeps its default. Stored media paths are
 * resolved against the document's own folder.
 */
#include "engine/document/style_document.h"

#include <array>
#include <exception>
#include <utility>

#include "engine/document/document_values.h"
#include "engine/document/layer_kind_values.h"
#include "engine/document/slide_document.h"
#include "engine/document/slide_template.h"
#include "foundation/app_log.h"
#include "foundation/path_forms.h"
#include "foundation/project_file.h"

namespace zt::engine {
namespace {

constexpr std::string_view kKeyFrameName = "KeyFrame";
// Index i here names the role at index i of the layer arrays built in both saving and loading. The
// order title, subtitle, text must therefore stay the same in all of them, or a role would be
// stored under another's name.
constexpr std::array<std::string_view, 3> kTextRoleNames{"StyleTitle", "StyleSubtitle", "StyleText"};
constexpr std::array<std::string_view, 3> k3DTextRoleNames{"Style3DTitle", "Style3DSubtitle", "Style3DText"};

std::string folderOf(const std::string& fileName) {
  const std::string native = toNativePath(fileName);
  const std::size_t slash = native.find_last_of('/');
  return slash == std::string::npos ? std::string("./") : native.substr(0, slash + 1);
}

// Makes sure the layer has at least one key frame. readTemplateKeyFrames only assigns to frames
// that already exist, so in a layer without one the stored key frame would be lost.
template <class Layer>
std::unique_ptr<Layer> freshTemplate() {
  auto layer = std::make_unique<Layer>();
  if (layer->mKeyFrames.Count() == 0) layer->mKeyFrames.Add(std::make_unique<TKeyFrame>());
  return layer;
}

// Key frame 0 of a template and its placement set; a fresh key frame's
// values for a template without one.
void writeTemplateKeyFrame(TProjectFile& f, TElementDocXML* e, const TLayer& layer) {
  const TKeyFrame* first = layer.mKeyFrames.Count() > 0 ? layer.mKeyFrames.GetItems(0) : nullptr;
  const TKeyFrame fresh;
  WriteKeyFrameToXML(&f, e, std::string(kKeyFrameName), first != nullptr ? *first : fresh);
}

// The order matters: SaveToXML first puts the values into the element, then the paths are packed
// there in place. The layer's own data keeps its full paths, and the files to copy are added to
// media.
void writeBackgroundData(TProjectFile& f, TElementDocXML* e, const TBackgroundData& data, TTemplateFileList& media) {
  data.SaveToXML(&f, e);
  PackBackgroundDataPaths(e, &media);
}

// Every key frame of the template takes the stored key frame (a fresh one
// with the stored values); without a stored one the template keeps its own.
void readTemplateKeyFrames(const TElementDocXML* e, TLayer& layer) {
  const TElementDocXML* stored = FindChildIgnoringCase(e, kKeyFrameName);
  if (stored == nullptr) return;
  // Values missing from the stored element come from this fresh key frame, not from the template's
  // own.
  TKeyFrame read;
  ReadKeyFrameFromXML(stored, read);
  for (int i = 0; i < layer.mKeyFrames.Count(); ++i) layer.mKeyFrames.GetItems(i)->Assign(read, false);
}

// The reverse of writing: the paths are resolved inside the element first, so that LoadFromXML
// already picks up the resolved ones.
void readBackgroundData(TProjectFile& f, TElementDocXML* e, TBackgroundData& data, const TDocumentContext& context) {
  ResolveBackgroundDataPaths(e, context);
  data.LoadFromXML(&f, e);
}

}  // namespace

TSlideStyle::TSlideStyle() { resetTemplates(); }

TSlideStyle::~TSlideStyle() = default;

// Replaces all the layer objects, so raw pointers to the earlier ones must be fetched again after
// this call. StyleName and PreviewPath are left alone.
void TSlideStyle::resetTemplates() {
  FBackGround = freshTemplate<TOrvLayerBackground>();
  F3DTitle = freshTemplate<TOrvLayer3DText>();
  F3DSubtitle = freshTemplate<TOrvLayer3DText>();
  F3DText = freshTemplate<TOrvLayer3DText>();
  FTitle = freshTemplate<TOrvLayerText>();
  FSubtitle = freshTemplate<TOrvLayerText>();
  FText = freshTemplate<TOrvLayerText>();
  FShape = freshTemplate<TOrvLayerRectangle>();
}

void TSlideStyle::LoadPreviewImage(const std::string& Path) {
  // A path without a file keeps the preview set before.
  if (StoredFileExists(Path)) PreviewPath = Path;
}

bool TSlideStyle::SaveSlideStyleXML(const std::string& FileName) const {
  // A name that is empty or only spaces and tabs is refused before anything is opened.
  if (FileName.find_first_not_of(" \t") == std::string::npos) return false;
  // One list serves the whole document, so that two different files never share a number. If the
  // title's texture is the first file listed it is number 0, and a background photo listed next is
  // number 1. A separate list per element would start again at 0 and overwrite copies.
  TTemplateFileList media;
  TProjectFile f;
  f.SetFileName(toNativePath(FileName));
  try {
    f.OpenFile(false);
    TElementDocXML* root = f.AddElementXML(std::string(kStyleRootName), nullptr);
    TElementDocXML* style = f.AddElementXML("SlideStyle", root);
    f.WriteString(style, "StyleName", StyleName);

    TElementDocXML* texts = f.AddElementXML("SlideText", style);
    const std::array<const TOrvLayerText*, 3> textRoles{FTitle.get(), FSubtitle.get(), FText.get()};
    for (std::size_t i = 0; i < textRoles.size(); ++i) {
      TElementDocXML* e = f.AddElementXML(std::string(kTextRoleNames[i]), texts);
      writeTemplateKeyFrame(f, e, *textRoles[i]);
      // Only the saved string is packed; the layer keeps its texture path.
      f.WriteString(e, "TextData", PackTextDataPaths(textRoles[i]->TextData.SaveToString(), &media));
    }

    TElementDocXML* texts3D = f.AddElementXML("Slide3DText", style);
    const std::array<const TOrvLayer3DText*, 3> roles3D{F3DTitle.get(), F3DSubtitle.get(), F3DText.get()};
    for (std::size_t i = 0; i < roles3D.size(); ++i) {
      TElementDocXML* e = f.AddElementXML(std::string(k3DTextRoleNames[i]), texts3D);
      writeTemplateKeyFrame(f, e, *roles3D[i]);
      writeBackgroundData(f, e, roles3D[i]->BackgroundData, media);
      Write3DTextFields(f, e, *roles3D[i]);
    }

    // The background is stored without a key frame, and loading reads none for it.
    writeBackgroundData(f, f.AddElementXML("BackGround", style), FBackGround->BackgroundData, media);

    TElementDocXML* shape = f.AddElementXML("ShapeStyle", style);
    writeTemplateKeyFrame(f, shape, *FShape);
    writeBackgroundData(f, shape, FShape->BackgroundData, media);
  } catch (const std::exception& error) {
    // Copying starts only once the tree is complete, so an error here leaves no new media in the
    // folder.
    AppLog().LogE(error);
    f.CloseFile();
    return false;
  }
  // The media go first: a document is only put in place when every file it
  // names is beside it.
  const bool copied = CopyTemplateMedia(media, folderOf(FileName));
  const bool flushed = copied && f.FlushXML();
  const bool closed = f.CloseFile();
  return flushed && closed;
}

bool TSlideStyle::LoadSlideStylecXML(const std::string& FileName) {
  // Runs before the file is opened, so a document that cannot be opened leaves default templates.
  // An error further on keeps the roles read up to then, while the result is false.
  resetTemplates();
  const TDocumentContext context{folderOf(FileName), false};
  TProjectFile f;
  try {
    f.SetFileName(toNativePath(FileName));
    f.OpenFile(true);
    const TElementDocXML* root = f.GetRoot();
    // The root's name is not compared; a "SlideStyle" child is what makes the document a style.
    TElementDocXML* style = FindChildIgnoringCase(root, "SlideStyle");
    if (style == nullptr) {
      AppLog().LogW("The style document " + FileName + " holds no style");
      f.CloseFile();
      return false;
    }
    StyleName = f.ReadString(style, "StyleName", StyleName);

    const TElementDocXML* texts = FindChildIgnoringCase(style, "SlideText");
    const std::array<TOrvLayerText*, 3> textRoles{FTitle.get(), FSubtitle.get(), FText.get()};
    for (std::size_t i = 0; i < textRoles.size(); ++i) {
      const TElementDocXML* e = FindChildIgnoringCase(texts, kTextRoleNames[i]);
      // A role that is not stored keeps its fresh template and does not fail the load.
      if (e == nullptr) continue;
      TTextData& data = textRoles[i]->TextData;
      const std::string stored = ReadText(e, "TextData", {});
      // An empty description is not parsed, which keeps the default text data. The texture's path
      // is part of the description, so it can be resolved only after this step.
      if (!stored.empty()) data.LoadFromString(stored);
      data.SetFillTextureName(ResolveDocumentPath(data.FillTextureName(), context));
      readTemplateKeyFrames(e, *textRoles[i]);
    }

    const TElementDocXML* texts3D = FindChildIgnoringCase(style, "Slide3DText");
    const std::array<TOrvLayer3DText*, 3> roles3D{F3DTitle.get(), F3DSubtitle.get(), F3DText.get()};
    for (std::size_t i = 0; i < roles3D.size(); ++i) {
      TElementDocXML* e = FindChildIgnoringCase(texts3D, k3DTextRoleNames[i]);
      if (e == nullptr) continue;
      readBackgroundData(f, e, roles3D[i]->BackgroundData, context);
      Read3DTextFields(e, *roles3D[i]);
      readTemplateKeyFrames(e, *roles3D[i]);
    }

    if (TElementDocXML* e = FindChildIgnoringCase(style, "BackGround"))
      readBackgroundData(f, e, FBackGround->BackgroundData, context);
    if (TElementDocXML* e = FindChildIgnoringCase(style, "ShapeStyle")) {
      readBackgroundData(f, e, FShape->BackgroundData, context);
      readTemplateKeyFrames(e, *FShape);
    }
    f.CloseFile();
    return true;
  } catch (const std::exception& error) {
    AppLog().LogW("The style document " + FileName + " could not be read: " + error.what());
    f.CloseFile();
    return false;
  }
}

std::string StoreStyleMediaPath(const std::string& Path, TTemplateFileList* MediaList) {
  return PackTemplateFilePath(Path, MediaList);
}

// StyleFolder may come with or without its final separator; it is added here because names are
// resolved against a folder that ends in one.
std::string ResolveStyleMediaPath(const std::string& Name, const std::string& StyleFolder) {
  return ResolveDocumentPath(Name, TDocumentContext{withFinalSlash(toNativePath(StyleFolder)), false});
}

}  // namespace zt::engine
