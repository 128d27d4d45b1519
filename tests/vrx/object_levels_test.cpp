/*
 * Checks how the object levels batch change notifications, pass them to owners, record undo steps,
 * and copy or reference objects. Most tests build a recorder, clear its levels, make a change, and
 * then compare the levels list, the list's changes counter or the history's note count. Clearing
 * matters because construction itself can notify. Tests about undo use Document, which links a
 * root list to a history that the entries below it then share; they enable the history only at the
 * point from which steps should count.
 */
#include "vrx/object_levels.h"

#include <gtest/gtest.h>

#include "level_classes.h"
#include "vrx/history.h"

namespace zt::vrx {
namespace {

using test::TDocumentList;
using test::TRecorder;
using test::TRecorderList;
using test::TSelectable;

// Three begins need three ends. The ends pass 0, 2 and 1; nothing is heard after the first two,
// and the last one delivers a single notification with 2, the greatest level, not the 1 it was
// given. Level and count are back at 0 afterwards, so the next update starts afresh.
TEST(VrxLevels, OneNotificationAtTheOutermostEndWithTheGreatestLevel) {
  auto r = createOwned<TRecorder>();
  r->levels.clear();
  for (int i = 0; i < 3; ++i) r->BeginUpdate();
  r->EndUpdate(0);
  r->EndUpdate(2);
  EXPECT_TRUE(r->levels.empty());
  r->EndUpdate(1);
  EXPECT_EQ(r->levels, std::vector<int>{2});
  EXPECT_EQ(r->UpdateLevel(), 0);
  EXPECT_EQ(r->UpdateCount(), 0);
}

TEST(VrxLevels, AChangeMadeDuringTheNotificationStartsNoSecondOne) {
  auto r = createOwned<TRecorder>();
  r->levels.clear();
  // Runs inside Change. SetValue(10) notifies, and the callback then stores 11. If that inner
  // change notified too, the callback would run again for each new value and never settle.
  r->duringChange = [&] { r->SetValue(r->Value() + 1); };
  r->SetValue(10);
  EXPECT_EQ(r->levels.size(), 1u);
  EXPECT_EQ(r->Value(), 11);
}

TEST(VrxLevels, AnOwnerInsideAnUpdateHearsOfItsChildOnlyAtItsOwnEnd) {
  auto list = createOwned<TRecorderList>();
  TRecorder* child = create<TRecorder>(list.get());
  EXPECT_EQ(list->changes, 1);  // the new child, once, at the end of its construction
  // Both child changes fall inside the list's own update, so the counter stays at 1 and rises to 2
  // only at EndUpdate. The later SetValue(5) happens outside an update and is heard at once,
  // giving 3.
  list->BeginUpdate();
  child->SetValue(3);
  child->SetValue(4);
  EXPECT_EQ(list->changes, 1);
  list->EndUpdate(0);
  EXPECT_EQ(list->changes, 2);
  child->SetValue(5);
  EXPECT_EQ(list->changes, 3);
}

// The notifications an object tells its entries' changes to are found by one
// call; they must be those the class chain names, for every kind of owner.
TEST(VrxLevels, TheNotificationsOfAnOwnerAreThoseItsClassNames) {
  // Finds the expected answer by walking the class chain. The casts go through the concrete class
  // because VrxUpdateCounting may lie at another address than the TVrxObject part, and the test
  // compares the resulting pointers.
  const auto byClass = [](TVrxObject* owner) -> VrxUpdateCounting* {
    if (owner->Is<TVrxObject2>()) return static_cast<TVrxObject2*>(owner);
    if (owner->Is<TVrxObjectList2>()) return static_cast<TVrxObjectList2*>(owner);
    return nullptr;
  };
  auto plainList = createOwned<TVrxObjectList>();
  auto recorder = createOwned<TRecorder>();
  auto selectable = createOwned<TSelectable>();
  auto recorderList = createOwned<TRecorderList>();
  auto list2 = createOwned<TVrxObjectList2>();
  auto document = createOwned<TDocumentList>();
  TVrxObject* const owners[] = {plainList.get(), recorder.get(), selectable.get(),
                                recorderList.get(), list2.get(),  document.get()};
  for (TVrxObject* owner : owners) EXPECT_EQ(owner->updateCounting(), byClass(owner)) << owner->ClassName();
  EXPECT_EQ(plainList->updateCounting(), nullptr);
  EXPECT_NE(recorder->updateCounting(), nullptr);
  EXPECT_NE(recorderList->updateCounting(), nullptr);
}

// The history, persistence and list of an object are found by one call each
// too, and must be those its class chain names.
TEST(VrxLevels, TheHistoryPersistenceAndListOfAnObjectAreThoseItsClassNames) {
  // Reads the history through the class that declares it; an object that is neither a TVrxObject3
  // nor a TVrxObjectList2 is expected to have none.
  const auto historyByClass = [](const TVrxObject* object) -> TVrxHistory* {
    if (object->Is<TVrxObject3>()) return static_cast<const TVrxObject3*>(object)->History();
    if (object->Is<TVrxObjectList2>()) return static_cast<const TVrxObjectList2*>(object)->History();
    return nullptr;
  };
  const auto persistenceByClass = [](TVrxObject* object) -> VrxPersistent* {
    if (object->Is<TVrxObject4>()) return static_cast<TVrxObject4*>(object);
    if (object->Is<TVrxObjectList2>()) return static_cast<TVrxObjectList2*>(object);
    return nullptr;
  };
  TVrxHistory history;
  auto document = createOwned<TDocumentList>();
  document->Link(&history);
  TRecorder* linked = create<TRecorder>(document.get());
  TRecorderList* inner = create<TRecorderList>(document.get());
  auto plainList = createOwned<TVrxObjectList>();
  TRecorder* unlinked = create<TRecorder>(plainList.get());
  auto list2 = createOwned<TVrxObjectList2>();
  auto refList = createOwned<TVrxObjectRefList>();
  // Mixes entries under a linked root, an entry under a plain list, and lists with and without a
  // history, so that both the null and the non-null answers are compared.
  TVrxObject* const objects[] = {document.get(), linked, inner, plainList.get(), unlinked, list2.get(), refList.get()};
  for (TVrxObject* object : objects) {
    EXPECT_EQ(VrxHistoryOf(object), historyByClass(object)) << object->ClassName();
    EXPECT_EQ(VrxPersistentOf(object), persistenceByClass(object)) << object->ClassName();
    EXPECT_EQ(object->asList(), object->Is<TVrxObjectList>() ? static_cast<TVrxObjectList*>(object) : nullptr)
        << object->ClassName();
  }
  EXPECT_EQ(linked->OwnerList(), document.get());
  EXPECT_EQ(unlinked->OwnerList(), plainList.get());
  EXPECT_EQ(document->OwnerList(), nullptr);
  EXPECT_EQ(linked->asList(), nullptr);
  EXPECT_EQ(VrxHistoryOf(document.get()), &history);
  // The entry was never linked itself; it gets the history from the document that owns it.
  EXPECT_EQ(VrxHistoryOf(linked), &history);
  EXPECT_EQ(VrxHistoryOf(unlinked), nullptr);
  EXPECT_EQ(VrxHistoryOf(nullptr), nullptr);
  EXPECT_EQ(VrxPersistentOf(plainList.get()), nullptr);
  EXPECT_EQ(VrxPersistentOf(nullptr), nullptr);
  EXPECT_NE(VrxPersistentOf(linked), nullptr);
}

// An entry's change reaches an owner that is an object, not a list, and an
// owner without notifications hears nothing and stays whole.
TEST(VrxLevels, AnEntryTellsAnOwnerOfEveryKindOfItsChange) {
  auto owner = createOwned<TRecorder>();
  // An owner that is no list does not free its entries.
  auto child = createOwned<TRecorder>(owner.get());
  owner->levels.clear();
  // The child changes outside any update of the owner, so the owner's list gains one entry at
  // once.
  child->SetValue(7);
  EXPECT_EQ(owner->levels.size(), 1u);
  // Inside an update of its own the owner hears of it only at the end.
  owner->BeginUpdate();
  child->SetValue(8);
  EXPECT_EQ(owner->levels.size(), 1u);
  owner->EndUpdate(0);
  EXPECT_EQ(owner->levels.size(), 2u);

  auto plainList = createOwned<TVrxObjectList>();
  TRecorder* entry = create<TRecorder>(plainList.get());
  // The plain list has no notifications to call, so the change must simply go through and leave
  // the entry in place.
  entry->SetValue(9);
  EXPECT_EQ(entry->Value(), 9);
  EXPECT_EQ(plainList->Count(), 1);
}

TEST(VrxLevels, AnUnmatchedEndUpdateRaisesAndKeepsTheCountUsable) {
  auto r = createOwned<TRecorder>();
  auto list = createOwned<TRecorderList>();
  try {
    // No BeginUpdate came before, so the count is already 0 and the call has to throw. FAIL covers
    // the case where it returns normally.
    r->EndUpdate(0);
    FAIL() << "no exception";
  } catch (const VrxError& e) {
    EXPECT_STREQ(e.what(), "ERROR: TVrxObject2.EndUpdate");
  }
  try {
    list->EndUpdate(0);
    FAIL() << "no exception";
  } catch (const VrxError& e) {
    EXPECT_STREQ(e.what(), "ERROR: TVrxObjectList2.EndUpdate");
  }
  // The count must still be 0 and not -1, or the begin and end of the next SetValue would be out
  // of step and its notification could be lost.
  EXPECT_EQ(r->UpdateCount(), 0);
  r->levels.clear();
  r->SetValue(1);
  EXPECT_EQ(r->levels.size(), 1u);  // still notifies
}

// A root list together with the history it points to. The root has to go first, since Link only
// hands it a pointer; the destructor resets it explicitly, and declaring history before root gives
// the same order.
struct Document {
  TVrxHistory history;
  VrxOwned<TDocumentList> root;
  Document() {
    root = createOwned<TDocumentList>();
    root->Link(&history);
  }
  ~Document() { root.reset(); }
};

TEST(VrxLevels, CreationIsOneUndoStepThatHidesAndShows) {
  Document doc;
  // Enabled before the create, so that the creation itself becomes the recorded step.
  doc.history.SetEnable(true);
  TRecorder* r = create<TRecorder>(doc.root.get());
  // An ASSERT, because the next line reads the first note and must not run on an empty history.
  ASSERT_EQ(doc.history.Count(), 1);
  // Values given during construction are not recorded.
  const auto names = doc.history.Notes()[0]->NameValue();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], r->UniqueName() + ".Create");
  EXPECT_TRUE(doc.history.Enable());

  // Undoing a creation does not free the object: r stays valid, marked deleted and hidden, which
  // is why the same pointer can be checked again after Redo.
  doc.history.Undo();
  EXPECT_TRUE(r->Delete());
  EXPECT_FALSE(r->Visible());
  doc.history.Redo();
  EXPECT_FALSE(r->Delete());
  EXPECT_TRUE(r->Visible());
  EXPECT_EQ(doc.history.Count(), 1);  // applying records nothing
}

TEST(VrxLevels, UndoingADeletionShowsTheObjectAndKeepsEnable) {
  Document doc;
  TRecorder* r = create<TRecorder>(doc.root.get());
  // Done while the history is still off, so the deletion is the only step recorded. The false
  // value shows later that undo brings back Visible without also switching Enable on.
  r->SetEnable(false);
  doc.history.SetEnable(true);
  r->SetDelete(true);
  ASSERT_EQ(doc.history.Count(), 1);
  EXPECT_FALSE(r->Visible());
  doc.history.Undo();
  EXPECT_FALSE(r->Delete());
  EXPECT_TRUE(r->Visible());
  EXPECT_FALSE(r->Enable());
}

TEST(VrxLevels, WritingTheCurrentVisibleValueRecordsAndNotifiesNothing) {
  Document doc;
  TRecorder* r = create<TRecorder>(doc.root.get());
  doc.history.SetEnable(true);
  r->levels.clear();
  // A new object is already visible, so this writes the current value and must leave both levels
  // and history untouched. The following SetVisible(false) is a real change: one notification at
  // level 2 and one step.
  r->SetVisible(true);
  EXPECT_TRUE(r->levels.empty());
  EXPECT_EQ(doc.history.Count(), 0);
  r->SetVisible(false);
  EXPECT_EQ(r->levels, std::vector<int>{2});
  EXPECT_EQ(doc.history.Count(), 1);
  doc.history.Undo();
  EXPECT_TRUE(r->Visible());
}

TEST(VrxLevels, CopiesTakeVisibleExceptFromAClassWhoseVisibleIsASelection) {
  auto shown = createOwned<TRecorder>();
  auto hidden = createOwned<TRecorder>();
  hidden->SetVisible(false);
  hidden->SetValue(9);
  shown->levels.clear();
  // Visible and Value both differ here, yet the copy is one update, so levels gains a single
  // entry.
  shown->Assign(hidden.get());
  EXPECT_FALSE(shown->Visible());
  EXPECT_EQ(shown->Value(), 9);
  EXPECT_EQ(shown->levels.size(), 1u);  // a copy notifies once

  auto page = createOwned<TSelectable>();
  auto hiddenPage = createOwned<TSelectable>();
  hiddenPage->SetVisible(false);
  hiddenPage->SetEnable(false);
  // Enable is copied but Visible is not, because TSelectable answers true from VisibleIsSelection
  // and a selection belongs to the object that has it.
  page->Assign(hiddenPage.get());
  EXPECT_TRUE(page->Visible());
  EXPECT_FALSE(page->Enable());
}

// Two begins and three ends take the count through 2, 1, 0 and 0: the surplus end is ignored,
// without an exception.
TEST(VrxLevels, TheCacheCountNeverGoesBelowZero) {
  auto r = createOwned<TRecorder>();
  r->BeginCache(nullptr, {});
  r->BeginCache(nullptr, {});
  r->EndCache();
  EXPECT_EQ(r->CacheRef(), 1);
  r->EndCache();
  r->EndCache();
  EXPECT_EQ(r->CacheRef(), 0);
}

TEST(VrxLevels, AReferenceListNeverFreesAndForgetsWhatDied) {
  auto list = createOwned<TRecorderList>();
  TRecorder* a = create<TRecorder>(list.get());
  TRecorder* b = create<TRecorder>(list.get());
  auto selection = createOwned<TVrxObjectRefList>();
  selection->Add(a);
  selection->Add(b);
  // Even when asked to free, the reference list only drops its entries; both recorders stay in the
  // list that owns them.
  selection->Clear(true);
  EXPECT_EQ(list->Count(), 2);
  selection->Add(a);
  selection->Add(b);
  // Destroying a leaves an empty slot at position 0, which ValidCount skips. Compact then removes
  // the slot, so b moves from 1 to 0.
  a->destroy();
  EXPECT_EQ(selection->Item(0), nullptr);
  EXPECT_EQ(selection->ValidCount(), 1);
  selection->Compact();
  EXPECT_EQ(selection->Count(), 1);
  EXPECT_EQ(selection->Item(0), b);
  selection.reset();
  EXPECT_EQ(list->Count(), 1);
}

}  // namespace
}  // namespace zt::vrx
