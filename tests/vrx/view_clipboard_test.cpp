/*
 * Checks copying and pasting of objects on an in-memory clipboard, so the tests need no desktop.
 * The fixture registers the classes first and the clipboard formats after them, and takes the
 * formats away again at the end. A copy writes the objects as XML under a TVrxObjectList2 root; a
 * paste reads such text into a list and makes the entries that fit the accepted class. The cases
 * go from a full round trip over foreign or broken bytes and deep nesting to copies that must
 * fail.
 */
#include "vrx/view_clipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/memory_clipboard.h"
#include "vrx/graphic_geometry.h"

namespace zt::vrx {
namespace {

struct VrxClipboard : testing::Test {
  ui::MemoryClipboard clipboard;
  void SetUp() override {
    registerGraphicClasses();
    registerGraphicGeometryClasses();
    RegisterVrxClass<TVrxObjectList2>();
    registerClipboardFormats();
  }
  void TearDown() override { unregisterClipboardFormats(); }

  static VrxOwned<TVrxClipboardList> list(const VrxClassInfo& itemClass) {
    auto made = createOwned<TVrxClipboardList>();
    made->SetItemClass(itemClass);
    return made;
  }
};

// Gives depth lists inside one outer list: nested(3) has four levels, and loading it puts a single
// entry, the second level, into the target list.
std::string nested(int depth) {
  std::string text = "<TVrxObjectList2>";
  for (int i = 0; i < depth; ++i) text += "<TVrxObjectList2>";
  for (int i = 0; i < depth; ++i) text += "</TVrxObjectList2>";
  return text + "</TVrxObjectList2>";
}

TEST_F(VrxClipboard, CopiedObjectsPasteBackWithTheirContent) {
  auto a = createOwned<TVrxGraphic2>();
  auto b = createOwned<TVrxGraphic3>();
  a->SetLocation({10, 20, 110, 70});
  b->SetLocation({-5, 0, 5, 40});
  b->SetAngle(30);
  ASSERT_TRUE(VrxClipboardCopy(&clipboard, VrxClipboardLayerFormat(), {a.get(), b.get()}));
  EXPECT_EQ(clipboard.format(), "VrxExt - Layer Collection");
  EXPECT_NE(clipboard.bytes().find("<TVrxObjectList2>"), std::string::npos) << clipboard.bytes();

  auto pasted = list(TVrxGraphic2::StaticClass());
  ASSERT_TRUE(VrxClipboardPaste(&clipboard, VrxClipboardLayerFormat(), TVrxGraphic2::StaticClass(), *pasted));
  ASSERT_EQ(pasted->Count(), 2);
  auto* first = pasted->Item(0);
  auto* second = pasted->Item(1);
  ASSERT_EQ(first->ClassType().name, std::string("TVrxGraphic2"));
  ASSERT_EQ(second->ClassType().name, std::string("TVrxGraphic3"));
  EXPECT_EQ(static_cast<TVrxGraphic2*>(first)->Location(), a->Location());
  EXPECT_EQ(static_cast<TVrxGraphic3*>(second)->Location(), b->Location());
  EXPECT_FLOAT_EQ(static_cast<TVrxGraphic3*>(second)->Angle(), 30);
  // A pasted object gets a name of its own, so it can stand beside its original without two
  // objects sharing one name.
  EXPECT_NE(first->UniqueName(), a->UniqueName());

  // The layer content is not there for a page paste.
  EXPECT_FALSE(VrxClipboardPaste(&clipboard, VrxClipboardPageFormat(), TVrxGraphic2::StaticClass(), *pasted));
  // The two entries of the earlier paste are gone: a failed paste empties the list and does not
  // leave it as it was.
  EXPECT_EQ(pasted->Count(), 0);
}

TEST_F(VrxClipboard, PastedBytesAreCheckedLikeAFile) {
  // read is the result of the paste and is independent of how many entries were made. In the
  // second case five elements stand under the root and just TVrxGraphic2 fits, so the paste
  // succeeds with 1 entry. TVrxGraphic is passed over too, although the accepted objects can be
  // cast to it.
  struct Case {
    const char* what;
    std::string bytes;
    bool read;
    int entries;  // objects of the accepted class made
  } cases[] = {
      {"two accepted entries", "<TVrxObjectList2><TVrxGraphic2/><TVrxGraphic3/></TVrxObjectList2>", true, 2},
      {"other classes are skipped",
       "<TVrxObjectList2><TVrxGraphicList/><TVrxObjectList2/><TVrxGraphic/><TVrxGraphic2/><Nothing/>"
       "</TVrxObjectList2>",
       true, 1},
      {"a root of another name", "<TVrxGraphicList><TVrxGraphic2/></TVrxGraphicList>", false, 0},
      {"no document", "<TVrxObjectList2><TVrxGraphic2>", false, 0},
      {"empty bytes", "", false, 0},
      {"binary noise", std::string("\0\xff\xfe<", 4), false, 0},
      {"an entity of an outside file",
       "<!DOCTYPE r [<!ENTITY e SYSTEM \"/etc/passwd\">]><TVrxObjectList2><TVrxGraphic2 Data=\"&e;\"/>"
       "</TVrxObjectList2>",
       true, 1},
  };
  for (const Case& c : cases) {
    clipboard.put("VrxExt - Layer Collection", c.bytes);
    auto pasted = list(TVrxGraphic2::StaticClass());
    EXPECT_EQ(VrxClipboardPaste(&clipboard, VrxClipboardLayerFormat(), TVrxGraphic2::StaticClass(), *pasted), c.read)
        << c.what;
    EXPECT_EQ(pasted->Count(), c.entries) << c.what;
    for (int i = 0; i < pasted->Count(); ++i) {
      EXPECT_TRUE(pasted->Item(i)->Is<TVrxGraphic2>()) << c.what;
      // The entity case still makes its object; what must not happen is that the text of the
      // outside file ends up in Data.
      EXPECT_EQ(static_cast<TVrxGraphic*>(pasted->Item(i))->Data().find("root:"), std::string::npos) << c.what;
    }
  }
}

TEST_F(VrxClipboard, NestingPastTheLimitIsRefused) {
  // Lists of any objects nest in one another.
  auto pasted = list(TVrxObjectList2::StaticClass());
  EXPECT_TRUE(VrxClipboardLoad(nested(3), *pasted));
  EXPECT_EQ(pasted->Count(), 1);
  // Together with the outer list this is kMaxLoadDepth + 6 levels, past the limit whichever level
  // the counting starts from.
  EXPECT_FALSE(VrxClipboardLoad(nested(TVrxObjectList2::kMaxLoadDepth + 5), *pasted));
  EXPECT_EQ(pasted->Count(), 0) << "nothing of a refused payload is kept";
}

TEST_F(VrxClipboard, CopyFailsWithoutSomethingToCopyAFormatOrAWillingClipboard) {
  auto a = createOwned<TVrxGraphic2>();
  EXPECT_FALSE(VrxClipboardCopy(&clipboard, VrxClipboardLayerFormat(), {}));
  EXPECT_FALSE(VrxClipboardCopy(nullptr, VrxClipboardLayerFormat(), {a.get()}));
  // This is the one call that gets as far as a write. The empty selection, the null clipboard and
  // the missing format each return false earlier, which is why the count at the end is 1.
  clipboard.setRefuse(true);
  EXPECT_FALSE(VrxClipboardCopy(&clipboard, VrxClipboardLayerFormat(), {a.get()}));
  clipboard.setRefuse(false);
  // TearDown calls this a second time, so taking away formats that are already gone has to be
  // harmless.
  unregisterClipboardFormats();
  EXPECT_FALSE(VrxClipboardCopy(&clipboard, VrxClipboardLayerFormat(), {a.get()})) << "before the start-up";
  EXPECT_EQ(clipboard.writes(), 1) << "only the refused write reached the clipboard";
}

}  // namespace
}  // namespace zt::vrx
