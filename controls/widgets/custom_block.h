#pragma once
// The drawing blocks of the timeline: the timeline stacks the blocks of its
// current mode in its back buffer and hands them size changes and mouse
// events. TBlockItems owns its blocks.

#include <memory>
#include <string_view>
#include <vector>

#include "controls/widgets/timeline_types.h"
#include "platform/raster/bitmap32.h"

namespace zt::controls {

class TTimeLineCore;

class TCustomBlock {
 public:
  explicit TCustomBlock(TTimeLineCore* Parent) : FParent(Parent) {}
  virtual ~TCustomBlock() = default;
  TCustomBlock(const TCustomBlock&) = delete;
  TCustomBlock& operator=(const TCustomBlock&) = delete;

  TTimeLineCore* GetParent() const { return FParent; }
  // The block's class name, as the timeline looks blocks up by it.
  virtual std::string_view ClassName() const = 0;

  virtual int GetHeigth() = 0;
  // Width of the block's content: the scroll range.
  virtual int GetWidth() = 0;
  virtual void Resize() = 0;
  virtual bool HitTest(int X, int Y) = 0;
  virtual void Paint(int Top, raster::Bitmap32& Buffer) = 0;
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) = 0;
  virtual void MouseMove(TShiftState Shift, int X, int Y) = 0;
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) = 0;

 protected:
  TTimeLineCore* FParent;
};

class TBlockItems {
 public:
  explicit TBlockItems(TTimeLineCore* Parent) : FParent(Parent) {}

  TTimeLineCore* GetParent() const { return FParent; }
  int Count() const { return static_cast<int>(FList.size()); }
  // Null when Index is out of range.
  TCustomBlock* GetBlock(int Index) const;
  // Null is refused with -1; else appends and returns the index.
  int AddBlock(std::unique_ptr<TCustomBlock>&& Block);
  bool DelBlock(int Index);
  // The first block whose class name is exactly ClassName; null for none.
  TCustomBlock* FindBlock(std::string_view ClassName) const;
  // The first block that takes the point; null for none.
  TCustomBlock* FindBlock(int X, int Y) const;
  // The widest block's content width; 0 without blocks.
  int GetMaxWidth() const;
  // Each block paints in order, the first at the top, the next below it.
  void Paint(raster::Bitmap32& Buffer) const;
  void Clear() { FList.clear(); }

 private:
  TTimeLineCore* FParent;
  std::vector<std::unique_ptr<TCustomBlock>> FList;
};

}  // namespace zt::controls
