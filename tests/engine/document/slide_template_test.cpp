// Slide templates: the packing of media paths that makes a template folder
// self-contained, the template writer's copies, and the loader's checks.

#include "engine/document/slide_template.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "document_fixtures.h"
#include "engine/document/document_paths.h"
#include "engine/document/slide_document.h"
#include "engine/layers/layer_kinds.h"
#include "engine/layers/orv_layers.h"
#include "engine/scene/layer_image.h"
#include "engine/text/text_data.h"

namespace zt::engine {
namespace {

// Tests work in two trees of the base fixture: root_ holds the user's own files and the template
// folders, while program_ stands for the program folder, whose files are stored as paths relative
// to it and are not copied.
class SlideTemplate : public testing::DocumentTest {
 protected:
  // A slide with one photo layer per picture file.
  std::unique_ptr<TSlide> slideOf(const std::vector<std::string>& photos) {
    auto slide = std::make_unique<TSlide>();
    // A picture named twice gives two layers with the same path, which the tests use to show that
    // one file is copied only once.
    for (const std::string& photo : photos) {
      auto layer = std::make_unique<TLayerImage>();
      // This is an EXPECT because gtest's fatal ASSERT macros need a function returning void, and
      // this one returns the slide.
      EXPECT_TRUE(layer->loadImage(photo, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE));
      // The slide takes ownership here, so the layer pointer is empty afterwards and anything set
      // on the layer must come before this call.
      slide->Add(std::move(layer));
    }
    return slide;
  }
};

TEST_F(SlideTemplate, PathsArePackedByFolderAndNumbered) {
  const std::string cat = picture(root_ + "/Photos/Cat.JPG");
  const std::string dog = picture(root_ + "/Photos/dog.png");
  const std::string wood = picture(program_ + "/Textures/wood.jpg");
  TTemplateFileList list;
  struct Case {
    std::string path;
    std::string stored;
  };
  const Case cases[] = {
      {cat, "0.JPG"},                        // outside the program folder: a number and its extension
      {wood, "\\Textures\\wood.jpg"},        // a program folder tail
      {cat, "0.JPG"},                        // the same file keeps its number
      {dog, "1.png"},                        // a second file is appended
      {root_ + "/Photos/gone.jpg", root_ + "/Photos/gone.jpg"},  // missing: unchanged
      {"*BGDATA*;0;1;", "*BGDATA*;0;1;"},    // a description: unchanged
      {"", ""},
  };
  // The cases share one list and depend on their order: cat takes number 0, wood takes no number,
  // the second cat finds its old entry, and dog therefore gets 1. Reordering the table changes the
  // expected names.
  for (const Case& c : cases) EXPECT_EQ(PackTemplateFilePath(c.path, &list), c.stored) << c.path;
  // The list keeps the files' own letter case, so they can be copied.
  EXPECT_EQ(list, (TTemplateFileList{cat, dog}));
  // Without a list there is nowhere to record a file to copy, so the path must stay usable as it
  // is and comes back unpacked.
  EXPECT_EQ(PackTemplateFilePath(cat, nullptr), cat);
}

// The path sits inside a serialized text description, so packing has to change that one value and
// leave a string that LoadFromString still accepts.
TEST_F(SlideTemplate, TextFillTextureIsPackedInsideTheDescription) {
  const std::string texture = picture(root_ + "/fills/Gold.png");
  TTextData data;
  data.SetFillTextureName(texture);
  const std::string description = data.SaveToString();
  // The list already holds one file, so the texture gets the next index and is stored as 1.png.
  // This shows that numbering runs on across everything packed into the same template.
  TTemplateFileList list{root_ + "/other.jpg"};
  const std::string packed = PackTextDataPaths(description, &list);
  TTextData back;
  ASSERT_TRUE(back.LoadFromString(packed));
  EXPECT_EQ(back.FillTextureName(), "1.png");
  EXPECT_EQ(list.back(), texture);
  EXPECT_EQ(PackTextDataPaths(description, nullptr), description);
  EXPECT_EQ(PackTextDataPaths("no description", &list), "no description");
}

// Packing and resolving both rewrite the text of the same element tree, so the photo goes from its
// full path to 0.png and then to the path of the copy in the template folder.
TEST_F(SlideTemplate, BackgroundDataPathsArePackedAndResolvedInPlace) {
  const std::string photo = picture(root_ + "/p/Sky.png");
  TElementDocXML layer("Layer0");
  TElementDocXML* data = layer.AddElement("BackgroundData");
  data->AddElement("Texture")->SetText(program_ + "/Textures/none.jpg");
  data->AddElement("photo")->SetText(photo);
  // The mask names the very file that the photo element gets packed for, so its unchanged text
  // shows that the element decides, not the file.
  data->AddElement("Mask")->SetText(photo);
  TTemplateFileList list;
  PackBackgroundDataPaths(&layer, &list);
  EXPECT_EQ(data->Elements()[0]->Text(), program_ + "/Textures/none.jpg");  // missing: unchanged
  EXPECT_EQ(data->Elements()[1]->Text(), "0.png");
  EXPECT_EQ(data->Elements()[2]->Text(), photo);  // masks are not packed

  // The template folder holds the copy under its number.
  picture(root_ + "/tpl/0.png");
  // The context carries the template's folder with its trailing slash, and the bare number left by
  // packing is looked up there.
  ResolveBackgroundDataPaths(&layer, TDocumentContext{root_ + "/tpl/", false});
  EXPECT_EQ(data->Elements()[1]->Text(), root_ + "/tpl/0.png");
}

// Full round trip: save, delete the user's original, load, then save over the same folder. Only
// the copied photo may depend on the template folder; the program's texture is still found in the
// program folder.
TEST_F(SlideTemplate, SavedTemplateFolderIsSelfContained) {
  const std::string cat = picture(root_ + "/Photos/Cat.JPG", 10, 10);
  const std::string wood = picture(program_ + "/Textures/wood.jpg", 6, 6);
  const std::string folder = root_ + "/templates/Mine/";
  std::filesystem::create_directories(folder);
  auto slide = slideOf({cat, wood, cat});
  TTemplateFileList list;
  ASSERT_TRUE(SaveSlideTemplate(slide.get(), folder, &list));
  // Three layers leave a single entry, since cat is used twice and wood is stored as a program
  // folder tail. The entry's index, 0, names the copy 0.JPG.
  EXPECT_EQ(list, (TTemplateFileList{cat}));
  EXPECT_EQ(bytesOf(folder + "0.JPG"), bytesOf(cat));
  EXPECT_EQ(rootChildren(folder + "Template.tmplm").front(), "Ver");

  // The photo moves away: the template still finds its copy.
  std::filesystem::remove(cat);
  TSlide loaded;
  ASSERT_TRUE(LoadSlideTemplate(&loaded, folder + "Template.tmplm", false, false));
  ASSERT_EQ(loaded.Count(), 3);
  std::vector<std::string> paths;
  for (int i = 0; i < loaded.Count(); ++i)
    paths.push_back(TEXTURES[0]->getPath(dynamic_cast<TLayerImage*>(loaded.GetItems(i))->mTextureId));
  std::vector<std::string> expected{folder + "0.JPG", folder + "0.JPG", wood};
  // Both lists are sorted so that the comparison checks which files were found and not the order
  // in which the layers came back.
  std::sort(paths.begin(), paths.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(paths, expected);

  // Saved again into its own folder, it keeps its media.
  ASSERT_TRUE(SaveSlideTemplate(&loaded, folder, &list));
  // The writer starts the list afresh, so the old cat entry is gone. The only entry is now folder
  // + "0.JPG", whose copy would also be called 0.JPG: source and destination are the same file,
  // and the save must not destroy it.
  EXPECT_EQ(list, (TTemplateFileList{folder + "0.JPG"}));
  TSlide again;
  EXPECT_TRUE(LoadSlideTemplate(&again, folder + "Template.tmplm", false, false));
  EXPECT_EQ(again.Count(), 3);
}

// Every refusal returns false: a foreign root element, a layer class the loader does not know, a
// file that does not exist and a null slide.
TEST_F(SlideTemplate, LoaderRefusesOtherDocumentsAndUnknownLayers) {
  const std::string project = root_ + "/show.zent";
  writeDocument(project, "<?xml version=\"1.0\" encoding=\"UTF-16\"?><VelmoraPRO><LayerCount>1</LayerCount>"
                         "<Layer0><Class>TLayerImage</Class></Layer0></VelmoraPRO>");
  // The slide starts with one layer so that the count of 0 below proves the loader emptied it,
  // even though the document was refused.
  auto slide = slideOf({picture(root_ + "/a.png")});
  EXPECT_FALSE(LoadSlideTemplate(slide.get(), project, false, false));
  EXPECT_EQ(slide->Count(), 0);  // cleared

  const std::string unknown = root_ + "/u/Template.tmplm";
  std::filesystem::create_directories(root_ + "/u");
  writeDocument(unknown, "<?xml version=\"1.0\" encoding=\"UTF-16\"?><LumaretProTemplate><LayerCount>1</LayerCount>"
                         "<Layer0><Class>TSomethingElse</Class></Layer0></LumaretProTemplate>");
  EXPECT_FALSE(LoadSlideTemplate(slide.get(), unknown, false, false));
  EXPECT_FALSE(LoadSlideTemplate(slide.get(), root_ + "/nothing.tmplm", false, false));
  EXPECT_FALSE(LoadSlideTemplate(nullptr, unknown, false, false));
}

// The document stores the grey picture as a program folder tail. The last argument of the loader
// decides whether that picture is swapped for DoubleClick.jpg or loaded as named.
TEST_F(SlideTemplate, PlaceholderPhotoIsReplacedOnlyWhenAskedFor) {
  const std::string placeholder = picture(program_ + "/Templates/gray_image_lumaret_pro.jpg", 4, 4);
  const std::string replacement = picture(program_ + "/Resources/DoubleClick.jpg", 6, 6);
  const std::string file = root_ + "/t/Template.tmplm";
  std::filesystem::create_directories(root_ + "/t");
  writeDocument(file, "<?xml version=\"1.0\" encoding=\"UTF-16\"?><LumaretProTemplate><LayerCount>1</LayerCount>"
                      "<Layer0><Class>TLayerImage</Class>"
                      "<Texture>\\Templates\\gray_image_lumaret_pro.jpg</Texture></Layer0></LumaretProTemplate>");
  // A fresh slide is loaded for each flag value, so the second result cannot be left over from the
  // first.
  for (const auto& [usePlaceholder, expected] : {std::pair{true, replacement}, std::pair{false, placeholder}}) {
    TSlide slide;
    ASSERT_TRUE(LoadSlideTemplate(&slide, file, false, usePlaceholder));
    EXPECT_EQ(TEXTURES[0]->getPath(dynamic_cast<TLayerImage*>(slide.GetItems(0))->mTextureId), expected);
  }
}

TEST_F(SlideTemplate, TemplateSlideWithoutItsMaskFallsBackToItsTransition) {
  int loads = 0;
  SetGradientMaskLoader([&](int, const std::string&) { return ++loads > 0; });
  const std::string file = root_ + "/m/Template.tmplm";
  std::filesystem::create_directories(root_ + "/m");
  writeDocument(file, "<?xml version=\"1.0\" encoding=\"UTF-16\"?><LumaretProTemplate><Transition>3</Transition>"
                      "<LayerCount>1</LayerCount><Layer0><Class>TLayerImage</Class></Layer0></LumaretProTemplate>");
  TSlide slide;
  // Set before loading, because the document below names a transition but no mask, and the slide's
  // animation has to come through the load unchanged.
  slide.mAnimation = saBlur;
  ASSERT_TRUE(LoadSlideTemplate(&slide, file, false, false));
  EXPECT_EQ(slide.mAnimation, saBlur);
  EXPECT_EQ(loads, 0);
  // The lambda refers to the local counter, so it has to be uninstalled before the test returns.
  SetGradientMaskLoader(nullptr);
}

// The media inside a shape's description and a text's description travel
// with the template like photos do.
TEST_F(SlideTemplate, DescriptionMediaOfTheKindsArePackedAndFoundAgain) {
  const std::string photo = picture(root_ + "/Photos/Sea.png", 8, 8);
  const std::string fill = picture(root_ + "/Fills/Grain.png", 4, 4);
  const std::string folder = root_ + "/templates/Kinds/";
  std::filesystem::create_directories(folder);
  TSlide slide;
  auto shape = std::make_unique<TOrvLayerRectangle>();
  shape->BackgroundData.BackgroundType = btPhoto;
  shape->BackgroundData.PhotoFile = photo;
  shape->renderLevel = 1;
  auto text = std::make_unique<TOrvLayerText>();
  text->TextData.SetFillTextureName(fill);
  text->renderLevel = 2;
  slide.Add(std::move(shape));
  slide.Add(std::move(text));
  TTemplateFileList list;
  ASSERT_TRUE(SaveSlideTemplate(&slide, folder, &list));
  // Photos from background data and fills from text data share one numbering: the shape's photo is
  // 0 and the text's fill is 1, matching the copies checked below.
  EXPECT_EQ(list, (TTemplateFileList{photo, fill}));
  EXPECT_EQ(bytesOf(folder + "0.png"), bytesOf(photo));
  EXPECT_EQ(bytesOf(folder + "1.png"), bytesOf(fill));
  std::filesystem::remove(photo);
  std::filesystem::remove(fill);

  TSlide loaded;
  ASSERT_TRUE(LoadSlideTemplate(&loaded, folder + "Template.tmplm", false, false));
  ASSERT_EQ(loaded.Count(), 2);
  // Layers are told apart by the data they carry and not by index: one without background data has
  // to be the text layer.
  for (int i = 0; i < loaded.Count(); ++i) {
    TLayer* layer = loaded.GetItems(i);
    if (TBackgroundData* data = LayerBackgroundData(layer)) {
      EXPECT_EQ(data->PhotoFile, folder + "0.png");
      EXPECT_EQ(data->BackgroundType, btPhoto);
    } else {
      ASSERT_NE(LayerTextData(layer), nullptr);
      EXPECT_EQ(LayerTextData(layer)->FillTextureName(), folder + "1.png");
    }
  }
}

}  // namespace
}  // namespace zt::engine
