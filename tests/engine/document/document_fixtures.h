#pragma once
// A global show on recording backends for the document tests: both slots'
// texture managers and geometry containers, a scratch folder with a program
// folder inside it ($ZENTAVO_HOME), and helpers that write picture files and
// build documents by hand.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/gpu/geometry_container.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "fake_buffer_backend.h"
#include "fake_texture_backend.h"
#include "foundation/project_file.h"
#include "platform/imaging/image_writer.h"
#include "platform/raster/bitmap32.h"

namespace zt::engine::testing {

class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = std::string(tmp != nullptr ? tmp : "/tmp") + "/zt-document-XXXXXX";
    ASSERT_NE(::mkdtemp(base.data()), nullptr);
    root_ = base;
    program_ = root_ + "/program";
    std::filesystem::create_directories(program_ + "/Resources/Transitions");
    std::filesystem::create_directories(program_ + "/Textures");
    const char* oldHome = std::getenv("ZENTAVO_HOME");
    if (oldHome != nullptr) oldHome_ = oldHome, hadHome_ = true;
    ::setenv("ZENTAVO_HOME", program_.c_str(), 1);

    for (std::size_t slot = 0; slot < 2; ++slot) {
      TEXTURES[slot] = std::make_shared<TTextureContainerGroup>(&textureBackend_);
      TEXTURES[slot]->Init(false, 4096);
      geometry_[slot] = std::make_unique<TGeometryContainer>(std::make_shared<FakeBufferBackend>());
      geometry_[slot]->Init(65535, 65535);
      GeometryContainers[slot] = geometry_[slot].get();
    }
    show_ = std::make_unique<TSlideContainer>(&graphics_);
    SlideShow.store(show_.get());
  }

  void TearDown() override {
    SlideShow.store(nullptr);
    show_.reset();
    for (auto& entry : GeometryContainers) entry = nullptr;
    for (auto& manager : TEXTURES) manager.reset();
    if (hadHome_)
      ::setenv("ZENTAVO_HOME", oldHome_.c_str(), 1);
    else
      ::unsetenv("ZENTAVO_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // A picture file of one grey colour (the format from the extension).
  std::string picture(const std::string& path, int width = 8, int height = 4) const {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(imaging::saveImage(raster::Bitmap32(width, height, 0xFF808080u), path).ok()) << path;
    return path;
  }

  static std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static void writeText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  // A container at path holding the XML text as its document.
  static void writeDocument(const std::string& path, const std::string& xml) {
    TProjectFile f;
    f.SetFileName(path);
    f.OpenFile(false);
    ASSERT_TRUE(f.RevazeXML().LoadFromString(xml));
    ASSERT_TRUE(f.FlushXML());
    ASSERT_TRUE(f.CloseFile());
  }

  // The names of the root's children of the document at path.
  static std::vector<std::string> rootChildren(const std::string& path) {
    TProjectFile f;
    f.SetFileName(path);
    f.OpenFile(true);
    std::vector<std::string> names;
    if (const TElementDocXML* root = f.GetRoot())
      for (const auto& child : root->Elements()) names.push_back(child->Name());
    return names;
  }

  TSlideContainer& show() { return *show_; }

  std::string root_;
  std::string program_;
  FakeTextureBackend textureBackend_;

 private:
  TSilentShowGraphics graphics_;
  std::unique_ptr<TGeometryContainer> geometry_[2];
  std::unique_ptr<TSlideContainer> show_;
  std::string oldHome_;
  bool hadHome_ = false;
};

}  // namespace zt::engine::testing
