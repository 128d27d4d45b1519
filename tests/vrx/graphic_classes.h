#pragma once
// Test graphics: a probe that logs the calls it receives and answers hit
// tests as told, and a document root that answers the display state its
// graphics ask for, as a view does.

#include <functional>
#include <string>
#include <vector>

#include "vrx/graphic_geometry.h"

namespace zt::vrx::test {

class TProbeGraphic : public TVrxGraphic3 {
  ZT_VRX_CLASS(TProbeGraphic, TVrxGraphic3)

  std::vector<std::string>* log = nullptr;  // "<name>:<call>" lines, when set
  std::string name;
  TCursor cornerAnswer = crNone;
  TCursor bitmapAnswer = crNone;
  std::vector<TVrxPaintFlag> paints;
  std::vector<TFloatPoint> paintSizes;
  std::vector<bool> printModeAtPaint;
  std::vector<int> levels;  // UpdateLevel at each Change
  std::function<void()> duringPaint;

  TCursor HitTest(TFloatPoint, TVrxHitTestFlag Flag) override {
    note(Flag == htf_Corner ? "hit-corner" : "hit-bitmap");
    return Flag == htf_Corner ? cornerAnswer : bitmapAnswer;
  }
  void MouseDown(TVrxMouseButton, TShiftState, TFloatPoint) override { note("down"); }
  void MouseUp(TVrxMouseButton, TShiftState, TFloatPoint) override { note("up"); }
  void MouseClick(TVrxMouseButton, TShiftState, TFloatPoint) override { note("click"); }
  void MouseMove(TShiftState, TFloatPoint) override { note("move"); }
  void Paint(raster::Bitmap32& Buffer, TVrxPaintFlag Flag) override {
    note("paint");
    paints.push_back(Flag);
    paintSizes.push_back({float(Buffer.width()), float(Buffer.height())});
    printModeAtPaint.push_back(PrintMode());
    if (duringPaint) duringPaint();
  }

 protected:
  void Change() override {
    TVrxGraphic3::Change();
    levels.push_back(UpdateLevel());
  }

 private:
  void note(const char* call) {
    if (log) log->push_back(name + ":" + call);
  }
};

// Answers print mode, units, resolution, design scale and viewport from its
// own fields.
class TRootGraphic : public TVrxGraphic {
  ZT_VRX_CLASS(TRootGraphic, TVrxGraphic)

  bool printMode = false;
  TVrxUnits units = u_Px;
  float dpi = 96;
  float design = 1;
  TFloatPoint shift{0, 0};
  TFloatPoint scale{1, 1};
  std::vector<TFloatRect> updates;

 protected:
  void AttachToOwner() override {
    OnSetPrintMode = [this](TVrxGraphic*, bool m) { printMode = m; };
    OnGetPrintMode = [this](TVrxGraphic*, bool& m) { m = printMode; };
    OnSetUnits = [this](TVrxGraphic*, TVrxUnits u) { units = u; };
    OnGetUnits = [this](TVrxGraphic*, TVrxUnits& u) { u = units; };
    OnSetDpi = [this](TVrxGraphic*, float d) { dpi = d; };
    OnGetDpi = [this](TVrxGraphic*, float& d) { d = dpi; };
    OnSetDesign = [this](TVrxGraphic*, float s) { design = s; };
    OnGetDesign = [this](TVrxGraphic*, float& s) { s = design; };
    OnSetViewport = [this](TVrxGraphic*, TFloatPoint sh, TFloatPoint sc) {
      shift = sh;
      scale = sc;
    };
    OnGetViewport = [this](TVrxGraphic*, TFloatPoint& sh, TFloatPoint& sc) {
      sh = shift;
      sc = scale;
    };
    OnUpdateArea = [this](TVrxGraphic*, const TFloatRect& r) { updates.push_back(r); };
    TVrxGraphic::AttachToOwner();
  }
};

}  // namespace zt::vrx::test
