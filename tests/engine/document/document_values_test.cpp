// Finding the first child of each of several names in one pass gives what
// a search for each name from the first child gives, whatever the order,
// letter case and repetition of the children.

#include "engine/document/document_values.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "foundation/xml_dialect.h"

namespace zt::engine {
namespace {

TEST(DocumentValues, ChildrenFoundInOnePassAreTheFirstOfEachName) {
  constexpr std::array<std::string_view, 5> names{"an1", "tr1", "time", "Color", "colorZ"};
  const char* const parents[] = {
      "<p><an1>1</an1><tr1>2</tr1><time>3</time><Color>4</Color><colorZ>5</colorZ></p>",  // as written
      "<p><colorZ>5</colorZ><Color>4</Color><time>3</time><tr1>2</tr1><an1>1</an1></p>",  // reversed
      "<p><AN1>1</AN1><an1>x</an1><tr1>2</tr1><TR1>y</TR1><time>3</time></p>",          // repeated, other case
      "<p><FNPos>0</FNPos><an1>1</an1><NPos1>0</NPos1><time>3</time><color>4</color></p>",  // others between
      "<p><tr1>2</tr1><tr1>z</tr1><an1>1</an1><colorz>5</colorz><colorZ>w</colorZ></p>",  // the next one twice
      "<p><an>1</an><tr10>2</tr10><times>3</times><Colo>4</Colo><colorZZ>5</colorZZ></p>",  // near names only
      "<p><colorZ>5</colorZ><an1>1</an1><tr1>2</tr1><colorZ>v</colorZ><time>3</time></p>",
      "<p></p>",
  };
  for (const char* text : parents) {
    TRevazeXML doc;
    ASSERT_TRUE(doc.LoadFromString(text)) << text;
    const TElementDocXML* parent = doc.Root();
    std::array<const TElementDocXML*, names.size()> found;
    found.fill(parent);  // every entry is written
    FindChildrenIgnoringCase(parent, names, found);
    for (std::size_t i = 0; i < names.size(); ++i)
      EXPECT_EQ(found[i], FindChildIgnoringCase(parent, names[i])) << text << ": " << names[i];
  }
  std::array<const TElementDocXML*, names.size()> none;
  FindChildrenIgnoringCase(nullptr, names, none);
  for (const TElementDocXML* e : none) EXPECT_EQ(e, nullptr);
}

}  // namespace
}  // namespace zt::engine
