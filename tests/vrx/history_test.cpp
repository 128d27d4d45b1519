/*
 * Checks the undo history of a document: how changes are gathered into notes, how notes are
 * undone, redone and dropped, and when deleted objects are really freed. Objects under a root
 * linked to the history record their changes in the open note, and nested BeginChange and
 * EndChange calls build one note that is stored when the outermost pair closes. Each recorded
 * value has an undo and a redo side. Weak references show which objects are still alive after
 * notes are dropped. Notes are also tested alone, up to a randomised comparison with a simple list
 * that follows the same rules.
 */
#include "vrx/history.h"

#include <gtest/gtest.h>

#include <random>

#include "level_classes.h"

namespace zt::vrx {
namespace {

using test::TDocumentList;
using test::TRecorder;

// A history with a linked root, the common start of most tests here. The history is declared first
// so that it outlives the root and the objects under it, which report to it.
struct Document {
  TVrxHistory history;
  VrxOwned<TDocumentList> root;
  Document() {
    root = createOwned<TDocumentList>();
    root->Link(&history);
  }
  // Frees the objects while the history they are linked to still exists.
  ~Document() { root.reset(); }
  // Adds a recorder without leaving a creation note, by switching recording off around the
  // creation and then restoring the former state. Tests can therefore count notes from zero.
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
  // The note keeps the undo value of the first change, 0, and takes the redo value of the last, 3.
  // The steps between are lost, so Undo goes straight to 0 and Redo to 3.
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
  // A bracket may open without a target. The two objects join the note as they change, which gives
  // the two targets counted below.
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
  // The inner EndChange only closes its own level, so the note stays open until the second call.
  // That one finds nothing recorded and discards the note.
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
  // These references turn empty when their object is freed, which lets the test look at the
  // objects without keeping them alive.
  VrxRef<TRecorder> goneRef(gone), backRef(back);
  doc.history.SetEnable(true);
  // Deleting only marks the object, so that undo can bring it back. The object must therefore live
  // as long as the note that deleted it.
  gone->SetDelete(true);
  back->SetDelete(true);
  back->SetDelete(false);  // a later note brings it back
  // The three deletion notes come first, so 97 changes fill the history to 100. Each i is a new
  // value, so each call is a real change with its own note.
  for (int i = 1; doc.history.Count() < TVrxHistory::kDefaultDepth; ++i) r->SetValue(i);
  EXPECT_TRUE(goneRef);
  EXPECT_EQ(doc.history.Current(), 100);

  r->SetValue(-1);  // the 101st note
  // The oldest note was the deletion of the first object, which is still marked deleted. With that
  // note gone no undo could restore it, so it is freed.
  EXPECT_FALSE(goneRef);
  EXPECT_EQ(doc.history.Count(), 100);
  EXPECT_EQ(doc.history.Current(), 100);
  // These two changes push out the notes that deleted and restored the second object.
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
  // Recording is on here, so each creation is a note of its own and each Undo below takes back one
  // object.
  for (int i = 0; i < 3; ++i) made.emplace_back(create<TRecorder>(doc.root.get()));
  int actions = 0;
  doc.history.OnAction = [&](TVrxHistory*, TVrxHistoryAction) { ++actions; };
  for (int i = 0; i < 3; ++i) doc.history.Undo();
  EXPECT_EQ(actions, 3);
  // Undoing a creation marks the object deleted but keeps it, because Redo may still need it.
  for (const auto& m : made) EXPECT_TRUE(m && m->Delete());
  // A new change makes the undone notes unreachable. They are aborted, which frees the three
  // objects they had created, and the new note is the only one left.
  r->SetValue(7);
  for (const auto& m : made) EXPECT_FALSE(m);
  EXPECT_EQ(doc.history.Count(), 1);
  EXPECT_FALSE(doc.history.RedoEnable());

  // Undo at the start and redo at the end do nothing and tell nobody.
  doc.history.Redo();
  doc.history.Undo();
  doc.history.Undo();
  // Three undos before and one effective undo here make 4. The new change, the aborted notes and
  // the calls that had nothing to do raised no action.
  EXPECT_EQ(actions, 4);
  EXPECT_EQ(r->Value(), 0);
}

TEST(VrxHistory, MovingCurrentBackDropsNotesButNeverLiveObjects) {
  Document doc;
  doc.history.SetEnable(true);
  VrxRef<TRecorder> made(create<TRecorder>(doc.root.get()));
  made->SetValue(4);
  ASSERT_EQ(doc.history.Count(), 2);
  // The two notes are dropped without being undone: the value stays 4 and the object lives on,
  // although the note of its creation is gone.
  doc.history.SetCurrent(0);
  EXPECT_EQ(doc.history.Count(), 0);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->Value(), 4);
  // Current may not lie past the number of notes, which is now 0.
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
  // The note still lists this object when it is destroyed. Undo must pass over it and still
  // restore the other one.
  a->destroy();
  doc.history.Undo();
  EXPECT_EQ(b->Value(), 0);
}

TEST(VrxHistory, AHistoryGoingWithAnOpenNoteFreesItUnapplied) {
  // Held by pointer so that the test decides when the history goes: after the root, and with its
  // bracket never closed.
  auto history = std::make_unique<TVrxHistory>();
  auto root = createOwned<TDocumentList>();
  root->Link(history.get());
  TRecorder* r = create<TRecorder>(root.get());
  history->SetEnable(true);
  history->BeginChange(r);
  r->SetValue(3);
  root.reset();
  history.reset();  // the note's target is gone: nothing is applied to it
  // Getting here without a crash is the whole check.
  SUCCEED();
}

TEST(VrxHistoryNote, EntryNamesIgnoreLetterCaseAtAnySize) {
  TVrxHistory history;
  TVrxHistoryNote note(&history);
  // SetValue takes the redo value before the undo value. Twenty entries are there so that the
  // lookups below run on more than a handful of names.
  for (int i = 0; i < 20; ++i) note.SetValue("Obj_1.P" + std::to_string(i), std::int64_t{i}, std::int64_t{-i});
  note.SetValue("Obj_1.Angle", 1.5, 0.0);
  // The same name in other letters updates the entry: the redo value becomes 2.5 and the first
  // undo value of 0 is kept.
  note.SetValue("OBJ_1.ANGLE", 2.5, 9.0);
  // The final true replaces the undo value as well, so entry P3 ends with undo 99 and redo 30. The
  // count stays at 20 plus Angle, which is 21.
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
  // A single value can be asked for only in the undo or redo direction. For an entry that exists,
  // these two actions raise the error.
  for (TVrxHistoryAction action : {fha_Apply, fha_Abort}) {
    try {
      note.GetValue("A.Text", action, value);
      FAIL() << "no exception";
    } catch (const VrxError& e) {
      EXPECT_STREQ(e.what(), "ERROR: HistoryNote.GetValue");
    }
  }
  // A missing name is answered before the action matters: no error even for fha_Apply, and the
  // value is set to integer zero.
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
  // Coordinates are entries of their own with a suffix. Only X is stored, so the undo below writes
  // 7 into x and leaves the caller's 2 in y.
  note.SetValue(base + ".X", 4.0, 7.0);
  TFloatPoint p{1, 2};
  EXPECT_TRUE(note.GetValue(owner.get(), "Pos", fha_Undo, p));
  EXPECT_EQ(p, (TFloatPoint{7, 2}));
  TPoint q{5, 6};
  EXPECT_FALSE(note.GetValue(owner.get(), "Other", fha_Redo, q));
  // With no entry at all the point keeps what the caller put in it, unlike the single value form,
  // which is reset to zero.
  EXPECT_EQ(q, (TPoint{5, 6}));
}

TEST(VrxHistory, ANoteWithManyTargetsAppliesThemLastFirstAndSkipsTheFreedOnes) {
  for (int count : {1, 2, 3, 12}) {
    SCOPED_TRACE(count);
    Document doc;
    std::vector<TRecorder*> recorders;
    std::vector<int> order;
    for (int i = 0; i < count; ++i) {
      recorders.push_back(doc.add());
      // Each recorder notes its index when it changes, which makes the order of an undo visible.
      recorders.back()->duringChange = [&order, i] { order.push_back(i); };
    }
    doc.history.SetEnable(true);
    doc.history.BeginChange(nullptr);
    for (int i = 0; i < count; ++i) recorders[i]->SetValue(i + 1);
    // Opening brackets for existing targets in reverse must neither add them again nor reorder
    // them. The next loop closes these inner levels, and the call after it the outer one.
    for (int i = count - 1; i >= 0; --i) doc.history.BeginChange(recorders[i]);  // already targets
    for (int i = 0; i < count; ++i) doc.history.EndChange();
    doc.history.EndChange();
    ASSERT_EQ(doc.history.Count(), 1);
    const auto targets = doc.history.Notes()[0]->TargetList();
    ASSERT_EQ(targets.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) EXPECT_EQ(targets[i].get(), recorders[i]);

    // Every third target goes before the undo.
    std::vector<int> expected;
    for (int i = count - 1; i >= 0; --i) {
      // Index 1, 4, 7 and so on are destroyed. The others are collected from the highest index
      // down, which is the order Undo should follow.
      if (i % 3 == 1) {
        recorders[i]->destroy();
        recorders[i] = nullptr;
      } else {
        expected.push_back(i);
      }
    }
    // Starts the list afresh so that it holds only what the undo does.
    order.clear();
    doc.history.Undo();
    EXPECT_EQ(order, expected);
    for (TRecorder* r : recorders) {
      // Null marks a recorder destroyed above.
      if (r) {
        EXPECT_EQ(r->Value(), 0);
      }
    }
    doc.history.Redo();
    for (int i = 0; i < count; ++i) {
      if (recorders[i]) {
        EXPECT_EQ(recorders[i]->Value(), i + 1);
      }
    }
  }
}

// What a note answers, worked out the plain way: the entries in recording
// order, each name searched for from the first without letter case.
struct PlainNote {
  struct Entry {
    std::string name;
    TVrxHistoryValue redo, undo;
  };
  std::vector<Entry> entries;

  // Compares without letter case. The cast to unsigned char is needed because tolower is undefined
  // for negative values other than EOF, which a plain char can hold.
  static bool same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
        return false;
    return true;
  }
  const Entry* find(std::string_view name) const {
    for (const Entry& e : entries)
      if (same(e.name, name)) return &e;
    return nullptr;
  }
  // The redo value is always overwritten and the undo value only on request. An existing entry
  // keeps its place and its first spelling.
  void set(std::string_view name, const TVrxHistoryValue& redo, const TVrxHistoryValue& undo, bool replace) {
    // Casting away const is fine here because the entry belongs to this object, which is not const
    // in this method.
    if (auto* e = const_cast<Entry*>(find(name))) {
      e->redo = redo;
      if (replace) e->undo = undo;
    } else {
      entries.push_back({std::string(name), redo, undo});
    }
  }
};

TEST(VrxHistoryNote, ANoteOfAnySizeAnswersAsThePlainListOfItsEntries) {
  auto a = createOwned<TRecorder>();
  auto b = createOwned<TRecorder>();
  // The fixed seed and the plain modulo give the same sequence on each run, so a failure can be
  // repeated.
  std::mt19937 random(7);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // Randomly raises letters, so that writes and lookups rarely use the same spelling.
  const auto spelled = [&](std::string name) {
    for (char& c : name)
      if (pick(2)) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
  };
  const auto someValue = [&](int i) -> TVrxHistoryValue {
    // Covers five kinds of value: flag, integer, real, text of up to 39 characters and a list of
    // up to 4 numbers. Text and list may be empty.
    switch (pick(5)) {
      case 0: return i % 2 == 0;
      case 1: return std::int64_t{i};
      case 2: return i * 0.5;
      case 3: return std::string(static_cast<std::size_t>(pick(40)), static_cast<char>('a' + i % 26));
      default: return std::vector<std::uint32_t>(static_cast<std::size_t>(pick(5)), static_cast<std::uint32_t>(i));
    }
  };
  // Around the size where the note starts indexing its names, and well past.
  for (int distinct : {1, 2, 7, 8, 9, 16, 17, 100, 300}) {
    SCOPED_TRACE(distinct);
    std::vector<std::string> properties;
    for (int i = 0; i < distinct; ++i)
      properties.push_back(i % 5 == 4 ? "Location.X" + std::to_string(i) : "prop" + std::to_string(i));
    TVrxHistory history;
    TVrxHistoryNote note(&history);
    PlainNote plain;
    // Two objects give at most 2 * distinct names, so 3 * distinct steps must repeat some. That
    // exercises updates as well as new entries.
    for (int step = 0; step < 3 * distinct; ++step) {
      const std::string& property = properties[static_cast<std::size_t>(pick(distinct))];
      const TVrxHistoryValue redo = someValue(step), undo = someValue(-step);
      const bool replace = pick(3) == 0;
      const TVrxObject* obj = pick(2) ? a.get() : b.get();
      // One form takes the full name, the other an object and a property. Both must reach the same
      // entry, so they are mixed freely.
      if (pick(2)) {
        const std::string name = spelled(TVrxHistoryNote::EntryName(obj, property));
        note.SetValue(name, redo, undo, replace);
        plain.set(name, redo, undo, replace);
      } else {
        const std::string spelling = spelled(property);
        note.SetValue(obj, spelling, redo, undo, replace);
        plain.set(TVrxHistoryNote::EntryName(obj, spelling), redo, undo, replace);
      }
    }

    const auto names = note.NameValue();
    const auto redos = note.RedoValue();
    const auto undos = note.UndoValue();
    ASSERT_EQ(names.size(), plain.entries.size());
    ASSERT_EQ(redos.size(), plain.entries.size());
    ASSERT_EQ(undos.size(), plain.entries.size());
    std::size_t at = 0;
    for (std::string_view name : names) {
      const PlainNote::Entry& e = plain.entries[at];
      // An exact comparison: the note has to keep the spelling of the first recording and list the
      // entries in recording order.
      EXPECT_EQ(name, e.name);
      EXPECT_EQ(redos[at], e.redo);
      EXPECT_EQ(undos[at], e.undo);
      ++at;
    }
    for (const TVrxObject* obj : {static_cast<const TVrxObject*>(a.get()), static_cast<const TVrxObject*>(b.get())}) {
      for (const std::string& property : properties) {
        const std::string name = TVrxHistoryNote::EntryName(obj, property);
        const PlainNote::Entry* e = plain.find(name);
        TVrxHistoryValue undo, redo, value;
        // Some names were never drawn, so the plain list also decides which lookups must fail.
        EXPECT_EQ(note.GetValue(spelled(name)), e != nullptr) << name;
        EXPECT_EQ(note.GetValue(obj, spelled(property), undo, redo), e != nullptr) << name;
        EXPECT_EQ(undo, e ? e->undo : TVrxHistoryValue(std::int64_t{0}));
        EXPECT_EQ(redo, e ? e->redo : TVrxHistoryValue(std::int64_t{0}));
        EXPECT_EQ(note.GetValue(spelled(name), fha_Undo, value), e != nullptr);
        EXPECT_EQ(value, e ? e->undo : TVrxHistoryValue(std::int64_t{0}));
        // Near misses: one letter more or less, the dot elsewhere.
        for (const std::string& near : {name + "x", name.substr(0, name.size() - 1), name.substr(1),
                                        obj->UniqueName() + ".." + property, "." + property})
          EXPECT_EQ(note.GetValue(spelled(near)), plain.find(near) != nullptr) << near;
        EXPECT_FALSE(note.GetValue(obj, property + "x"));
        // Without an object there is no name prefix, so nothing is found even for a recorded
        // property.
        EXPECT_FALSE(note.GetValue(nullptr, property));
      }
    }
  }
}

TEST(VrxHistory, ClearForgetsEverything) {
  Document doc;
  TRecorder* r = doc.add();
  doc.history.SetEnable(true);
  r->SetValue(1);
  r->SetValue(2);
  // Leaves one note to undo and one to redo, so that Clear has both directions to empty.
  doc.history.Undo();
  doc.history.Clear();
  EXPECT_FALSE(doc.history.UndoEnable());
  EXPECT_FALSE(doc.history.RedoEnable());
  EXPECT_THROW(doc.history.SetDepth(-1), std::out_of_range);
}

}  // namespace
}  // namespace zt::vrx
