// A document streamed into its container against the same document built as
// a tree and flushed: the files must be the same bytes, and every step the
// stream cannot write as the tree would must be refused (no file then).

#include "foundation/xml_stream_writer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/project_file.h"

namespace zt {
namespace {

namespace fs = std::filesystem;
using Script = std::function<void(TProjectFile&)>;

struct Saved {
  bool flushed = false;
  bool refused = false;
  bool exists = false;
  std::string bytes;
};

class XmlStreamWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(std::getenv("TMPDIR")) / ("xml_stream_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    std::ofstream(folder_ / "blob.bin", std::ios::binary) << "embedded bytes";
  }
  void TearDown() override { fs::remove_all(folder_); }

  Saved save(const Script& script, bool streamed, const std::string& name) {
    Saved saved;
    const std::string path = (folder_ / name).string();
    TProjectFile f;
    f.DecimalMark = '.';
    f.SetFileName(path);
    f.OpenFile(false);
    if (streamed) f.StreamDocument();
    script(f);
    saved.flushed = f.FlushXML();
    saved.refused = f.StreamRefused();
    f.CloseFile();
    saved.exists = fs::exists(path);
    std::ifstream in(path, std::ios::binary);
    saved.bytes.assign(std::istreambuf_iterator<char>(in), {});
    return saved;
  }
  std::string blobFile() const { return (folder_ / "blob.bin").string(); }

  fs::path folder_;
};

struct Case {
  const char* what;
  Script script;
};

TEST_F(XmlStreamWriter, StreamedDocumentsAreTheBytesOfTheTree) {
  const std::string blob = blobFile();
  const std::vector<Case> cases = {
      {"no root at all", [](TProjectFile&) {}},
      {"nested elements closed several levels at once",
       [](TProjectFile& f) {
         TElementDocXML* root = f.AddElementXML("Root", nullptr);
         TElementDocXML* a = f.AddElementXML("A", root);
         TElementDocXML* b = f.AddElementXML("B", a);
         TElementDocXML* c = f.AddElementXML("C", b);
         f.WriteInteger(c, "Deep", -9223372036854775807LL - 1);
         f.WriteDouble(root, "Back", 0.1);
       }},
      {"values, empty elements and every value kind",
       [](TProjectFile& f) {
         TElementDocXML* root = f.AddElementXML("Root", nullptr);
         f.WriteString(root, "Empty", "");
         f.WriteString(root, "Blanks", "  \t ");
         f.WriteInteger(root, "Int", 1234567890123);
         f.WriteDouble(root, "Dbl", -2.5e300);
         f.WriteDouble(root, "Third", 1.0 / 3.0);
         f.WriteBoolean(root, "Yes", true);
         f.WriteBoolean(root, "No", false);
         f.WriteDateTime(root, "When", TDateTime{2024, 2, 29, 7, 5, 9, 0});
         f.AddElementXML("Childless", root);
         TElementDocXML* last = f.AddElementXML("Last", root);
         f.AddElementXML("AlsoChildless", last);
       }},
      {"escapes, non-ASCII and ill-formed UTF-8 in names and texts",
       [](TProjectFile& f) {
         TElementDocXML* root = f.AddElementXML("Кор<ень>", nullptr);
         f.WriteString(root, "T", "a<b>c &lt; &gt; &amp; <![CDATA[x]]>");
         f.WriteString(root, "Юникод", "Привет, мир 😀 €");
         f.WriteString(root, "Bad", "\xFF \x80\xBF x\xC3");       // lone bytes, a sequence cut by a blank
         f.WriteString(root, "Cut", "\xE2\x82");                  // a sequence cut by the end of the text
         f.WriteString(root, "Surrogate", "\xED\xA0\x80\xF4\x90\x80\x80");
         f.WriteString(root, "Overlong\xC0\xAF", "\xC0\xAF<\xE0\x80\x80>");
         f.WriteString(root, std::string("Nul\0in", 6), std::string("a\0b", 3));
       }},
      {"texts set on elements before their children or their close",
       [](TProjectFile& f) {
         TElementDocXML* root = f.AddElementXML("Root", nullptr);
         root->SetText("root <text>");
         TElementDocXML* a = f.AddElementXML("A", root);
         a->SetText("written with the first child");
         a->SetName("Renamed");
         f.WriteInteger(a, "Child", 1);
         TElementDocXML* b = f.AddElementXML("B", root);
         b->SetText("written at its close");
         f.WriteInteger(root, "After", 2);
       }},
      {"blobs and files",
       [&blob](TProjectFile& f) {
         TElementDocXML* root = f.AddElementXML("Root", nullptr);
         const std::vector<std::uint8_t> bytes{1, 2, 3, 0, 255};
         EXPECT_TRUE(f.WriteStream(root, "Stream", bytes));
         EXPECT_TRUE(f.WriteStream(root, "EmptyStream", {}));
         EXPECT_TRUE(f.WriteFile(root, "File", blob));
         f.WriteInteger(root, "After", 3);
       }},
      {"a larger document than the first buffer",
       [](TProjectFile& f) {
         TElementDocXML* root = f.AddElementXML("Root", nullptr);
         for (int i = 0; i < 3000; ++i) {
           TElementDocXML* e = f.AddElementXML("Item" + std::to_string(i), root);
           f.WriteDouble(e, "Value", i * 0.001);
           f.WriteString(e, "Text", std::string(std::size_t(i % 40), 'x') + "ё");
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Saved tree = save(c.script, false, "tree.doc");
    const Saved stream = save(c.script, true, "stream.doc");
    ASSERT_TRUE(tree.flushed);
    EXPECT_FALSE(stream.refused);
    EXPECT_TRUE(stream.flushed);
    EXPECT_EQ(stream.bytes, tree.bytes);
  }
}

TEST_F(XmlStreamWriter, StepsTheStreamCannotWriteAreRefusedAndNoFileIsLeft) {
  TElementDocXML foreign("Foreign");
  const std::vector<Case> cases = {
      {"a value of an element already closed",
       [](TProjectFile& f) {
         TElementDocXML* root = f.AddElementXML("Root", nullptr);
         TElementDocXML* a = f.AddElementXML("A", root);
         f.AddElementXML("B", root);
         f.WriteInteger(a, "Late", 1);
       }},
      {"a child of an element already closed",
       [](TProjectFile& f) {
         TElementDocXML* root = f.AddElementXML("Root", nullptr);
         TElementDocXML* a = f.AddElementXML("A", root);
         f.WriteInteger(root, "Next", 1);
         f.AddElementXML("Late", a);
       }},
      {"a text changed after it was written",
       [](TProjectFile& f) {
         TElementDocXML* root = f.AddElementXML("Root", nullptr);
         TElementDocXML* a = f.AddElementXML("A", root);
         f.WriteInteger(a, "Child", 1);
         a->SetText("too late");
       }},
      {"a name changed after it was written",
       [](TProjectFile& f) {
         TElementDocXML* root = f.AddElementXML("Root", nullptr);
         f.WriteInteger(root, "Child", 1);
         root->SetName("Other");
       }},
      {"a child added to a handle directly",
       [](TProjectFile& f) {
         TElementDocXML* root = f.AddElementXML("Root", nullptr);
         TElementDocXML* a = f.AddElementXML("A", root);
         a->AddElement("Hidden");
       }},
      {"a second root",
       [](TProjectFile& f) {
         f.AddElementXML("Root", nullptr);
         f.AddElementXML("Again", nullptr);
       }},
      {"an element the writer did not give",
       [&foreign](TProjectFile& f) {
         f.AddElementXML("Root", nullptr);
         f.WriteInteger(&foreign, "Value", 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Saved stream = save(c.script, true, "refused.doc");
    EXPECT_TRUE(stream.refused);
    EXPECT_FALSE(stream.flushed);
    EXPECT_FALSE(stream.exists);
  }
}

}  // namespace
}  // namespace zt
