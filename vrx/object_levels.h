#pragma once
// The thin levels between the root object and the drawable classes:
//   TVrxObject2  batches changes (BeginUpdate/EndUpdate) and tells its owner;
//   TVrxObject3  links the object to the document's history and records its
//                creation;
//   TVrxObject4  adds XML persistence;
//   TVrxObject5  adds Visible, Enable and soft deletion, all recorded;
//   TVrxObject6  adds a cache reference count.
// TVrxObjectList2 gives lists the same update counting, history link and
// persistence; TVrxObjectRefList is such a list of references to objects held
// elsewhere, which never frees them.
//
// Update levels, chosen by the caller of EndUpdate: kUpdateMove (0, nothing
// to rebuild), kUpdateRedraw (1, a redraw only), kUpdateRebuild (2, cached
// pictures must be rebuilt). The handlers read UpdateLevel.
//
// The recorded-change pattern of every property setter: compare, and when the
// value differs call a Change<Property>(new, old) operation that runs
// Updated(level, ...) around RecordValue(name, new, old) and the store.

#include <string_view>

#include "vrx/history.h"
#include "vrx/object.h"
#include "vrx/persistence.h"
#include "vrx/vrx_types.h"

namespace zt::vrx {

inline constexpr int kUpdateMove = 0;
inline constexpr int kUpdateRedraw = 1;
inline constexpr int kUpdateRebuild = 2;

// Update counting shared by TVrxObject2 and TVrxObjectList2.
class VrxUpdateCounting {
 public:
  virtual ~VrxUpdateCounting() = default;

  void BeginUpdate() { ++mUpdateCount; }
  // UpdateLevel := max(UpdateLevel, Level); the count goes down and at 0 the
  // change notification runs. An EndUpdate without a BeginUpdate leaves the
  // count at 0 and throws "ERROR: TVrxObject2.EndUpdate" (for lists
  // "ERROR: TVrxObjectList2.EndUpdate").
  void EndUpdate(int Level);
  int UpdateCount() const { return mUpdateCount; }
  int UpdateLevel() const { return mUpdateLevel; }
  void SetUpdateLevel(int Value) { mUpdateLevel = Value; }
  // A notification of this object is running.
  bool Updating() const { return mUpdating; }

  // BeforeChange, Change, then AfterChange (also when Change throws), unless
  // a notification of this object is already running.
  void NotifyChange();

  // BeginUpdate, body, EndUpdate(Level) also when the body throws.
  template <class Body>
  void Updated(int Level, Body&& body) {
    BeginUpdate();
    try {
      body();
    } catch (...) {
      EndUpdate(Level);
      throw;
    }
    EndUpdate(Level);
  }

 protected:
  virtual void BeforeChange() {}
  virtual void Change() {}
  // Tells the owner when it is not inside an update of its own, then
  // UpdateLevel := 0.
  virtual void AfterChange() = 0;
  virtual const char* EndUpdateErrorText() const = 0;
  // The AfterChange of these levels for an object with this owner.
  void NotifyOwnerAndReset(TVrxObject* owner);

  bool mUpdating = false;
  int mUpdateCount = 0;
  int mUpdateLevel = 0;
};

// The persistence of an object (a TVrxObject4, a TVrxObjectList2 or another
// persistent class), nullptr for none.
VrxPersistent* VrxPersistentOf(TVrxObject* object);

// The history an object's children link to: that of a TVrxObject3 or a
// TVrxObjectList2, else nullptr.
TVrxHistory* VrxHistoryOf(const TVrxObject* object);

class TVrxObject2 : public TVrxObject, public VrxUpdateCounting {
  ZT_VRX_CLASS(TVrxObject2, TVrxObject)

  VrxUpdateCounting* updateCounting() override { return this; }

  // An interactive, continuous change is under way.
  bool Force() const { return mForce; }
  void SetForce(bool Value) {
    if (Value != mForce) ApplyForce(Value, mForce);
  }

 protected:
  void BeforeAssign(const TVrxObject* From, const TVrxObject* Target) override;
  void AfterAssign(const TVrxObject* From, const TVrxObject* Target) override;
  void AfterChange() override { NotifyOwnerAndReset(Owner()); }
  const char* EndUpdateErrorText() const override { return "ERROR: TVrxObject2.EndUpdate"; }
  virtual void ForceOn() {}
  virtual void ForceOff() {}
  virtual void ApplyForce(bool NewValue, bool OldValue);

  bool mForce = false;
};

class TVrxObject3 : public TVrxObject2 {
  ZT_VRX_CLASS(TVrxObject3, TVrxObject2)

  TVrxHistory* History() const { return mHistory; }
  TVrxHistory* linkedHistory() const override { return mHistory; }

  // Writes this object's entries of Note back for Action: undo of a creation
  // and redo of a deletion soft-delete it, the reverse brings it back; apply
  // of a deletion and abort of a creation free it while it is still deleted.
  // After freeing it returns at once.
  virtual void ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note);

 protected:
  // Takes the owner's history; when it records, notes the creation and
  // switches it off until AfterConstruct.
  void AttachToOwner() override;
  void AfterConstruct() override;
  void ForceOn() override;
  void ForceOff() override;

  // Step 2 of a recorded change: when the history records, the new and old
  // value under this object's entry Name (without replacement).
  void RecordValue(std::string_view Name, const TVrxHistoryValue& NewValue, const TVrxHistoryValue& OldValue);
  // The same for the compound forms.
  template <class V>
  void RecordCompound(std::string_view Name, const V& NewValue, const V& OldValue) {
    if (mHistory && mHistory->BeginChange(this)) {
      mHistory->ActiveNote()->SetValue(this, Name, NewValue, OldValue);
      mHistory->EndChange();
    }
  }

  // A whole recorded change of a property: inside an update of Level, the
  // new and old value recorded under Name, then Field := NewValue. V is a
  // history value kind, a point or a rectangle.
  template <class V>
  void recordedChange(int Level, std::string_view Name, V& Field, const V& NewValue, const V& OldValue) {
    const V value = NewValue, old = OldValue;  // either may be Field itself
    Updated(Level, [&] {
      RecordCompound(Name, value, old);
      Field = value;
    });
  }

  TVrxHistory* mHistory = nullptr;
  bool mHistoryDisable = false;
};

class TVrxObject4 : public TVrxObject3, public VrxPersistent {
  ZT_VRX_CLASS(TVrxObject4, TVrxObject3)

  VrxPersistent* levelPersistence() override { return this; }
  using VrxPersistent::Load;
  using VrxPersistent::Save;
  bool LoadNote(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNote(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool LoadNoteChild(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteChild(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

 protected:
  const char* PersistentClassName() const override { return ClassName(); }
};

class TVrxObject5 : public TVrxObject4 {
  ZT_VRX_CLASS(TVrxObject5, TVrxObject4)

  bool Visible() const { return mVisible; }
  void SetVisible(bool Value) {
    if (Value != mVisible) ChangeVisible(Value, mVisible);
  }
  bool Enable() const { return mEnable; }
  void SetEnable(bool Value) {
    if (Value != mEnable) ChangeEnable(Value, mEnable);
  }
  bool GetDelete() const override { return mDeleted; }

  void ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) override;
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

 protected:
  // The object notifies its owner once, at the end of its construction.
  void AttachToOwner() override;
  void Construct() override;
  void AfterConstruct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  // Records "Delete", then stores the flag and shows or hides the object
  // without recording that.
  void ChangeDelete(bool NewValue, bool OldValue) override;
  virtual void ChangeVisible(bool NewValue, bool OldValue);
  virtual void ChangeEnable(bool NewValue, bool OldValue);
  // True for a class whose Visible flag marks something else (a page's
  // selection in the view): copies leave it alone.
  virtual bool VisibleIsSelection() const { return false; }

  bool mDeleted = false;
  bool mVisible = false;
  bool mEnable = false;
};

class TVrxObject6 : public TVrxObject5 {
  ZT_VRX_CLASS(TVrxObject6, TVrxObject5)

  int CacheRef() const { return mCacheRef; }
  // Classes that keep pictures build their cache when the count becomes 1
  // and drop it when EndCache is called at 1.
  virtual void BeginCache(raster::Bitmap32* Surface, const TRect& Rect);
  // Never below 0.
  virtual void EndCache();

 protected:
  int mCacheRef = 0;
};

class TVrxObjectList2 : public TVrxObjectList, public VrxUpdateCounting, public VrxPersistent {
  ZT_VRX_CLASS(TVrxObjectList2, TVrxObjectList)

  TVrxHistory* History() const { return mHistory; }
  VrxUpdateCounting* updateCounting() override { return this; }
  TVrxHistory* linkedHistory() const override { return mHistory; }
  VrxPersistent* levelPersistence() override { return this; }
  // The class every loaded entry must be of (or descend from); elements of
  // other registered classes are skipped.
  virtual const VrxClassInfo& ItemClass() const { return TVrxObject::StaticClass(); }

  using VrxPersistent::Load;
  using VrxPersistent::Save;
  bool LoadNote(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNote(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool LoadNoteChild(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteChild(TVrxXmlNote Note, TVrxPacked* Pack) override;
  // Frees the entries, then makes one of each child element whose class is
  // registered and fits ItemClass, and loads it. Nesting deeper than
  // kMaxLoadDepth lists is refused.
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  // Each entry with persistence as a child element named by its class.
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

  static constexpr int kMaxLoadDepth = 64;

 protected:
  void Construct() override;
  void AfterChange() override { NotifyOwnerAndReset(Owner()); }
  const char* EndUpdateErrorText() const override { return "ERROR: TVrxObjectList2.EndUpdate"; }
  const char* PersistentClassName() const override { return ClassName(); }

  TVrxHistory* mHistory = nullptr;
};

// A list of references to objects held elsewhere (a view's selection): its
// Clear and its destruction take the entries out without freeing them, and an
// entry freed by its owner reads as nullptr.
class TVrxObjectRefList : public TVrxObjectList2 {
  ZT_VRX_CLASS(TVrxObjectRefList, TVrxObjectList2)

  // Takes out the entries that are gone.
  void Compact();
  // References are not stored: loading makes nothing and answers false,
  // saving writes no entries.
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

 protected:
  bool OwnsEntries() const override { return false; }
};

}  // namespace zt::vrx
