#include "foundation/xml_dialect.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

namespace zt {
namespace {

namespace fs = std::filesystem;

// name{text}[child|child...]: braces only for a non-empty text, brackets only
// when there are children.
std::string dump(const TElementDocXML& e) {
  std::string out = e.Name();
  if (!e.Text().empty()) out += "{" + e.Text() + "}";
  if (!e.Elements().empty()) {
    out += "[";
    for (std::size_t i = 0; i < e.Elements().size(); ++i) {
      if (i > 0) out += "|";
      out += dump(*e.Elements()[i]);
    }
    out += "]";
  }
  return out;
}

std::string dump(TRevazeXML& doc) {
  EXPECT_LE(doc.Document().Elements().size(), 1u) << "the document node holds at most the root";
  return doc.Root() ? dump(*doc.Root()) : std::string();
}

std::string tempPath(const std::string& name) { return std::string(std::getenv("TMPDIR")) + "/" + name; }

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>";

struct ReadCase {
  const char* what;
  std::string text;
  std::string tree;
};

TEST(XmlDialect, ReadsWhateverTreeTheTokenRulesGive) {
  const std::vector<ReadCase> cases = {
      {"escaped signs", "<a>x &lt; y &gt; z</a>", "a{x < y > z}"},
      {"escapes unescaped once, left to right", "<a>&&lt;lt;&gt;&lt;</a>", "a{&<lt;><}"},
      {"ampersand entity is not understood", "<a>&amp;</a>", "a{&amp;}"},
      {"a greater-than sign in text", "<a>1 > 0</a>", "a{1 > 0}"},
      {"whitespace-only text is dropped", "<a> \r\n\t <b>x</b> \n </a>", "a[b{x}]"},
      {"other texts keep their blanks", "<a>  x  </a>", "a{  x  }"},
      {"the last text wins", "<a>one<b></b>two</a>", "a{two}[b]"},
      {"empty-element tag swallows its siblings", "<r><a/><b></b></r>", "r[a/[b|/r]]"},
      {"attribute stays in the name", "<r><a x=\"1\">t</a></r>", "r[a x=\"1\"{t}[/a[/r]]]"},
      {"name is not trimmed", "<a >x</a>", "a {x}[/a]"},
      {"comment is an element", "<r><!-- c --><b>x</b></r>", "r[!-- c --[b{x}|/r]]"},
      {"closing is case-sensitive", "<a>x</A>", "a{x}[/A]"},
      {"a text closing the element", "<a>/a<b></b></a>", "a"},
      {"only the first top-level element", "<a></a><b></b>", "a"},
      {"text before the first tag is ignored", "junk<a>x</a>", "a{x}"},
      {"repeated names keep their order", "<a><b>1</b><b>2</b></a>", "a[b{1}|b{2}]"},
      {"cdata keeps blanks and brackets", "<a><![CDATA[ <x> y ]]></a>", "a{ <x> y }"},
      {"cdata marker in any case", "<a><![cdata[1 < 2]]></a>", "a{1 < 2}"},
      {"cdata is unescaped like text", "<a><![CDATA[&lt;]]></a>", "a{<}"},
      {"blank cdata is dropped", "<a><![CDATA[   ]]></a>", "a"},
      {"cdata without end loses two characters", "<a><![CDATA[x</a>", "a{[CDATA[x}"},
      {"every cdata without end loses two characters", "<a><![cdata[x<![CDATA[y</a><b>", "a{[cdata[x[CDATA[y}"},
      {"declaration is dropped", std::string(kDeclaration) + "<a>x</a>", "a{x}"},
      {"declaration inside is dropped", "<a><?xml x?>t</a>", "a{t}"},
      {"upper-case declaration is an element", "<?XML v?><a></a>", "?XML v?[a]"},
      {"a less-than sign inside a tag", "<a<b>x</a<b>", "a<b{x}"},
      {"text after the last tag makes no token", "<a>x", "a"},
      {"an unclosed tag makes no token", "<a><b>x</b><c", "a[b{x}]"},
      {"unclosed elements stay open", "<a><b><c>deep", "a[b[c]]"},
      {"a bare closing slash at the top ends the document", "</><a></a>", ""},
      {"no tag at all", "just text", ""},
  };
  for (const auto& c : cases) {
    TRevazeXML doc;
    int errors = 0;
    doc.OnXMLError = [&errors](TRevazeXML&) { ++errors; };
    EXPECT_TRUE(doc.LoadFromString(c.text)) << c.what;
    EXPECT_EQ(dump(doc), c.tree) << c.what;
    EXPECT_EQ(errors, 0) << c.what;
  }
}

struct HandOverCase {
  const char* what;
  std::string text;
  std::vector<std::string> handed;  // each child of the root as it was handed over
};

TEST(XmlDialect, ChildrenOfTheRootAreHandedOverWhole) {
  const std::vector<HandOverCase> cases = {
      {"every closed child, in order", "<r><a>1</a><b><c>2</c></b>t</r>", {"a{1}", "b[c{2}]"}},
      {"a child left open is never handed over", "<r><a></a><b><c>", {"a"}},
      {"nothing after the root", "<r><a></a></r><b></b>", {"a"}},
      {"a stray closing tag opens a child that holds the rest", "<r></x><a></a></r>", {}},
      {"a root without children", "<a>x</a>", {}},
      {"a text closing a child", "<r><a>/a<b></b></a></r>", {"a", "b"}},
      {"grandchildren are not handed over", "<r><a><b></b><c></c></a></r>", {"a[b|c]"}},
  };
  for (const auto& c : cases) {
    TRevazeXML doc;
    std::vector<std::string> handed;
    std::vector<const TElementDocXML*> pointers;
    EXPECT_TRUE(doc.LoadFromString(c.text, [&](TElementDocXML& child) {
      handed.push_back(dump(child));
      pointers.push_back(&child);
    })) << c.what;
    EXPECT_EQ(handed, c.handed) << c.what;
    // The same tree as without hand-over, the children handed over being its own.
    TRevazeXML plain;
    plain.LoadFromString(c.text);
    EXPECT_EQ(dump(doc), dump(plain)) << c.what;
    ASSERT_TRUE(doc.Root() != nullptr) << c.what;
    ASSERT_LE(pointers.size(), doc.Root()->Elements().size()) << c.what;
    for (std::size_t i = 0; i < pointers.size(); ++i) {
      EXPECT_EQ(pointers[i], doc.Root()->Elements()[i].get()) << c.what;
      EXPECT_EQ(dump(*pointers[i]), handed[i]) << c.what << ": changed after it was handed over";
    }
  }
}

TEST(XmlDialect, AFailureAfterAHandOverKeepsWhatWasRead) {
  TRevazeXML doc;
  int errors = 0;
  doc.OnXMLError = [&errors](TRevazeXML&) { ++errors; };
  int handed = 0;
  EXPECT_TRUE(doc.LoadFromString("<r><a>1</a><b>2</b><c>3</c></r>", [&handed](TElementDocXML&) {
    if (++handed == 2) throw std::bad_alloc();
  }));
  EXPECT_EQ(dump(doc), "r[a{1}|b{2}]");
  EXPECT_EQ(errors, 0);
}

TEST(XmlDialect, EmptyTextFailsAndReportsTheDocument) {
  TRevazeXML doc;
  doc.CreateRoot("old");
  TRevazeXML* reported = nullptr;
  doc.OnXMLError = [&reported](TRevazeXML& d) { reported = &d; };
  EXPECT_FALSE(doc.LoadFromString(""));
  EXPECT_EQ(reported, &doc);
  EXPECT_EQ(doc.Root(), nullptr) << "the document is cleared";
}

TEST(XmlDialect, TokenizerKeepsKindsAndDropsTheDeclaration) {
  const TTagList tags = ParseTags(std::string(kDeclaration) + "<a> t <![CDATA[<b>]]></a>tail");
  ASSERT_EQ(tags.size(), 3u);
  EXPECT_TRUE(tags[0].IsTag);
  EXPECT_EQ(tags[0].Text, "a");
  EXPECT_FALSE(tags[1].IsTag);
  EXPECT_EQ(tags[1].Text, " t <b>");
  EXPECT_TRUE(tags[2].IsTag);
  EXPECT_EQ(tags[2].Text, "/a");

  TTagList more;
  AddTagToken(more, " \x01\t", false);
  AddTagToken(more, "?xml whatever", true);
  AddTagToken(more, " ?xml", true);  // only a leading "?xml" marks the declaration
  EXPECT_EQ(more.size(), 1u);
}

TEST(XmlDialect, WritesOnlyLessAndGreaterEscaped) {
  TRevazeXML doc;
  EXPECT_EQ(doc.AsString(), "") << "no root, no text";
  TElementDocXML* root = doc.CreateRoot("r");
  EXPECT_EQ(doc.AsString(), std::string(kDeclaration) + "<r></r>");
  root->AddElement("x<y")->SetText("a<b>c & \"q\" 'p'\n&lt;");
  root->AddElement("e");
  EXPECT_EQ(doc.AsString(),
            std::string(kDeclaration) + "<r><x&lt;y>a&lt;b&gt;c & \"q\" 'p'\n&lt;</x&lt;y><e></e></r>");
}

struct RoundTrip {
  std::string written;
  std::string readBack;
};

TEST(XmlDialect, RoundTripIsLossyOnlyWhereTheEscapingIs) {
  const std::vector<RoundTrip> cases = {
      {"a<b>c", "a<b>c"},
      {"&lt;", "<"},  // written unchanged, read back as the sign
      {"&amp;", "&amp;"},
      {"a & b", "a & b"},
      {"  x  ", "  x  "},
      {"   ", ""},
      {"Привет, мир", "Привет, мир"},
      {"line\r\nbreak", "line\r\nbreak"},
  };
  for (const auto& c : cases) {
    TRevazeXML doc;
    doc.CreateRoot("r")->AddElement("v")->SetText(c.written);
    TRevazeXML back;
    ASSERT_TRUE(back.LoadFromString(doc.AsString()));
    ASSERT_NE(back.Root(), nullptr);
    ASSERT_EQ(back.Root()->Elements().size(), 1u);
    EXPECT_EQ(back.Root()->Elements()[0]->Text(), c.readBack) << c.written;
  }
}

TEST(XmlDialect, ElementOperations) {
  TElementDocXML e("r");
  EXPECT_EQ(e.FirstElement(), nullptr);
  TElementDocXML* a = e.AddElement("a");
  e.AddElement("B")->AddElement("deep");
  e.AddElement("b");
  e.AddElement("c");
  EXPECT_EQ(e.FirstElement(), a);

  const TElementList bs = e.ElementsByName("b");
  ASSERT_EQ(bs.size(), 1u) << "names compare exactly";
  EXPECT_EQ(bs[0], e.Elements()[2].get());
  EXPECT_TRUE(e.ElementsByName("x").empty());

  EXPECT_FALSE(e.Delete(-1));
  EXPECT_FALSE(e.Delete(4));
  EXPECT_TRUE(e.Delete(1));
  EXPECT_EQ(dump(e), "r[a|b|c]");
  EXPECT_TRUE(e.Delete(2));
  EXPECT_EQ(dump(e), "r[a|b]");
  e.Clear();
  EXPECT_EQ(dump(e), "r");
}

TEST(XmlDialect, MoreThanFourHundredThousandTokensLoadWhole) {
  constexpr int kChildren = 150000;  // three tokens each
  TRevazeXML doc;
  TElementDocXML* root = doc.CreateRoot("r");
  for (int i = 0; i < kChildren; ++i) root->AddElement("v")->SetText(std::to_string(i));
  const std::string text = doc.AsString();
  EXPECT_GT(ParseTags(text).size(), 400000u);

  TRevazeXML back;
  ASSERT_TRUE(back.LoadFromString(text));
  ASSERT_NE(back.Root(), nullptr);
  ASSERT_EQ(back.Root()->Elements().size(), static_cast<std::size_t>(kChildren));
  EXPECT_EQ(back.Root()->Elements().front()->Text(), "0");
  EXPECT_EQ(back.Root()->Elements().back()->Text(), std::to_string(kChildren - 1));
}

TEST(XmlDialect, VeryDeepTreesNeitherOverflowNorLeak) {
  constexpr int kDepth = 1000000;
  std::string text;
  text.reserve(kDepth * 3);
  for (int i = 0; i < kDepth; ++i) text += "<a>";
  TRevazeXML doc;
  ASSERT_TRUE(doc.LoadFromString(text));
  int depth = 0;
  for (const TElementDocXML* e = doc.Root(); e != nullptr; e = e->FirstElement()) ++depth;
  EXPECT_EQ(depth, kDepth);
  const std::string written = doc.AsString();
  EXPECT_EQ(written.size(), std::string(kDeclaration).size() + kDepth * 7u);
  doc.Clear();
  EXPECT_EQ(doc.Root(), nullptr);
}

TEST(XmlDialect, SaveAsFileWritesUtf8WithBomAndCrLfLines) {
  TRevazeXML doc;
  doc.CreateRoot("r")->SetText("x\ny\r\nz\rж");
  const std::string path = tempPath("doc.xml");
  writeBytes(path, std::string(1000, 'o'));  // an older, longer file
  ASSERT_TRUE(doc.SaveAsFile(path));
  EXPECT_EQ(readBytes(path),
            "\xEF\xBB\xBF" + std::string(kDeclaration) + "<r>x\r\ny\r\nz\r\n\xD0\xB6</r>\r\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"doc.xml"}) << "no temporary file is left";

  TRevazeXML back;
  ASSERT_TRUE(back.LoadFromFile(path));
  EXPECT_EQ(back.Root()->Text(), "x\r\ny\r\nz\r\n\xD0\xB6");
}

TEST(XmlDialect, SaveAsFileReportsAFolderThatDoesNotExist) {
  TRevazeXML doc;
  doc.CreateRoot("r");
  EXPECT_FALSE(doc.SaveAsFile(tempPath("missing/doc.xml")));
}

struct FileCase {
  const char* what;
  std::string bytes;
  std::string tree;
};

TEST(XmlDialect, LoadFromFileHonoursTheByteOrderMark) {
  // "<a>Ж</a>" in each encoding, written out by hand.
  const std::string le("\xFF\xFE<\0a\0>\0\x16\x04<\0/\0a\0>\0", 18);
  const std::string be("\xFE\xFF\0<\0a\0>\x04\x16\0<\0/\0a\0>", 18);
  const std::vector<FileCase> cases = {
      {"utf-8 with mark", "\xEF\xBB\xBF<a>\xD0\x96</a>", "a{\xD0\x96}"},
      {"utf-8 without mark", "<a>\xD0\x96</a>", "a{\xD0\x96}"},
      {"utf-16 little endian", le, "a{\xD0\x96}"},
      {"utf-16 big endian", be, "a{\xD0\x96}"},
      {"invalid utf-8 is replaced", "<a>\xFF</a>", "a{\xEF\xBF\xBD}"},
  };
  for (const auto& c : cases) {
    const std::string path = tempPath("in.xml");
    writeBytes(path, c.bytes);
    TRevazeXML doc;
    EXPECT_TRUE(doc.LoadFromFile(path)) << c.what;
    EXPECT_EQ(dump(doc), c.tree) << c.what;
  }
}

TEST(XmlDialect, LoadFromFileOfAMissingFileClearsAndReports) {
  TRevazeXML doc;
  doc.CreateRoot("old");
  int errors = 0;
  doc.OnXMLError = [&errors](TRevazeXML&) { ++errors; };
  EXPECT_FALSE(doc.LoadFromFile(tempPath("nothing.xml")));
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(doc.Root(), nullptr);
  EXPECT_FALSE(doc.LoadFromFile(std::getenv("TMPDIR"))) << "a folder is no file";
  EXPECT_EQ(errors, 2);
}

}  // namespace
}  // namespace zt
