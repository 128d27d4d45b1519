#include "platform/xml/xml_document.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zt::platform {
namespace {

std::string tempPath(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  return (std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / name).string();
}

TEST(XmlDocument, ElementsAttributesChildrenAndTextRoundTrip) {
  XmlDocument doc;
  XmlElement root = doc.setRoot("TView");
  root.setAttribute("Name", "a<b>&\"c\"");
  root.setAttribute("Русский", "текст");
  XmlElement page = root.appendChild("TPage");
  page.setAttribute("X", "1");
  page.setAttribute("X", "2");  // replaced, not repeated
  page.setText("body & more");
  root.appendChild("TPage").setAttribute("Y", "3");

  const std::string text = doc.text();
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u) << text;

  XmlDocument back;
  ASSERT_TRUE(back.loadText(text)) << back.errorText();
  XmlElement r = back.root();
  EXPECT_EQ(r.name(), "TView");
  EXPECT_EQ(r.attribute("Name"), "a<b>&\"c\"");
  EXPECT_EQ(r.attribute("Русский"), "текст");
  EXPECT_EQ(r.attribute("Missing"), std::nullopt);
  const std::vector<XmlElement> pages = r.childElements();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].attributeNames(), std::vector<std::string>{"X"});
  EXPECT_EQ(pages[0].attribute("X"), "2");
  EXPECT_EQ(pages[0].text(), "body & more");
  EXPECT_EQ(pages[1].attribute("Y"), "3");
  EXPECT_EQ(r.child("TPage"), pages[0]);
  EXPECT_EQ(pages[1].parentElement(), r);
  EXPECT_TRUE(r.child("TLayer").isNull());
  // Writing again gives one declaration.
  EXPECT_EQ(back.text(), text);
}

TEST(XmlDocument, MalformedTextIsRefusedWithAReason) {
  const char* texts[] = {"", "<a>", "<a></b>", "just text", "<a x=\"1\" x=\"2\"/>", "<a/><b/>"};
  for (const char* text : texts) {
    XmlDocument doc;
    doc.setRoot("Old");
    EXPECT_FALSE(doc.loadText(text)) << text;
    EXPECT_FALSE(doc.errorText().empty()) << text;
    EXPECT_TRUE(doc.root().isNull()) << text;
  }
}

TEST(XmlDocument, EntitiesOfADoctypeAreNeverFetched) {
  const std::string secret = tempPath("secret.txt");
  std::ofstream(secret) << "SECRET";
  const std::string text = "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x SYSTEM \"file://" + secret +
                           "\">]><a v=\"&x;\">&x;</a>";
  XmlDocument doc;
  if (doc.loadText(text)) {
    EXPECT_EQ(doc.text().find("SECRET"), std::string::npos);
    EXPECT_EQ(doc.root().attribute("v")->find("SECRET"), std::string::npos);
  }
}

TEST(XmlDocument, FilesAreReadInTheirEncodingAndWrittenWhole) {
  const std::string path = tempPath("doc.xml");
  {
    // UTF-16LE with its byte-order mark.
    std::ofstream out(path, std::ios::binary);
    const std::u16string text = u"<?xml version=\"1.0\" encoding=\"utf-16\"?><a n=\"Привет\"/>";
    out.put(char(0xFF)).put(char(0xFE));
    for (char16_t c : text) out.put(char(c & 0xFF)).put(char(c >> 8));
  }
  XmlDocument doc;
  ASSERT_TRUE(doc.loadFile(path)) << doc.errorText();
  EXPECT_EQ(doc.root().attribute("n"), "Привет");
  ASSERT_TRUE(doc.saveFile(path).ok());
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_EQ(all.str(), doc.text());
  EXPECT_NE(all.str().find("encoding=\"utf-8\""), std::string::npos);
  EXPECT_FALSE(doc.loadFile(tempPath("missing.xml")));
}

}  // namespace
}  // namespace zt::platform
