// Searches for children by name with and without the memo that goes on
// from the last search: the answers must be the same whatever the order of
// the searches.

#include "engine/document/document_values.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/xml_dialect.h"

namespace zt::engine {
namespace {

TEST(ChildLookupMemo, AnswersAsASearchFromTheFirstChild) {
  TRevazeXML doc;
  ASSERT_TRUE(doc.LoadFromString(
      "<r><p0><a>1</a><B>2</B><c>3</c><b>4</b><A>5</A><sc1>6</sc1><sh1>7</sh1></p0>"
      "<p1><x>1</x><y>2</y><x>3</x></p1><p2><k0>1</k0><k1>2</k1><k2>3</k2></p2>"
      "<p3><one>1</one></p3><p4><two>2</two></p4><p5><Three>3</Three><three>4</three></p5></r>"));
  const TElementDocXML* root = doc.Root();
  ASSERT_NE(root, nullptr);
  const auto parent = [&](std::size_t i) { return root->Elements()[i].get(); };
  // In order, out of order, again, in another case, missing, and across
  // more parents than the memo keeps.
  const std::vector<std::pair<std::size_t, std::string>> searches = {
      {0, "a"},   {0, "b"},     {0, "c"},   {0, "B"},   {0, "A"},   {0, "sh1"}, {0, "sc1"}, {0, "none"},
      {0, "a"},   {1, "y"},     {1, "x"},   {1, "X"},   {2, "k2"},  {2, "k0"},  {2, "k1"},  {3, "one"},
      {4, "two"}, {5, "three"}, {0, "b"},   {1, "y"},   {2, "k3"},  {5, "THREE"}, {0, ""},  {1, "x"},
      {0, "SH1"}, {3, "two"},   {4, "one"}, {2, "K2"},
  };
  std::vector<const TElementDocXML*> plain;
  for (const auto& [p, name] : searches) plain.push_back(FindChildIgnoringCase(parent(p), name));
  // The plain answers are those of the first child so named.
  EXPECT_EQ(plain[1]->Text(), "2");
  EXPECT_EQ(plain[4]->Text(), "1");
  EXPECT_EQ(plain[10]->Text(), "1");
  EXPECT_EQ(plain[17]->Text(), "3");
  EXPECT_EQ(plain[7], nullptr);

  TChildLookupMemo memo;
  for (std::size_t i = 0; i < searches.size(); ++i)
    EXPECT_EQ(FindChildIgnoringCase(parent(searches[i].first), searches[i].second), plain[i])
        << "search " << i << ": " << searches[i].second;
  {
    TChildLookupMemo nested;  // shares the outer one
    EXPECT_EQ(FindChildIgnoringCase(parent(0), "b"), plain[1]);
  }
  EXPECT_EQ(FindChildIgnoringCase(parent(1), "x"), plain[10]);
  EXPECT_EQ(FindChildIgnoringCase(nullptr, "x"), nullptr);
}

}  // namespace
}  // namespace zt::engine
