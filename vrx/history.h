#pragma once
// The undo history of a 2D document.
//
// A change of a property is recorded as a pair of values, old and new, in a
// note; everything recorded between the outermost BeginChange and EndChange,
// by any number of objects, is one note and one undo step. Undo and redo
// write the values back through each target's ApplyHistory; creation and
// deletion are marker entries ("Create", "Delete") undone by soft deletion.
//
// Entries are named by the object's UniqueName, "." and the property; names
// are compared without letter case. A point is a marker entry plus ".X" and
// ".Y", a rectangle a marker plus ".X1", ".Y1", ".X2", ".Y2".
//
// Notes hold weak handles to their targets: a target freed elsewhere is
// skipped. The history frees an object only while it is still soft-deleted:
// applying a deletion for good at the old end, or aborting a creation that
// was undone at the new end. Objects keep a plain pointer to their history,
// so the history must outlive the objects linked to it (the document's root
// owns both).

#include <cstdint>
#include <cstddef>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "vrx/history_value.h"
#include "vrx/inline_vector.h"
#include "vrx/object.h"
#include "vrx/vrx_types.h"

namespace zt::vrx {

// Numbers read across the numeric kinds (a Boolean is 0 or 1, a text or an
// array reads as 0); text only from a text.
bool VrxValueToBool(const TVrxHistoryValue& value);
std::int64_t VrxValueToInt(const TVrxHistoryValue& value);
double VrxValueToDouble(const TVrxHistoryValue& value);
std::string VrxValueToString(const TVrxHistoryValue& value);

enum TVrxHistoryAction {
  fha_Undo,
  fha_Redo,
  fha_Apply,  // the note leaves at the old end; its effects become final
  fha_Abort,  // the note is discarded at the new end; its effects are withdrawn
};

class TVrxHistory;
using TVrxHistoryActionEvent = std::function<void(TVrxHistory* Sender, TVrxHistoryAction Action)>;

// One column of a note's entries (the names, the redo or the undo values),
// read by position like a read-only array.
template <class Item>
class VrxHistoryColumn {
 public:
  using Reader = Item (*)(const void* note, std::size_t at);

  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::remove_cvref_t<Item>;
    using difference_type = std::ptrdiff_t;
    using reference = Item;
    iterator() = default;
    iterator(const VrxHistoryColumn* column, std::size_t at) : column_(column), at_(at) {}
    Item operator*() const { return (*column_)[at_]; }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++at_;
      return before;
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.at_ == b.at_; }

   private:
    const VrxHistoryColumn* column_ = nullptr;
    std::size_t at_ = 0;
  };

  VrxHistoryColumn(const void* note, std::size_t size, Reader read) : note_(note), size_(size), read_(read) {}
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Item operator[](std::size_t at) const { return read_(note_, at); }
  iterator begin() const { return {this, 0}; }
  iterator end() const { return {this, size_}; }

 private:
  const void* note_;
  std::size_t size_;
  Reader read_;
};

class TVrxHistoryNote {
 public:
  explicit TVrxHistoryNote(TVrxHistory* Owner);
  virtual ~TVrxHistoryNote();
  TVrxHistoryNote(const TVrxHistoryNote&) = delete;
  TVrxHistoryNote& operator=(const TVrxHistoryNote&) = delete;

  TVrxHistory* History() const { return mHistory; }
  std::span<const VrxRef<TVrxObject>> TargetList() const { return mTargetList; }
  // The entries in the order they were first recorded.
  VrxHistoryColumn<std::string_view> NameValue() const;
  VrxHistoryColumn<TVrxHistoryValue> RedoValue() const;
  VrxHistoryColumn<TVrxHistoryValue> UndoValue() const;

  // Adds a target once; nullptr is ignored.
  void AddTarget(TVrxObject* Target);

  // Records under Name: a new entry takes both values; an existing one takes
  // the new value, and with Replace the old value too (without, the undo
  // value stays that of the first recording).
  void SetValue(std::string_view Name, const TVrxHistoryValue& NewValue, const TVrxHistoryValue& OldValue,
                bool Replace = false);
  void SetValue(const TVrxObject* Obj, std::string_view Name, const TVrxHistoryValue& NewValue,
                const TVrxHistoryValue& OldValue, bool Replace = false);
  // The marker and the component entries, each without replacement.
  void SetValue(const TVrxObject* Obj, std::string_view Name, TPoint NewValue, TPoint OldValue);
  void SetValue(const TVrxObject* Obj, std::string_view Name, TFloatPoint NewValue, TFloatPoint OldValue);
  void SetValue(const TVrxObject* Obj, std::string_view Name, const TRect& NewValue, const TRect& OldValue);
  void SetValue(const TVrxObject* Obj, std::string_view Name, const TFloatRect& NewValue, const TFloatRect& OldValue);

  // The entry exists.
  bool GetValue(std::string_view Name) const;
  // Both values 0 first, then the entry's when it exists.
  bool GetValue(std::string_view Name, TVrxHistoryValue& UndoValue, TVrxHistoryValue& RedoValue) const;
  // Value 0 first; then the undo value for fha_Undo, the redo value for
  // fha_Redo. Any other action on an existing entry throws
  // "ERROR: HistoryNote.GetValue".
  bool GetValue(std::string_view Name, TVrxHistoryAction Action, TVrxHistoryValue& Value) const;
  bool GetValue(const TVrxObject* Obj, std::string_view Name) const;
  bool GetValue(const TVrxObject* Obj, std::string_view Name, TVrxHistoryValue& UndoValue,
                TVrxHistoryValue& RedoValue) const;
  bool GetValue(const TVrxObject* Obj, std::string_view Name, TVrxHistoryAction Action,
                TVrxHistoryValue& Value) const;
  // When the marker exists, each component whose entry exists is set for the
  // action; the others keep their values. Answers whether the marker exists.
  bool GetValue(const TVrxObject* Obj, std::string_view Name, TVrxHistoryAction Action, TPoint& Value) const;
  bool GetValue(const TVrxObject* Obj, std::string_view Name, TVrxHistoryAction Action, TFloatPoint& Value) const;
  bool GetValue(const TVrxObject* Obj, std::string_view Name, TVrxHistoryAction Action, TRect& Value) const;
  bool GetValue(const TVrxObject* Obj, std::string_view Name, TVrxHistoryAction Action, TFloatRect& Value) const;

  // Applies the note to its targets, from the last added to the first, with
  // the history switched off meanwhile.
  virtual void ApplyAction(TVrxHistoryAction Action);

  static std::string EntryName(const TVrxObject* Obj, std::string_view Name);

 private:
  // One entry: where its name lies in mNames, and its values.
  struct Entry {
    Entry(std::uint32_t at, std::uint32_t size, const TVrxHistoryValue& redoValue, const TVrxHistoryValue& undoValue)
        : nameAt(at), nameSize(size), redo(redoValue), undo(undoValue) {}
    std::uint32_t nameAt;
    std::uint32_t nameSize;
    VrxPackedHistoryValue redo;
    VrxPackedHistoryValue undo;
  };
  // An entry name in up to two pieces: head, then "." and tail when dotted
  // (an object's UniqueName and a property), so that a lookup builds no
  // string.
  struct Key {
    explicit Key(std::string_view name) : head(name) {}
    Key(std::string_view first, std::string_view second) : head(first), tail(second), dotted(true) {}
    std::size_t size() const { return head.size() + (dotted ? 1 + tail.size() : 0); }
    std::string_view head;
    std::string_view tail;
    bool dotted = false;
  };
  // Positions of the entries by folded name, made once a note grows past a
  // few entries.
  struct NameIndex;

  std::string_view nameOf(const Entry& entry) const { return {mNames.data() + entry.nameAt, entry.nameSize}; }
  bool matches(const Entry& entry, const Key& key) const;
  // Index of the entry, -1 when absent (letter case ignored).
  int find(const Key& key) const;
  void setValue(const Key& key, const TVrxHistoryValue& NewValue, const TVrxHistoryValue& OldValue, bool Replace);
  // The value of the entry for an undo or a redo, nullptr when absent; any
  // other action on an existing entry throws.
  const VrxPackedHistoryValue* value(const Key& key, TVrxHistoryAction Action) const;
  bool values(const Key& key, TVrxHistoryValue& UndoValue, TVrxHistoryValue& RedoValue) const;
  bool read(const Key& key, TVrxHistoryAction Action, TVrxHistoryValue& Value) const;
  template <class Component>
  void recordComponents(const TVrxObject* Obj, std::string_view Name,
                        std::initializer_list<std::tuple<const char*, Component, Component>> parts);
  template <class Component>
  bool readComponents(const TVrxObject* Obj, std::string_view Name, TVrxHistoryAction Action,
                      std::initializer_list<std::pair<const char*, Component*>> parts) const;

  // Most notes hold one target and one short entry: those live in the note
  // itself, so that a long history is one block per note.
  TVrxHistory* mHistory;
  VrxInlineVector<VrxRef<TVrxObject>, 1> mTargetList;
  std::unique_ptr<NameIndex> mIndex;
  VrxInlineVector<Entry, 1> mEntries;
  // The names of the entries, one after another.
  VrxInlineVector<char, 32> mNames;
};

class TVrxHistory {
 public:
  static constexpr int kDefaultDepth = 100;

  TVrxHistory() = default;
  // Switches off and frees every note, the open one too, without applying
  // any (the objects they touch may already be gone).
  virtual ~TVrxHistory();
  TVrxHistory(const TVrxHistory&) = delete;
  TVrxHistory& operator=(const TVrxHistory&) = delete;

  bool Enable() const { return mEnable; }
  void SetEnable(bool Value) { mEnable = Value; }
  int Current() const { return mCurrent; }
  // Drops the notes from Value on without undoing them first (objects they
  // made stay). Throws std::out_of_range outside 0 to the number of notes.
  void SetCurrent(int Value);
  int Depth() const { return mDepth; }
  // Throws std::out_of_range for a negative value.
  void SetDepth(int Value);
  const std::deque<std::unique_ptr<TVrxHistoryNote>>& Notes() const { return mList; }
  int Count() const { return static_cast<int>(mList.size()); }
  TVrxHistoryNote* ActiveNote() const { return mActiveNote.get(); }

  // False while switched off. Otherwise opens a note or nests one level
  // deeper, adds Target to the note's targets, and answers true.
  bool BeginChange(TVrxObject* Target);
  // Closes one level; at the outermost a note with entries is stored, an
  // empty one aborted.
  void EndChange();
  // Undoes and frees the open note.
  void AbortChange();

  void Undo();
  void Redo();
  bool UndoEnable() const { return mCurrent != 0; }
  bool RedoEnable() const { return mCurrent != Count(); }

  // Drops the redo tail, appends, trims to Depth.
  void Add(std::unique_ptr<TVrxHistoryNote> Item);
  // Frees Item, then drops the redo tail and trims to Depth.
  void Remove(TVrxHistoryNote* Item);
  // Frees every note without applying it.
  void Clear();

  TVrxHistoryActionEvent OnAction;

 private:
  void dropRedoTail();
  void trimToDepth();

  bool mEnable = false;
  int mCurrent = 0;
  int mDepth = kDefaultDepth;
  // A deque: a full history drops its oldest note at every change.
  std::deque<std::unique_ptr<TVrxHistoryNote>> mList;
  int mActiveRef = 0;
  std::unique_ptr<TVrxHistoryNote> mActiveNote;
};

}  // namespace zt::vrx
