#pragma once
// Page and print formats: small persistent, recorded records of measurement
// settings.
//   TVrxFormat       the unit of measure and the resolution;
//   TVrxFormatPage   a format name and a page size;
//   TVrxFormatPrint  the printer's producer and model, the paper size, a grid
//                    size, a margin rectangle and a border.
// Every setter clamps, compares and, when the value differs, records the
// property (old value to undo, new to redo) and stores it. The library holds
// no table of named sizes: the application sets the values.
//
// The view's print format decides the size of its pages: a Size change asks
// an owner that is a VrxPageSizeOwner to resize all pages, in the same undo
// step.

#include <string>

#include "vrx/graphic.h"

namespace zt::vrx {

// What a format's owner does when the page size changes (the view resizes
// every page).
class VrxPageSizeOwner {
 public:
  virtual ~VrxPageSizeOwner() = default;
  virtual void ApplyPageSize(TFloatPoint Size) = 0;
};

class TVrxFormat : public TVrxObject4 {
  ZT_VRX_CLASS(TVrxFormat, TVrxObject4)

  static constexpr float kDefaultDpi = 96;

  TVrxUnits Units() const { return mUnits; }
  void SetUnits(TVrxUnits Value) {
    if (Value != mUnits) ChangeUnits(Value, mUnits);
  }
  float Dpi() const { return mDpi; }
  void SetDpi(float Value) {
    if (Value != mDpi) ChangeDpi(Value, mDpi);
  }

  // A length in the format's units, in pixels at its resolution, and back.
  float toPixels(float Value) const { return vrxUnitsToPixels(Value, mUnits, mDpi); }
  float fromPixels(float Value) const { return vrxPixelsToUnits(Value, mUnits, mDpi); }

  void ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) override;
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

 protected:
  void Construct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  void ChangeUnits(TVrxUnits NewValue, TVrxUnits OldValue);
  void ChangeDpi(float NewValue, float OldValue);

  TVrxUnits mUnits = u_Px;
  float mDpi = kDefaultDpi;
};

class TVrxFormatPage : public TVrxFormat {
  ZT_VRX_CLASS(TVrxFormatPage, TVrxFormat)

  static inline const std::string kDefaultFormatName = "Standart";
  static inline const TFloatPoint kDefaultSize{800, 600};
  static constexpr float kMaxSize = 10000;

  const std::string& FormatName() const { return mFormatName; }
  void SetFormatName(const std::string& Value) {
    if (Value != mFormatName) ChangeFormatName(Value, mFormatName);
  }
  TFloatPoint Size() const { return mSize; }
  // Each coordinate kept within 0..10000.
  void SetSize(TFloatPoint Value);
  // The size in pixels at the format's resolution.
  TFloatPoint sizeInPixels() const { return {toPixels(mSize.x), toPixels(mSize.y)}; }

  void ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) override;
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

 protected:
  void Construct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  virtual void ChangeFormatName(const std::string& NewValue, const std::string& OldValue);
  // Also resizes the pages of an owner that is a VrxPageSizeOwner.
  virtual void ChangeSize(TFloatPoint NewValue, TFloatPoint OldValue);

  std::string mFormatName;
  TFloatPoint mSize;
};

class TVrxFormatPrint : public TVrxFormatPage {
  ZT_VRX_CLASS(TVrxFormatPrint, TVrxFormatPage)

  static inline const TFloatPoint kDefaultPaperSize{210, 297};
  static inline const TFloatPoint kDefaultGridSize{0, 0};
  static inline const TFloatRect kDefaultMargin{5, 5, 5, 5};
  static inline const TFloatPoint kDefaultBorder{1, 1};
  static constexpr float kMaxGridSize = 1000;

  const std::string& ProducerName() const { return mProducerName; }
  void SetProducerName(const std::string& Value) {
    if (Value != mProducerName) ChangeProducerName(Value, mProducerName);
  }
  const std::string& ModelName() const { return mModelName; }
  void SetModelName(const std::string& Value) {
    if (Value != mModelName) ChangeModelName(Value, mModelName);
  }
  // Each coordinate within 0..10000.
  TFloatPoint PaperSize() const { return mPaperSize; }
  void SetPaperSize(TFloatPoint Value);
  // Each coordinate within 0..1000.
  TFloatPoint GridSize() const { return mGridSize; }
  void SetGridSize(TFloatPoint Value);
  // Each side within 0..10000.
  TFloatRect Margin() const { return mMargin; }
  void SetMargin(const TFloatRect& Value);
  // Each coordinate within 0..10000.
  TFloatPoint Border() const { return mBorder; }
  void SetBorder(TFloatPoint Value);

  void ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) override;
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

 protected:
  // Starts without a format name.
  void Construct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  virtual void ChangeProducerName(const std::string& NewValue, const std::string& OldValue);
  virtual void ChangeModelName(const std::string& NewValue, const std::string& OldValue);
  virtual void ChangePaperSize(TFloatPoint NewValue, TFloatPoint OldValue);
  virtual void ChangeGridSize(TFloatPoint NewValue, TFloatPoint OldValue);
  virtual void ChangeMargin(const TFloatRect& NewValue, const TFloatRect& OldValue);
  virtual void ChangeBorder(TFloatPoint NewValue, TFloatPoint OldValue);

  std::string mProducerName;
  std::string mModelName;
  TFloatPoint mPaperSize;
  TFloatPoint mGridSize;
  TFloatRect mMargin;
  TFloatPoint mBorder;
};

// Registers TVrxFormat, TVrxFormatPage and TVrxFormatPrint.
void registerFormatClasses();

}  // namespace zt::vrx
