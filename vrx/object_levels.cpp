/*
 * Implements how objects announce changes, record them in the history and store themselves as XML.
 * A setter opens a counted update, records the old and new value, then stores; when the count
 * falls to 0 the handlers run and the owner is told, which may tell its own owner in turn.
 * Creation spans two hooks: AttachToOwner opens the update and the history change, and
 * AfterConstruct closes them. LoadNote and SaveNote lead to the property methods, where lists
 * recurse through their entries. Nested list loads share a depth counter per thread.
 */
#include "vrx/object_levels.h"

#include <algorithm>

namespace zt::vrx {

// VrxUpdateCounting

void VrxUpdateCounting::EndUpdate(int Level) {
  // The highest level of nested updates wins: an inner EndUpdate(2) followed by an outer
  // EndUpdate(0) notifies once, with level 2.
  mUpdateLevel = std::max(mUpdateLevel, Level);
  if (mUpdateCount <= 0) {
    // Unmatched: the count stays at 0 so the object keeps notifying.
    mUpdateCount = 0;
    throw VrxError(EndUpdateErrorText());
  }
  if (--mUpdateCount == 0) NotifyChange();
}

void VrxUpdateCounting::NotifyChange() {
  // A handler that changes its own object ends up here again; returning stops endless recursion,
  // and the running notification covers that change.
  if (mUpdating) return;
  mUpdating = true;
  try {
    BeforeChange();
    try {
      Change();
    } catch (...) {
      // AfterChange runs on this path too, so the owner is still told and the level reset. When
      // BeforeChange throws, neither Change nor AfterChange runs.
      AfterChange();
      throw;
    }
    AfterChange();
  } catch (...) {
    mUpdating = false;
    throw;
  }
  mUpdating = false;
}

void VrxUpdateCounting::NotifyOwnerAndReset(TVrxObject* owner) {
  if (owner) {
    VrxUpdateCounting* counting = owner->updateCounting();
    // An owner inside its own update is left alone, because it notifies when its count reaches 0.
    // The call passes no level on: the owner's handlers see the owner's own UpdateLevel.
    if (counting && counting->UpdateCount() == 0) counting->NotifyChange();
  }
  // Reset last, so that the owner's handlers can still read the level of this object while they
  // run.
  mUpdateLevel = 0;
}

TVrxHistory* VrxHistoryOf(const TVrxObject* object) { return object ? object->linkedHistory() : nullptr; }

// TVrxObject2

void TVrxObject2::BeforeAssign(const TVrxObject* From, const TVrxObject* Target) {
  TVrxObject::BeforeAssign(From, Target);
  // Holds back the notifications of all setters run by the copy. AfterAssign ends this update, and
  // it runs even when AssignProperties throws, so the count stays balanced.
  BeginUpdate();
}

void TVrxObject2::AfterAssign(const TVrxObject* From, const TVrxObject* Target) {
  TVrxObject::AfterAssign(From, Target);
  EndUpdate(kUpdateRebuild);
}

void TVrxObject2::ApplyForce(bool NewValue, bool) {
  mForce = NewValue;
  if (NewValue)
    ForceOn();
  else
    ForceOff();
}

// TVrxObject3

void TVrxObject3::AttachToOwner() {
  mHistory = VrxHistoryOf(Owner());
  mHistoryDisable = false;
  if (mHistory) {
    if (mHistory->BeginChange(this)) mHistory->ActiveNote()->SetValue(this, "Create", std::int64_t{0}, std::int64_t{0});
    // The initial values set by Construct must not be recorded next to "Create". The flag
    // remembers that this object did the switching: a part created during Construct finds the
    // history already off and so does not turn it on again too early.
    if (mHistory->Enable()) {
      mHistory->SetEnable(false);
      mHistoryDisable = true;
    }
  }
  TVrxObject2::AttachToOwner();
}

void TVrxObject3::AfterConstruct() {
  TVrxObject2::AfterConstruct();
  if (mHistoryDisable) {
    mHistory->SetEnable(true);
    mHistoryDisable = false;
  }
  if (mHistory) mHistory->EndChange();
}

void TVrxObject3::ForceOn() {
  TVrxObject2::ForceOn();
  // This change stays open until ForceOff, spanning the whole interactive operation.
  if (mHistory) mHistory->BeginChange(this);
}

void TVrxObject3::ForceOff() {
  if (mHistory) mHistory->EndChange();
  TVrxObject2::ForceOff();
}

void TVrxObject3::RecordValue(std::string_view Name, const TVrxHistoryValue& NewValue,
                              const TVrxHistoryValue& OldValue) {
  // EndChange is called here only after BeginChange has answered true, which is also what makes
  // ActiveNote usable.
  if (mHistory && mHistory->BeginChange(this)) {
    mHistory->ActiveNote()->SetValue(this, Name, NewValue, OldValue);
    mHistory->EndChange();
  }
}

void TVrxObject3::ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) {
  const bool created = Note.GetValue(this, "Create");
  const bool deleted = Note.GetValue(this, "Delete");
  switch (Action) {
    case fha_Undo:
      // The order matters when one note holds both a creation and a deletion: undo brings the
      // object back and then deletes it, ending in the state before the creation. Redo also ends
      // deleted, the state after both.
      if (deleted) SetDelete(false);
      if (created) SetDelete(true);
      break;
    case fha_Redo:
      if (created) SetDelete(false);
      if (deleted) SetDelete(true);
      break;
    case fha_Apply:
      // Only an object that is still deleted goes for good.
      if (deleted && GetDelete()) destroy();
      break;
    case fha_Abort:
      if (created && GetDelete()) destroy();
      break;
  }
}

// TVrxObject4

bool TVrxObject4::LoadNote(TVrxXmlNote Note, TVrxPacked* Pack) {
  try {
    if (!Note.nameIs(ClassName())) return false;
    // Every level reads its properties from one reading of the attributes.
    const platform::XmlAttributeTable attributes(Note.Element());
    // The note points to the attribute table on this stack frame, so LoadNoteProp must not keep
    // it.
    const TVrxXmlNote note(Note.Element(), &attributes);
    bool loaded = false;
    Updated(kUpdateRebuild, [&] { loaded = LoadNoteProp(note, Pack); });
    return loaded;
  } catch (...) {
    return false;
  }
}

bool TVrxObject4::SaveNote(TVrxXmlNote Note, TVrxPacked* Pack) {
  try {
    Note.SetName(ClassName());
    return SaveNoteProp(Note, Pack);
  } catch (...) {
    return false;
  }
}

bool TVrxObject4::LoadNoteChild(TVrxXmlNote Note, TVrxPacked* Pack) {
  try {
    TVrxXmlNote child = Note.FindNote(ClassName());
    return child && LoadNote(child, Pack);
  } catch (...) {
    return false;
  }
}

bool TVrxObject4::SaveNoteChild(TVrxXmlNote Note, TVrxPacked* Pack) {
  try {
    TVrxXmlNote child = Note.CreateNote(ClassName());
    return child && SaveNote(child, Pack);
  } catch (...) {
    return false;
  }
}

// End of the inherited chain: derived levels call this first and stop when it answers false.
bool TVrxObject4::LoadNoteProp(TVrxXmlNote, TVrxPacked*) { return true; }

bool TVrxObject4::SaveNoteProp(TVrxXmlNote, TVrxPacked*) { return true; }

// TVrxObject5

void TVrxObject5::AttachToOwner() {
  // Opened before the object enters its owner. The setters in Construct then move the count from 1
  // to 2 and back, without reaching 0, until AfterConstruct ends this update.
  BeginUpdate();
  TVrxObject4::AttachToOwner();
}

void TVrxObject5::Construct() {
  TVrxObject4::Construct();
  // The flags start as false, so these calls run the full change operations, including overrides
  // in derived classes.
  SetVisible(true);
  SetEnable(true);
}

void TVrxObject5::AfterConstruct() {
  TVrxObject4::AfterConstruct();
  EndUpdate(kUpdateRebuild);
}

void TVrxObject5::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxObject4::AssignProperties(From, Target);
  if (!CopiesLevel(StaticClass(), From, Target)) return;
  const auto* source = static_cast<const TVrxObject5*>(From);
  // Must come before SetVisible, because a change of the deleted flag also rewrites Visible.
  // Bringing back a deleted target shows it, and the next line then hides it again if the source
  // is hidden.
  SetDelete(source->mDeleted);
  if (!source->VisibleIsSelection()) SetVisible(source->mVisible);
  SetEnable(source->mEnable);
}

void TVrxObject5::ChangeDelete(bool NewValue, bool OldValue) {
  Updated(kUpdateRebuild, [&] {
    bool switchedOff = false;
    if (mHistory) {
      RecordValue("Delete", NewValue, OldValue);
      // Switched off only after "Delete" is recorded, so that the visibility change below leaves
      // no entry of its own. A history that was already off stays off.
      if (mHistory->Enable()) {
        mHistory->SetEnable(false);
        switchedOff = true;
      }
    }
    try {
      mDeleted = NewValue;
      SetVisible(!NewValue);
    } catch (...) {
      if (switchedOff) mHistory->SetEnable(true);
      throw;
    }
    if (switchedOff) mHistory->SetEnable(true);
  });
}

void TVrxObject5::ChangeVisible(bool NewValue, bool OldValue) {
  Updated(kUpdateRebuild, [&] {
    RecordValue("Visible", NewValue, OldValue);
    mVisible = NewValue;
  });
}

void TVrxObject5::ChangeEnable(bool NewValue, bool OldValue) {
  Updated(kUpdateRebuild, [&] {
    RecordValue("Enable", NewValue, OldValue);
    mEnable = NewValue;
  });
}

void TVrxObject5::ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) {
  if (Action == fha_Undo || Action == fha_Redo) {
    TVrxHistoryValue value;
    // Written straight to the field, since the setter would record the undo or redo as a new
    // change. A note without an entry for the property leaves the field as it is.
    if (Note.GetValue(this, "Visible", Action, value)) mVisible = VrxValueToBool(value);
    if (Note.GetValue(this, "Enable", Action, value)) mEnable = VrxValueToBool(value);
  }
  // Called last because the inherited method may free this object.
  TVrxObject4::ApplyHistory(Action, Note);
}

bool TVrxObject5::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxObject4::LoadNoteProp(Note, Pack)) return false;
  // A missing attribute reads as true. SaveNoteProp passes the same default, so the two must be
  // changed together.
  SetVisible(Note.GetProperty("Visible", true));
  SetEnable(Note.GetProperty("Enable", true));
  return true;
}

bool TVrxObject5::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxObject4::SaveNoteProp(Note, Pack)) return false;
  Note.SetProperty("Visible", mVisible, true);
  Note.SetProperty("Enable", mEnable, true);
  return true;
}

// TVrxObject6

void TVrxObject6::BeginCache(raster::Bitmap32*, const TRect&) { ++mCacheRef; }

void TVrxObject6::EndCache() {
  if (mCacheRef > 0) --mCacheRef;
}

// TVrxObjectList2

void TVrxObjectList2::Construct() {
  TVrxObjectList::Construct();
  // Read once: a later SetOwner does not relink the list. Entries take their history from here
  // when they attach, so this must precede their creation.
  mHistory = VrxHistoryOf(Owner());
}

bool TVrxObjectList2::LoadNote(TVrxXmlNote Note, TVrxPacked* Pack) {
  try {
    if (!Note.nameIs(ClassName())) return false;
    return LoadNoteProp(Note, Pack);
  } catch (...) {
    return false;
  }
}

bool TVrxObjectList2::SaveNote(TVrxXmlNote Note, TVrxPacked* Pack) {
  try {
    Note.SetName(ClassName());
    return SaveNoteProp(Note, Pack);
  } catch (...) {
    return false;
  }
}

bool TVrxObjectList2::LoadNoteChild(TVrxXmlNote Note, TVrxPacked* Pack) {
  try {
    TVrxXmlNote child = Note.FindNote(ClassName());
    if (!child) return false;
    return LoadNoteProp(child, Pack);
  } catch (...) {
    return false;
  }
}

bool TVrxObjectList2::SaveNoteChild(TVrxXmlNote Note, TVrxPacked* Pack) {
  try {
    TVrxXmlNote child = Note.CreateNote(ClassName());
    if (child) SaveNote(child, Pack);
    return true;
  } catch (...) {
    return false;
  }
}

namespace {

// How many list loads are running on this thread, and whether one of them
// went past the nesting limit.
struct LoadNesting {
  int depth = 0;
  bool tooDeep = false;
};
thread_local LoadNesting loadNesting;

}  // namespace

namespace {

// The persistence of an entry; the library's own levels without a
// dynamic_cast.
VrxPersistent* persistentOf(TVrxObject* entry) {
  if (!entry) return nullptr;
  if (VrxPersistent* persistent = entry->levelPersistence()) return persistent;
  // Reaches persistent classes that do not override levelPersistence.
  return dynamic_cast<VrxPersistent*>(entry);
}

}  // namespace

VrxPersistent* VrxPersistentOf(TVrxObject* object) { return persistentOf(object); }

bool TVrxObjectList2::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  LoadNesting& nesting = loadNesting;
  // The outermost load clears what an earlier load on this thread left behind.
  if (nesting.depth == 0) nesting.tooDeep = false;
  // Depths 0 to 63 may enter, so the 65th nested list is refused. It returns before the counter
  // goes up, and the flag makes the enclosing loads stop and fail as well.
  if (nesting.depth >= kMaxLoadDepth) {
    nesting.tooDeep = true;
    return false;
  }
  struct Level {
    LoadNesting& n;
    ~Level() { --n.depth; }
  } level{nesting};
  ++nesting.depth;
  try {
    Clear(true);
    // The entries tell the list of their changes once, when all are loaded,
    // rather than each one as it is made and again as it is read. The list
    // keeps its level, as it does when an entry tells it.
    struct Batch {
      TVrxObjectList2& list;
      bool made = false;  // an entry was made, and would have told the list
      bool open = true;
      explicit Batch(TVrxObjectList2& l) : list(l) { list.BeginUpdate(); }
      // A batch the loading left by an exception: the count goes back
      // without a notification.
      ~Batch() {
        // Lowers the count directly, because EndUpdate could run handlers that throw while an
        // exception is already on its way.
        if (open) --list.mUpdateCount;
      }
      void end() {
        // Cleared first: EndUpdate lowers the count before it notifies, so if a handler threw, the
        // destructor would otherwise lower it a second time.
        open = false;
        if (made)
          list.EndUpdate(list.UpdateLevel());
        else
          --list.mUpdateCount;
      }
    } batch(*this);
    const VrxClassInfo& itemClass = ItemClass();
    // Entries mostly come in runs of one class: the class of the last name,
    // and whether it fits the list, are looked up again only for another
    // name.
    const VrxClassInfo* lastClass = nullptr;
    bool lastFits = false;
    for (platform::XmlElement child = Note.Element().firstChildElement(); child; child = child.nextSiblingElement()) {
      try {
        // Children named A, A, B, A cost three lookups. An unregistered name leaves lastClass null
        // and is looked up each time.
        if (!lastClass || !child.nameIs(lastClass->name)) {
          lastClass = FindVrxClass(child.nameView());
          lastFits = lastClass && lastClass->InheritsFrom(itemClass);
        }
        const VrxClassInfo* cls = lastClass;
        if (!lastFits) continue;
        // Set before the creation, so that one failing halfway still leads to a notification.
        batch.made = true;
        // With this list as owner the entry adds itself, so there is no Add here. It stays in the
        // list even if its LoadNote answers false.
        TVrxObject* entry = CreateObject(*cls, this);
        if (auto* persistent = persistentOf(entry)) persistent->LoadNote(TVrxXmlNote(child), Pack);
      } catch (...) {
        // The child is skipped; the others still load.
      }
      if (nesting.tooDeep) break;
    }
    batch.end();
  } catch (...) {
    return false;
  }
  return !nesting.tooDeep;
}

bool TVrxObjectList2::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  bool saved = true;
  for (const auto& entry : mItems) {
    // The call stands left of &&, so one failed entry does not keep the later ones from being
    // saved. Entries that are gone are skipped.
    if (auto* persistent = persistentOf(entry.get()))
      saved = persistent->SaveNoteChild(Note, Pack) && saved;
  }
  return saved;
}

// TVrxObjectRefList

void TVrxObjectRefList::Compact() {
  // The remaining entries keep their order but move down: in A, gone, B, the position of B goes
  // from 2 to 1.
  std::erase_if(mItems, [](const VrxRef<TVrxObject>& entry) { return !entry; });
}

// Unlike the inherited method it does not call Clear, so the present references survive.
bool TVrxObjectRefList::LoadNoteProp(TVrxXmlNote, TVrxPacked*) { return false; }

bool TVrxObjectRefList::SaveNoteProp(TVrxXmlNote, TVrxPacked*) { return true; }

}  // namespace zt::vrx
