#include "vrx/history.h"

#include <gtest/gtest.h>

#include "level_classes.h"

namespace zt::vrx {
namespace {

using test::TDocumentList;
using test::TRecorder;

struct Document {
  TVrxHistory history;
  VrxOwned<TDocumentList> root;
  Document() {
    root = createOwned<TDocumentList>();
    root->Link(&history);
  }
  ~Document() { root.reset(); }
  TRecorder* add() {
    const bool on = history.Enable();
    history.SetEnable(false);
    TRecorder* r = create<TRecorder>(root.get());
    history.SetEnable(on);
    return r;
  }
};

TEST(VrxHistory, ChangesInOneBracketAreOneNoteBackToTheFirstValue) {
  Document doc;
  TRecorder* r = doc.add();
  doc.history.SetEnable(true);
  ASSERT_TRUE(doc.history.BeginChange(r));
  for (int v : {1, 2, 3}) r->SetValue(v);
  doc.history.EndChange();
  ASSERT_EQ(doc.history.Count(), 1);
  doc.history.Undo();
  EXPECT_EQ(r->Value(), 0);
  doc.history.Redo();
  EXPECT_EQ(r->Value(), 3);
}

TEST(VrxHistory, TwoObjectsInOneOuterBracketShareANote) {
  Document doc;
  TRecorder* a = doc.add();
  TRecorder* b = doc.add();
  doc.history.SetEnable(true);
  doc.history.BeginChange(nullptr);
  a->SetValue(5);
  b->SetLocation({1, 2, 3, 4});
  doc.history.EndChange();
  ASSERT_EQ(doc.history.Count(), 1);
  EXPECT_EQ(doc.history.Notes()[0]->TargetList().size(), 2u);
  doc.history.Undo();
  EXPECT_EQ(a->Value(), 0);
  EXPECT_EQ(b->Location(), TRecorder::kDefaultLocation);
  doc.history.Redo();
  EXPECT_EQ(b->Location(), (TFloatRect{1, 2, 3, 4}));
}

TEST(VrxHistory, AnEmptyOutermostBracketStoresNothing) {
  Document doc;
  TRecorder* a = doc.add();
  doc.history.SetEnable(true);
  doc.history.BeginChange(a);
  doc.history.BeginChange(a);
  doc.history.EndChange();
  EXPECT_NE(doc.history.ActiveNote(), nullptr);
  doc.history.EndChange();
  EXPECT_EQ(doc.history.ActiveNote(), nullptr);
  EXPECT_EQ(doc.history.Count(), 0);
  EXPECT_FALSE(doc.history.UndoEnable());
}

TEST(VrxHistory, TheDepthDropsTheOldestNoteAndFreesOnlyWhatStaysDeleted) {
  Document doc;
  TRecorder* gone = doc.add();
  TRecorder* back = doc.add();
  TRecorder* r = doc.add();
  VrxRef<TRecorder> goneRef(gone), backRef(back);
  doc.history.SetEnable(true);
  gone->SetDelete(true);
  back->SetDelete(true);
  back->SetDelete(false);  // a later note brings it back
  for (int i = 1; doc.history.Count() < TVrxHistory::kDefaultDepth; ++i) r->SetValue(i);
  EXPECT_TRUE(goneRef);
  EXPECT_EQ(doc.history.Current(), 100);

  r->SetValue(-1);  // the 101st note
  EXPECT_FALSE(goneRef);
  EXPECT_EQ(doc.history.Count(), 100);
  EXPECT_EQ(doc.history.Current(), 100);
  r->SetValue(-2);
  r->SetValue(-3);
  EXPECT_TRUE(backRef);  // its deletion was applied while it lived undeleted
  EXPECT_FALSE(backRef->Delete());
}

TEST(VrxHistory, ANewChangeAfterUndosAbortsTheUndoneNotes) {
  Document doc;
  TRecorder* r = doc.add();
  doc.history.SetEnable(true);
  std::vector<VrxRef<TRecorder>> made;
  for (int i = 0; i < 3; ++i) made.emplace_back(create<TRecorder>(doc.root.get()));
  int actions = 0;
  doc.history.OnAction = [&](TVrxHistory*, TVrxHistoryAction) { ++actions; };
  for (int i = 0; i < 3; ++i) doc.history.Undo();
  EXPECT_EQ(actions, 3);
  for (const auto& m : made) EXPECT_TRUE(m && m->Delete());
  r->SetValue(7);
  for (const auto& m : made) EXPECT_FALSE(m);
  EXPECT_EQ(doc.history.Count(), 1);
  EXPECT_FALSE(doc.history.RedoEnable());

  // Undo at the start and redo at the end do nothing and tell nobody.
  doc.history.Redo();
  doc.history.Undo();
  doc.history.Undo();
  EXPECT_EQ(actions, 4);
  EXPECT_EQ(r->Value(), 0);
}

TEST(VrxHistory, MovingCurrentBackDropsNotesButNeverLiveObjects) {
  Document doc;
  doc.history.SetEnable(true);
  VrxRef<TRecorder> made(create<TRecorder>(doc.root.get()));
  made->SetValue(4);
  ASSERT_EQ(doc.history.Count(), 2);
  doc.history.SetCurrent(0);
  EXPECT_EQ(doc.history.Count(), 0);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->Value(), 4);
  EXPECT_THROW(doc.history.SetCurrent(1), std::out_of_range);
}

TEST(VrxHistory, TargetsFreedElsewhereAreSkipped) {
  Document doc;
  TRecorder* a = doc.add();
  TRecorder* b = doc.add();
  doc.history.SetEnable(true);
  doc.history.BeginChange(nullptr);
  a->SetValue(1);
  b->SetValue(2);
  doc.history.EndChange();
  a->destroy();
  doc.history.Undo();
  EXPECT_EQ(b->Value(), 0);
}

TEST(VrxHistory, AHistoryGoingWithAnOpenNoteFreesItUnapplied) {
  auto history = std::make_unique<TVrxHistory>();
  auto root = createOwned<TDocumentList>();
  root->Link(history.get());
  TRecorder* r = create<TRecorder>(root.get());
  history->SetEnable(true);
  history->BeginChange(r);
  r->SetValue(3);
  root.reset();
  history.reset();  // the note's target is gone: nothing is applied to it
  SUCCEED();
}

TEST(VrxHistoryNote, EntryNamesIgnoreLetterCaseAtAnySize) {
  TVrxHistory history;
  TVrxHistoryNote note(&history);
  for (int i = 0; i < 20; ++i) note.SetValue("Obj_1.P" + std::to_string(i), std::int64_t{i}, std::int64_t{-i});
  note.SetValue("Obj_1.Angle", 1.5, 0.0);
  note.SetValue("OBJ_1.ANGLE", 2.5, 9.0);
  note.SetValue("obj_1.p3", std::int64_t{30}, std::int64_t{99}, true);
  EXPECT_EQ(note.NameValue().size(), 21u);
  TVrxHistoryValue undo, redo;
  ASSERT_TRUE(note.GetValue("obj_1.angle", undo, redo));
  EXPECT_EQ(VrxValueToDouble(undo), 0.0);
  EXPECT_EQ(VrxValueToDouble(redo), 2.5);
  ASSERT_TRUE(note.GetValue("Obj_1.P3", undo, redo));
  EXPECT_EQ(VrxValueToInt(undo), 99);
  EXPECT_EQ(VrxValueToInt(redo), 30);
}

TEST(VrxHistoryNote, GetValueForApplyOrAbortRaisesAndAMissingEntryGivesZero) {
  TVrxHistory history;
  TVrxHistoryNote note(&history);
  note.SetValue("A.Text", std::string("new"), std::string("old"));
  TVrxHistoryValue value = std::string("x");
  for (TVrxHistoryAction action : {fha_Apply, fha_Abort}) {
    try {
      note.GetValue("A.Text", action, value);
      FAIL() << "no exception";
    } catch (const VrxError& e) {
      EXPECT_STREQ(e.what(), "ERROR: HistoryNote.GetValue");
    }
  }
  EXPECT_FALSE(note.GetValue("A.Other", fha_Apply, value));
  EXPECT_EQ(value, TVrxHistoryValue(std::int64_t{0}));
  ASSERT_TRUE(note.GetValue("a.text", fha_Undo, value));
  EXPECT_EQ(VrxValueToString(value), "old");
}

TEST(VrxHistoryNote, APointEntryWithOnlyItsXSetsXAndLeavesY) {
  TVrxHistory history;
  auto owner = createOwned<TRecorder>();
  TVrxHistoryNote note(&history);
  const std::string base = TVrxHistoryNote::EntryName(owner.get(), "Pos");
  note.SetValue(base, std::int64_t{0}, std::int64_t{0});
  note.SetValue(base + ".X", 4.0, 7.0);
  TFloatPoint p{1, 2};
  EXPECT_TRUE(note.GetValue(owner.get(), "Pos", fha_Undo, p));
  EXPECT_EQ(p, (TFloatPoint{7, 2}));
  TPoint q{5, 6};
  EXPECT_FALSE(note.GetValue(owner.get(), "Other", fha_Redo, q));
  EXPECT_EQ(q, (TPoint{5, 6}));
}

TEST(VrxHistory, ClearForgetsEverything) {
  Document doc;
  TRecorder* r = doc.add();
  doc.history.SetEnable(true);
  r->SetValue(1);
  r->SetValue(2);
  doc.history.Undo();
  doc.history.Clear();
  EXPECT_FALSE(doc.history.UndoEnable());
  EXPECT_FALSE(doc.history.RedoEnable());
  EXPECT_THROW(doc.history.SetDepth(-1), std::out_of_range);
}

}  // namespace
}  // namespace zt::vrx
