#pragma once
// The view: the root of a 2D document and its window onto a drawing
// surface. It owns the pages, the undo history, the print format, the string
// table that text layers read through their tags, the twelve handle styles,
// the selection of pages and layers, and the back buffer everything is
// painted into. It maps document coordinates to the screen (view mode, shift
// and scale), routes the mouse to its pages, copies, cuts and pastes pages or
// layers through the clipboard (vrx/view_clipboard.h), and centres or aligns
// the selected layers.
//
// Selection: the selected pages are visible and decide what the view fits to
// the buffer; the selected layers get their drag modes from it. Both lists
// refer to objects held elsewhere and are kept top-most first.
//
// The string table is a text of name=value lines; a change is one undo step,
// and undo and redo put the table's text back.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/raster/bitmap32.h"
#include "vrx/format.h"
#include "vrx/view_align.h"
#include "vrx/view_clipboard.h"
#include "vrx/view_services.h"

namespace zt::vrx {

class TVrxPage;
class TVrxLayer;
class TVrxImage;
class TVrxPageCollection;

enum TVrxViewCornerStyle { vcs_Rect, vcs_Image };
enum TVrxViewClipboardMode : unsigned { vcm_ActivePage = 1u << 0, vcm_ActiveLayer = 1u << 1 };
// A set of TVrxViewClipboardMode.
using TVrxViewClipboardModes = unsigned;

// What Flush copies the buffer onto (the program's window).
class VrxCanvas {
 public:
  virtual ~VrxCanvas() = default;
  virtual void DrawBitmap(const raster::Bitmap32& Bitmap, int X, int Y) = 0;
};

// One handle style: a square of half size RectSize filled and framed, or a
// picture drawn turned about its centre.
class TVrxViewCorner : public TVrxObject, public VrxCornerStyle {
  ZT_VRX_CLASS(TVrxViewCorner, TVrxObject)

  static constexpr float kDefaultRectSize = 5;
  static constexpr TColor32 kDefaultFill = 0xFFFF0000;
  static constexpr TColor32 kDefaultStroke = 0xFF7F7F7F;
  static constexpr TCursor kDefaultCursor = -12;  // the drag cursor

  TVrxViewCornerStyle Style() const { return mStyle; }
  void SetStyle(TVrxViewCornerStyle Value) { mStyle = Value; }
  float RectSize() const { return mRectSize; }
  void SetRectSize(float Value) { mRectSize = Value; }
  TColor32 FillColor() const { return mFillColor; }
  void SetFillColor(TColor32 Value) { mFillColor = Value; }
  void SetStrokeColor(TColor32 Value) { mStrokeColor = Value; }
  void SetCursor(TCursor Value) { mCursor = Value; }
  TVrxImage* Image() const { return mImage; }
  std::string ImageFileName() const;
  // Loads the file into the image.
  void SetImageFileName(const std::string& Value);

  TCursor HitTest(TFloatPoint Mouse, TFloatPoint Point) const override;
  void Paint(raster::Bitmap32& Buffer, TFloatPoint Point, float Angle) const override;
  TColor32 StrokeColor() const override { return mStrokeColor; }
  TCursor Cursor() const override { return mCursor; }

 protected:
  void Construct() override;
  void Destruct() override;

  TVrxViewCornerStyle mStyle = vcs_Rect;
  float mRectSize = kDefaultRectSize;
  TVrxImage* mImage = nullptr;
  TColor32 mFillColor = kDefaultFill;
  TColor32 mStrokeColor = kDefaultStroke;
  TCursor mCursor = kDefaultCursor;
};

using TVrxViewEvent = std::function<void(class TVrxView* Sender)>;

class TVrxView : public TVrxGraphic, public VrxViewServices, public VrxPageSizeOwner {
  ZT_VRX_CLASS(TVrxView, TVrxGraphic)

  static constexpr TColor32 kDefaultColor = 0xFF000000;

  // ---- document
  // One empty page, selected; the history cleared.
  void Empty();
  bool Load(const std::string& FileName, TVrxPacked* Pack) override;
  using TVrxGraphic::Load;
  // Sets the buffer's size.
  virtual void Resize(int Width, int Height);
  // Every page gets the location size Size, in one undo step.
  void ApplyPageSize(TFloatPoint Size) override;

  TVrxHistory* OwnHistory() const { return mOwnHistory.get(); }
  TVrxPageCollection* Pages() const { return mPages; }
  TVrxFormatPrint* Format() const { return mFormat; }
  VrxCanvas* Canvas() const { return mCanvas; }
  void SetCanvas(VrxCanvas* Value) { mCanvas = Value; }
  // The clipboard of this view; the library's one (VrxClipboard()) when
  // none is set.
  ClipboardPort* Clipboard() const;
  void SetClipboard(ClipboardPort* Value) { mClipboard = Value; }

  float DesignScale() const { return mDesignScale; }
  void SetDesignScale(float Value);
  TColor32 Color() const { return mColor; }
  void SetColor(TColor32 Value);
  TVrxViewMode ViewMode() const { return mViewMode; }
  void SetViewMode(TVrxViewMode Value);
  TFloatPoint ViewShift() const { return mViewShift; }
  void SetViewShift(TFloatPoint Value);
  TFloatPoint ViewScale() const { return mViewScale; }
  void SetViewScale(TFloatPoint Value);

  // The name=value lines text layers read.
  const std::string& Database() const { return mDatabase; }
  void SetDatabase(const std::string& Value);

  // ---- selection
  int GetActivePageCount() const;
  int GetActiveLayerCount() const { return ActiveLayerCount(); }
  // The top-most selected page or layer, nullptr when none.
  TVrxPage* GetActivePage() const;
  TVrxLayer* GetActiveLayer() const;
  TVrxPage* ActivePage(int Index) const;
  bool SelectPage(TVrxPage* Page, bool MultyMode);
  void DeSelectPage(TVrxPage* Page, bool Signal);
  void UnSelectPage(bool Signal);

  // ---- clipboard
  bool Copy(TVrxViewClipboardMode Mode);
  bool Cut(TVrxViewClipboardMode Mode);
  bool Paste(float Offset);
  bool IsPaste(TVrxViewClipboardModes Modes) const;

  // ---- centring and alignment of the selected layers
  void LayerCenter(const TFloatRect& Rect, TVrxViewLayerCenter Mode);
  void LayerAlign(const TFloatRect& Rect, TVrxViewLayerAlign Mode);

  // ---- mouse and painting
  TCursor HitTest(TFloatPoint Point, TVrxHitTestFlag Flag) override;
  void MouseDown(TVrxMouseButton Button, TShiftState Shift, TFloatPoint Point) override;
  void MouseUp(TVrxMouseButton Button, TShiftState Shift, TFloatPoint Point) override;
  void MouseMove(TShiftState Shift, TFloatPoint Point) override;
  void Paint(raster::Bitmap32& Buffer, TVrxPaintFlag Flag) override;
  // Handles, frames and grids over a copy of the buffer, onto the canvas.
  void Flush();

  void ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) override;
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

  // ---- VrxViewServices
  TVrxGraphic* ViewGraphic() override { return this; }
  const raster::Bitmap32& Buffer() const override { return mBuffer; }
  raster::Bitmap32& Buffer() { return mBuffer; }
  VrxCornerStyle* Corner(int Index) const override;
  TVrxViewCorner* ViewCorner(int Index) const;
  bool SelectLayer(TVrxLayer* Layer, bool MultyMode) override;
  void DeSelectLayer(TVrxLayer* Layer, bool Signal) override;
  void UnSelectLayer(bool Signal) override;
  int ActiveLayerCount() const override;
  TVrxLayer* ActiveLayer(int Index) const override;
  std::string DatabaseValue(std::string_view Name) const override;

  TVrxViewEvent OnChangeActivePage;
  TVrxViewEvent OnChangeActiveLayer;
  TVrxHistoryActionEvent OnHistoryAction;

 protected:
  // Installs the view's answers to the coordinate queries of the document.
  void AttachToOwner() override;
  void Construct() override;
  void BeforeDestruct() override;
  void Destruct() override;
  // Fits the selected pages into the buffer.
  void Change() override;
  // Paints the buffer and copies it to the canvas.
  void AfterChange() override;
  virtual void ChangeDesignScale(float NewValue, float OldValue);
  virtual void ChangeColor(TColor32 NewValue, TColor32 OldValue);
  virtual void ChangeViewMode(TVrxViewMode NewValue, TVrxViewMode OldValue);
  virtual void ChangeViewShift(TFloatPoint NewValue, TFloatPoint OldValue);
  virtual void ChangeViewScale(TFloatPoint NewValue, TFloatPoint OldValue);

  void firePageEvent();
  void fireLayerEvent();
  // The drag modes after a change of the layer selection.
  void updateDragModes();
  bool pastePages(ClipboardPort* Port);
  bool pasteLayers(ClipboardPort* Port, float Offset);
  // The selected layers that live, top-most first.
  std::vector<TVrxLayer*> selectedLayers() const;
  void applyPositions(const std::vector<TVrxLayer*>& Layers, const std::vector<TFloatRect>& Positions);
  // Tagged text layers take their values from the table.
  void refillTaggedLayers();

  VrxCanvas* mCanvas = nullptr;
  ClipboardPort* mClipboard = nullptr;
  raster::Bitmap32 mBuffer;
  float mDesignScale = 1;
  TColor32 mColor = kDefaultColor;
  std::array<TVrxViewCorner*, kCornerCount> mCorner{};
  TVrxViewMode mViewMode = vm_Fit;
  TFloatPoint mViewShift{0, 0};
  TFloatPoint mViewScale{1, 1};
  TVrxPageCollection* mPages = nullptr;
  TVrxObjectRefList* mActivePages = nullptr;
  TVrxObjectRefList* mActiveLayers = nullptr;
  TVrxFormatPrint* mFormat = nullptr;
  std::string mDatabase;
  std::unique_ptr<TVrxHistory> mOwnHistory;
  bool mInSelection = false;
  bool mDestroying = false;
};

// Registers TVrxView and TVrxViewCorner.
void registerViewClasses();

}  // namespace zt::vrx
