#pragma once
// The root of the 2D page-layout library: objects with process-wide unique
// names, owners, a fixed life cycle of overridable hooks, a three-step copy
// and a place in their owner's list; the list that holds objects; and the
// registry that finds a class by its name.
//
// The object protocol
// -------------------
// * Making. Objects are never made with `new` or on the stack. create<T>(owner)
//   (or CreateObject(class, owner) for a class known only at run time) builds
//   the C++ object and then runs the creation steps, where virtual hooks
//   dispatch to the most derived class:
//     1. the unique-name counter goes up by one;
//     2. UniqueName := class name + "_" + counter;
//     3. Owner := owner;
//     4. AttachToOwner() (an object whose owner is a list enters that list);
//     5. Construct(), then AfterConstruct(), which runs also when Construct()
//        throws. A failure in steps 4 or 5 destroys the half-built object
//        through destroy() and goes on to the caller.
//   Each class initialises its fields in Construct() after calling the
//   inherited one first, never in a C++ constructor (ZT_VRX_CLASS declares the
//   only constructor, the default one).
// * Freeing. destroy() runs BeforeDestruct(), Destruct() and then
//   DetachFromOwner() (also when Destruct() throws), and deletes the object.
//   Each class frees its parts in Destruct() and calls the inherited one last.
//   A list frees the entries it still holds in its Destruct(). An object with
//   a list as owner is freed by that list; any other object is freed by
//   whoever made it (VrxOwned holds such an object).
// * Weak handles. Owner, and every reference that may outlive its object, is
//   a VrxRef (vrx/object_ref.h), which reads nullptr once the object is gone.
// * Classes. Every class names itself with ZT_VRX_CLASS(Class, Base) at the
//   top of its body; that gives StaticClass() and ClassType() for exact class
//   tests, InheritsFrom() and the factory the registry and list copies use.
// * Failures. Consistency faults of the object model throw VrxError with a
//   fixed "ERROR: " text. Load and save operations answer false instead.
//
// Objects belong to the thread that edits the document.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "vrx/object_ref.h"

namespace zt::vrx {

class TVrxObject;
class VrxUpdateCounting;
class VrxPersistent;
class TVrxHistory;

// A consistency fault of the object model.
class VrxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the library knows of a class at run time.
struct VrxClassInfo {
  const char* name;
  const VrxClassInfo* parent;  // nullptr for TVrxObject
  TVrxObject* (*make)();       // the bare C++ object, before the creation steps

  // This class or a descendant of `base`.
  bool InheritsFrom(const VrxClassInfo& base) const {
    for (const VrxClassInfo* c = this; c; c = c->parent)
      if (c == &base) return true;
    return false;
  }
};

// Declares the run-time class of a library class: put it first in the class
// body. Leaves the access at public.
#define ZT_VRX_CLASS(Class, Base)                                                      \
 public:                                                                               \
  static const ::zt::vrx::VrxClassInfo& StaticClass() {                                \
    static const ::zt::vrx::VrxClassInfo info{#Class, &Base::StaticClass(),            \
                                              []() -> ::zt::vrx::TVrxObject* { return new Class(); }}; \
    return info;                                                                       \
  }                                                                                    \
  const ::zt::vrx::VrxClassInfo& ClassType() const override { return StaticClass(); }  \
                                                                                       \
 protected:                                                                            \
  Class() = default;                                                                   \
                                                                                       \
 public:

class TVrxObjectList;

class TVrxObject {
 public:
  static const VrxClassInfo& StaticClass();
  virtual const VrxClassInfo& ClassType() const { return StaticClass(); }
  const char* ClassName() const { return ClassType().name; }
  bool InheritsFrom(const VrxClassInfo& cls) const { return ClassType().InheritsFrom(cls); }
  template <class T>
  bool Is() const { return InheritsFrom(T::StaticClass()); }

  TVrxObject(const TVrxObject&) = delete;
  TVrxObject& operator=(const TVrxObject&) = delete;

  // The virtual constructor: an object of exactly `cls`, through the
  // creation steps above.
  static TVrxObject* CreateObject(const VrxClassInfo& cls, TVrxObject* Owner);

  // The destruction steps above; the object is deleted also when a hook
  // throws (the first failure then goes on to the caller).
  void destroy();

  // Copies From into this object: BeforeAssign, AssignProperties, then
  // AfterAssign (also when AssignProperties throws). Target, when given,
  // limits the copy to the levels it is an instance of.
  void Assign(const TVrxObject* From, const TVrxObject* Target = nullptr);

  const std::string& UniqueName() const {
    if (mNameNumber != 0) makeUniqueName();
    return mUniqueName;
  }
  void SetUniqueName(std::string name) {
    mUniqueName = std::move(name);
    mNameNumber = 0;
  }
  // The object that holds this one, nullptr when there is none or it is gone.
  TVrxObject* Owner() const { return mOwner.get(); }
  // Rewrites the owner only; AttachToOwner and DetachFromOwner use the owner
  // current when they run.
  void SetOwner(TVrxObject* owner) { mOwner = owner; }
  // The owner when it is a list, else nullptr.
  TVrxObjectList* OwnerList() const;

  int Index() const { return GetIndex(); }
  void SetIndex(int Value);
  bool Delete() const { return GetDelete(); }
  void SetDelete(bool Value);

  // Some entry after (before) this one in the owner's list is not deleted.
  bool IsFront() const;
  bool IsBack() const;
  void ToFront();
  void ToBack();
  // To the position of the nearest entry above (below) that is not deleted.
  void ToUp();
  void ToDown();

  // Position in the owner's list, -1 when the owner is no list.
  virtual int GetIndex() const;
  virtual bool GetDelete() const { return false; }
  // The change notifications of the object, which its entries tell of their
  // changes: those of a TVrxObject2 or a TVrxObjectList2, else nullptr. One
  // call rather than a walk of the class chain for each of the two.
  virtual VrxUpdateCounting* updateCounting() { return nullptr; }
  // The same for the history the object's entries link to (that of a
  // TVrxObject3 or a TVrxObjectList2) and for the persistence of a
  // TVrxObject4 or a TVrxObjectList2; VrxHistoryOf and VrxPersistentOf ask
  // these.
  virtual TVrxHistory* linkedHistory() const { return nullptr; }
  virtual VrxPersistent* levelPersistence() { return nullptr; }
  // The object as a TVrxObjectList, nullptr when it is none; OwnerList()
  // asks it.
  virtual TVrxObjectList* asList() { return nullptr; }

  // Internal to VrxRef.
  detail::VrxLifetime* lifetimeBlock();

  // Every object is made with its lifetime block in front of it, so that a
  // handle to it costs no allocation of its own.
  static void* operator new(std::size_t size);
  static void operator delete(void* memory);

 protected:
  TVrxObject() = default;
  virtual ~TVrxObject();

  virtual void AttachToOwner();
  virtual void Construct() {}
  virtual void AfterConstruct() {}
  virtual void BeforeDestruct() {}
  virtual void Destruct() {}
  virtual void DetachFromOwner();
  virtual void BeforeAssign(const TVrxObject* From, const TVrxObject* Target);
  virtual void AssignProperties(const TVrxObject* From, const TVrxObject* Target);
  virtual void AfterAssign(const TVrxObject* From, const TVrxObject* Target);
  virtual void MoveToIndex(int NewIndex, int OldIndex);
  // A plain object cannot be deleted.
  virtual void ChangeDelete(bool NewValue, bool OldValue);

  // True when a level of class `cls` copies from From under Target: From is
  // of that class and Target is none or of that class too.
  static bool CopiesLevel(const VrxClassInfo& cls, const TVrxObject* From, const TVrxObject* Target);

 private:
  void runCreation(TVrxObject* owner);
  // Writes the name the creation gave: the class name, "_" and the number.
  void makeUniqueName() const;

  // The name is written when it is first asked for: most loaded objects are
  // never asked. Until then mNameNumber holds its number (0 once written).
  mutable std::string mUniqueName;
  mutable std::int64_t mNameNumber = 0;
  VrxRef<TVrxObject> mOwner;
  detail::VrxLifetime* lifetime_ = nullptr;
};

// create<T>(owner): a new T through the creation steps.
template <class T>
T* create(TVrxObject* Owner = nullptr) {
  return static_cast<T*>(TVrxObject::CreateObject(T::StaticClass(), Owner));
}

// Holds an object that has no list as owner and destroys it when it goes.
struct VrxDestroyer {
  void operator()(TVrxObject* object) const {
    if (object) object->destroy();
  }
};
template <class T>
using VrxOwned = std::unique_ptr<T, VrxDestroyer>;

template <class T>
VrxOwned<T> createOwned(TVrxObject* Owner = nullptr) {
  return VrxOwned<T>(create<T>(Owner));
}

// A list of objects in z-order (index 0 the back). It owns the entries made
// with it as owner and frees what it still holds when it is destroyed.
// Entries are weak handles: an entry another owner freed reads as nullptr and
// counts as absent (and deleted) everywhere.
class TVrxObjectList : public TVrxObject {
  ZT_VRX_CLASS(TVrxObjectList, TVrxObject)

  TVrxObjectList* asList() override { return this; }
  const std::vector<VrxRef<TVrxObject>>& Items() const { return mItems; }
  int Count() const { return static_cast<int>(mItems.size()); }
  // Entries that live and are not deleted.
  int ValidCount() const;
  // The entry at `index`, nullptr when it is gone; throws std::out_of_range
  // for a position outside the list.
  TVrxObject* Item(int index) const;

  // Appends Item (no test for duplicates; nullptr is refused).
  void Add(TVrxObject* Item);
  // Removes Item without freeing it: the last entry when that is Item, else
  // the first occurrence.
  void Remove(TVrxObject* Item);
  // Moves Item from its position in this list to Index (clamped to the list).
  void Move(TVrxObject* Item, int Index);
  int IndexOf(const TVrxObject* Item) const;
  // From the last entry to the first: with Free, each entry is freed and
  // taken out of the list (a list that does not own its entries only takes
  // them out); without, they are only taken out.
  void Clear(bool Free);
  // The first entry of class `cls` or a descendant, nullptr when none.
  TVrxObject* FindIs(const VrxClassInfo& cls) const;
  template <class T>
  T* FindIs() const { return static_cast<T*>(FindIs(T::StaticClass())); }
  // Orders the entries by their own Index, greatest first (a list of
  // references to objects held elsewhere is sorted front to back). Equal
  // indexes keep their order; dead entries go last.
  void Sort();

 protected:
  // False for a list of references to objects held elsewhere: its Clear and
  // its destruction never free.
  virtual bool OwnsEntries() const { return true; }
  // Called after Item has been taken out of the list (by Remove or Clear).
  virtual void entryLeft(TVrxObject* Item) { (void)Item; }

  void Destruct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;

  std::vector<VrxRef<TVrxObject>> mItems;
};

// The class registry. Classes are found by their exact name (letter case
// counts); a second class of a registered name is refused (false).
bool RegisterVrxClass(const VrxClassInfo& cls);
template <class T>
bool RegisterVrxClass() { return RegisterVrxClass(T::StaticClass()); }
const VrxClassInfo* FindVrxClass(std::string_view name);
// Forgets every registered class (the library's shutdown).
void ClearVrxClassRegistry();

// The unique-name counter: the number of the last object made. Reset only at
// start-up, before any object is made.
std::int64_t VrxNameCounter();
void ResetVrxNameCounter();

// VrxRef members that need the object's definition.
template <class T>
VrxRef<T>::VrxRef(T* object) {
  if (object) {
    block_ = static_cast<TVrxObject*>(object)->lifetimeBlock();
    retain();
  }
}

template <class T>
T* VrxRef<T>::get() const {
  return block_ ? static_cast<T*>(block_->object) : nullptr;
}

template <class T>
void VrxRef<T>::release() {
  if (block_ && --block_->handles == 0 && !block_->held) detail::freeLifetime(block_);
}

}  // namespace zt::vrx
