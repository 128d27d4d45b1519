// A document written out as it is made (startWriting) against the same
// document built as a tree (setRoot): the same steps must give the same
// bytes, also where a step cannot be written out and the document turns
// into a tree on the way.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/xml/xml_document.h"

namespace zt::platform {
namespace {

using Steps = std::function<void(XmlElement root)>;

// The documents are declared before the handles because members are initialized in declaration
// order: setRoot and startWriting in the constructor need documents that already exist. The
// handles refer to the documents beside them, so a test makes its changes once through treeRoot
// and once through writtenRoot and then compares the two texts.
struct Both {
  XmlDocument tree, written;
  XmlElement treeRoot, writtenRoot;
  explicit Both(const char* rootName)
      : treeRoot(tree.setRoot(rootName)), writtenRoot(written.startWriting(rootName)) {}
};

// Every character 1..127, escapes and control characters among them, and
// some of UTF-8.
std::string allCharacters() {
  // Starts at 1, so the zero byte is left out here; it has its own step under the "Zero" element.
  // The escaped bytes at the end add one character of four UTF-8 bytes and one of two.
  std::string s;
  for (int c = 1; c < 128; ++c) s += static_cast<char>(c);
  return s + "Ёжик \xF0\x9F\x98\x80 \xC3\xA9";
}

// The steps take nothing but a root handle and are run twice, once on each document, so they must
// do the same thing on both runs. wellFormed decides only whether the text is also loaded again;
// the bytes are compared either way.
struct Case {
  const char* what;
  Steps steps;
  bool wellFormed = true;  // names a reader takes
};

// Built on the first call and kept for the whole run, so the returned reference stays valid. The
// lambdas capture nothing, so no state passes from the tree run to the written run.
const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"a rich document",
       [](XmlElement root) {
         root.setAttribute("Name", "a<b>&\"c\" 'd'");
         root.setAttribute("Русский", "текст");
         root.setAttribute("All", allCharacters());
         root.setAttribute("Empty", "");
         for (int i = 0; i < 3; ++i) {
           XmlElement list = root.appendChild("TVrxList");
           list.setAttribute("Count", std::to_string(i));
           for (int j = 0; j < 3; ++j) {
             XmlElement item = list.appendChild("TVrxItem");
             item.setAttribute("Location.X1", "0.100000001490116");
             item.setAttribute("Color", "$FF00FF00");
             if (j == 1) item.appendChild("TVrxFill").appendChild("TVrxGradient").setText("$FFFF0000;$FF0000FF;");
             // The same characters went into an attribute value above. Here they are element text,
             // where XML asks for different escapes: a double quote, for one, needs escaping in a
             // double-quoted value but not in text.
             if (j == 2) item.setText(allCharacters());
           }
         }
         root.appendChild("Last");
       }},
      {"long values with one character to escape, in every place of a run of eight",
       [](XmlElement root) {
         XmlElement e = root.appendChild("Long");
         // Numbers the attributes so that no name comes twice and each call adds one instead of
         // replacing an earlier one. Nine characters in twenty places give A0 to A179; twenty
         // places cover two whole runs of eight and a tail of four.
         int n = 0;
         for (const char c : std::string("&<\"\x01\t\n>'\x7F")) {
           for (std::size_t at = 0; at < 20; ++at) {
             std::string value = "0123456789abcdefghij";
             value[at] = c;
             e.setAttribute("A" + std::to_string(n++), value);
           }
         }
       }},
      {"values of every short length with one character to escape in each place",
       [](XmlElement root) {
         XmlElement e = root.appendChild("Short");
         int n = 0;
         for (const char c : std::string("&<\"\x01\t\n>'\x7F")) {
           // Sizes 1 to 17 pass both 8 and 16, so values just below, at and just above a whole run
           // of eight occur. The counter is shared by the P and A names: size 1 uses P0 and A1,
           // size 2 uses P2, A3 and A4, and so on.
           for (std::size_t size = 1; size <= 17; ++size) {
             e.setAttribute("P" + std::to_string(n++), std::string(size, 'v'));
             for (std::size_t at = 0; at < size; ++at) {
               std::string value(size, 'v');
               value[at] = c;
               e.setAttribute("A" + std::to_string(n++), value);
             }
           }
         }
       }},
      {"an attribute given again, shorter, longer and escaped",
       [](XmlElement root) {
         XmlElement e = root.appendChild("E");
         e.setAttribute("A", "first");
         e.setAttribute("B", "second");
         // A is no longer the newest attribute when it is set again, and the same holds for B
         // after C. The new values are both shorter and longer than the old ones, so they do not
         // fit exactly where the old ones stood. A ends as the escaped value, B as the longer
         // text.
         e.setAttribute("A", "1");
         e.setAttribute("C", "third");
         e.setAttribute("B", "a much longer text & more");
         e.setAttribute("A", "<\"\n\">");
         e.appendChild("Child").setAttribute("X", "1");
       }},
      {"text set twice and attributes after it",
       [](XmlElement root) {
         XmlElement e = root.appendChild("T");
         e.setText("old");
         e.setText(" new & <text> ");
         // An attribute belongs in the start tag, which stands before the text already given.
         e.setAttribute("After", "1");
       }},
      {"an attribute on an element already closed",
       [](XmlElement root) {
         XmlElement first = root.appendChild("First");
         first.setAttribute("A", "1");
         XmlElement second = root.appendChild("Second");
         second.setAttribute("B", "2");
         // Second has been appended to the root by now, so the end of First comes before it in the
         // text. The late attribute and the late child both belong to that earlier part, while
         // Second must still accept a child in between.
         first.setAttribute("Late", "3");
         second.appendChild("Third").setAttribute("C", "4");
         first.appendChild("AlsoLate");
       }},
      {"attributes of the root after its children",
       [](XmlElement root) {
         root.appendChild("Child").appendChild("Grandchild");
         root.setAttribute("Late", "x");
         root.setText("mixed");
       }},
      {"text and elements mixed",
       [](XmlElement root) {
         XmlElement e = root.appendChild("Mixed");
         e.setText("words");
         e.appendChild("Inner").setAttribute("A", "1");
         XmlElement f = root.appendChild("Other");
         f.appendChild("Inner");
         f.setText("after");
       }},
      {"texts the reader changes: blanks, empty, carriage return, zero",
       [](XmlElement root) {
         root.appendChild("Blank").setText("  \t\n ");
         root.appendChild("Empty").setText("");
         root.appendChild("Return").setText("a\r\nb");
         // The length 3 is given because a std::string made from the bare literal would stop at
         // the zero byte and hold only "a".
         root.appendChild("Zero").setAttribute("A", std::string("a\0b", 3));
         root.appendChild("Fine").setText("fine");
       }},
      {"names that are not plain, and renames",
       [](XmlElement root) {
         XmlElement e = root.appendChild("Old");
         // A rename to the name the element already has, followed below by a real one after an
         // attribute was set. The three names after that, with a blank, with a leading digit and
         // empty, are not XML names, which is why this case is marked as not well formed.
         e.setName("Old");
         e.setAttribute("A", "1");
         e.setName("New");
         root.appendChild("With Blank").setAttribute("x y", "1");
         root.appendChild("1st");
         root.appendChild("").setAttribute("", "none");
       },
       false},
      {"reading on the way, then going on through the old handles",
       [](XmlElement root) {
         XmlElement a = root.appendChild("A");
         a.setAttribute("X", "1");
         XmlElement b = a.appendChild("B");
         b.setAttribute("Y", "2");
         // Reads in the middle of the steps. The handles a and b were taken before them and must
         // still mean the same elements afterwards, since attributes and children are added
         // through them next. These checks run for the tree as well.
         EXPECT_EQ(root.firstChildElement().attribute("X"), "1");
         EXPECT_EQ(b.parentElement(), a);
         EXPECT_EQ(b.name(), "B");
         b.setAttribute("Z", "3");
         a.appendChild("C").setText("c");
         b.removeAttribute("Y");
       }},
  };
  return all;
}

TEST(XmlWriting, TheSameStepsGiveTheSameBytesAsTheTree) {
  for (const Case& c : cases()) {
    Both both("TVrxView");
    c.steps(both.treeRoot);
    c.steps(both.writtenRoot);
    const std::string expected = both.tree.text();
    EXPECT_EQ(both.written.text(), expected) << c.what;
    // Read back the same way, and written again the same after reading.
    EXPECT_EQ(both.written.root().childElements().size(), both.tree.root().childElements().size()) << c.what;
    EXPECT_EQ(both.written.text(), expected) << c.what;
    XmlDocument back;
    // Loading the tree's text is enough, as the written text has just been compared with it.
    if (c.wellFormed) {
      EXPECT_TRUE(back.loadText(expected)) << c.what << ": " << back.errorText();
    }
  }
}

TEST(XmlWriting, TheDeclarationNamesTheEncodingSetLast) {
  // Both roots are already started when the encoding is set below, so the declaration has to
  // follow a setting made after startWriting.
  Both both("Root");
  both.tree.setEncoding("windows-1251");
  both.written.setEncoding("windows-1251");
  both.treeRoot.appendChild("A");
  both.writtenRoot.appendChild("A");
  EXPECT_EQ(both.written.text(), both.tree.text());
  EXPECT_EQ(both.written.text().rfind("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<Root>\n  <A />\n</Root>\n", 0),
            0u)
      << both.written.text();
}

TEST(XmlWriting, TextSoFarHasEveryOpenElementClosedAndWritingGoesOn) {
  Both both("Root");
  for (XmlElement root : {both.treeRoot, both.writtenRoot}) {
    XmlElement deep = root.appendChild("A").appendChild("B");
    deep.setText("t");
  }
  EXPECT_EQ(both.written.text(), both.tree.text());
  EXPECT_EQ(both.written.text(),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Root>\n  <A>\n    <B>t</B>\n  </A>\n</Root>\n");
  // The text taken above already showed Root closed. Its end tag must not count as final: C has to
  // land inside Root, after A.
  both.treeRoot.appendChild("C");
  both.writtenRoot.appendChild("C");
  EXPECT_EQ(both.written.text(), both.tree.text());
}

// A name with any one character, wherever it stands in a long name, is
// written out only when it reads back: the document then still holds every
// attribute and element once it is read.
TEST(XmlWriting, OnlyNamesThatReadBackAreWrittenOut) {
  int bad = 0;
  for (int c = 1; c < 256; ++c) {
    // The character under test follows 1 to 40 plain letters and is followed by "x", so it is
    // never the first or the last. Values from 128 up stand alone between ASCII letters and are
    // therefore not valid UTF-8.
    for (const std::size_t at : {1u, 15u, 16u, 31u, 40u}) {
      std::string name = std::string(at, 'n') + static_cast<char>(c) + "x";
      Both both("Root");
      for (XmlElement root : {both.treeRoot, both.writtenRoot}) {
        root.setAttribute(name, "1");
        root.appendChild(name).setAttribute("b", "2");
      }
      const std::string expected = both.tree.text();
      const XmlElement root = both.written.root();
      // An attribute that is missing compares unequal to "1", so a lost name is counted just like
      // differing bytes. Failures are counted and checked once at the end rather than reported for
      // each of the 1275 names.
      if (both.written.text() != expected || root.attribute(name) != "1" ||
          root.child(name).attribute("b") != "2")
        ++bad;
    }
  }
  EXPECT_EQ(bad, 0);
}

// A name written out before, of an attribute or an element, is known to
// read back; one that differs from it in any one character (and so mostly
// shares its key) is still checked on its own, and written out only when it
// reads back too.
TEST(XmlWriting, NamesLikeOnesWrittenBeforeAreCheckedOnTheirOwn) {
  int bad = 0;
  for (const std::string known : {"Size", "Visible", "Location", "Location.X1", "ABCDEFGHIJKLMNOP"}) {
    for (int c = 1; c < 256; ++c) {
      // Starts at 1, so the first character of the known name stays. The known names are 4, 7, 8,
      // 11 and 16 characters long.
      for (std::size_t at = 1; at < known.size(); ++at) {
        std::string name = known;
        name[at] = static_cast<char>(c);
        Both both("Root");
        for (XmlElement root : {both.treeRoot, both.writtenRoot}) {
          root.appendChild("First").setAttribute(known, "1");
          XmlElement second = root.appendChild("Second");
          second.setAttribute(known, "2");
          second.setAttribute(name, "3");
          root.appendChild(known).appendChild(name).setAttribute("x", "4");
        }
        const XmlElement second = both.written.root().child("Second");
        // When c is the character already standing at that place, name equals known, and the
        // second setAttribute replaced "2" with "3". For "Size" this happens at place 1 with 'i';
        // with 'a' there, "Size" keeps "2" and "Saze" holds "3".
        if (both.written.text() != both.tree.text() || second.attribute(known) != (name == known ? "3" : "2") ||
            second.attribute(name) != "3" || both.written.root().child(known).child(name).attribute("x") != "4")
          ++bad;
      }
    }
  }
  EXPECT_EQ(bad, 0);
}

TEST(XmlWriting, ADocumentLoadedOrClearedIsATreeAgain) {
  XmlDocument doc;
  XmlElement root = doc.startWriting("Root");
  root.appendChild("A");
  doc.clear();
  EXPECT_TRUE(doc.root().isNull());
  doc.startWriting("Root").appendChild("B");
  ASSERT_TRUE(doc.loadText("<Other x=\"1\"/>"));
  EXPECT_EQ(doc.root().name(), "Other");
  EXPECT_EQ(doc.root().attribute("x"), "1");
  // A root set afterwards replaces the written one.
  doc.startWriting("Root").setAttribute("A", "1");
  // setRoot on a document that has a root keeps its attributes and changes the name: A is still
  // there under Renamed.
  EXPECT_EQ(doc.setRoot("Renamed").attribute("A"), "1");
  EXPECT_EQ(doc.text(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Renamed A=\"1\" />\n");
}

// Random steps, mostly on the newest elements as a saving program makes
// them, now and then on an older one.
TEST(XmlWriting, RandomStepsGiveTheSameBytes) {
  const char* names[] = {"A", "Bb", "TVrxLayer", "Location.X1", "Ёж"};
  // Long values too, with a character to escape in each place of a run of
  // eight.
  const char* values[] = {"",           "1",          "a&b",          "<\"q\">",         "\t\n",
                          "текст",      "0.100000001490116", "0123456&89ab", "abcdefgh<ijklmnop",
                          "quote\"in the middle", "tab\there and more", "\001control first",
                          "ends with &",  "Ёжик ёжик \"ё\""};
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    Both both("Root");
    // The two lists grow together and nothing is taken out, so one index means the matching
    // element in both documents.
    std::vector<XmlElement> tree{both.treeRoot}, written{both.writtenRoot};
    std::uint32_t state = seed;
    // Plain unsigned arithmetic that wraps at 32 bits, so a seed gives the same steps on every run
    // and the seed in the failure message is enough to repeat them. The low eight bits are dropped
    // because in such a generator they repeat after short cycles. The result lies in 0 to n - 1.
    const auto next = [&state](std::uint32_t n) {
      state = state * 1664525u + 1013904223u;
      return (state >> 8) % n;
    };
    for (int step = 0; step < 200; ++step) {
      const std::size_t count = tree.size();
      // Eight draws in ten take one of the three newest elements, the rest any element. The
      // minimum keeps the index from going below zero while there are fewer than three: with one
      // element it is 0, with five and a draw of 2 it is 5 - 1 - 2 = 2.
      const std::size_t pick = next(10) < 8 ? count - 1 - std::min<std::size_t>(next(3), count - 1) : next(count);
      const char* name = names[next(5)];
      const char* value = values[next(std::size(values))];
      // Only seeds divisible by five, 8 of the 40, can draw 5 and so rename an element; the others
      // stay with children, attributes and text. The doubled labels make children and attributes
      // twice as likely as text.
      switch (next(seed % 5 == 0 ? 6 : 5)) {
        case 0:
        case 1:
          tree.push_back(tree[pick].appendChild(name));
          written.push_back(written[pick].appendChild(name));
          break;
        case 2:
        case 3:
          tree[pick].setAttribute(name, value);
          written[pick].setAttribute(name, value);
          break;
        case 4:
          tree[pick].setText(value);
          written[pick].setText(value);
          break;
        default:
          tree[pick].setName(name);
          written[pick].setName(name);
      }
    }
    EXPECT_EQ(both.written.text(), both.tree.text()) << "seed " << seed;
  }
}

}  // namespace
}  // namespace zt::platform
