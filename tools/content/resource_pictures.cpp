/*
 * Paints the program's fixed pictures from code and lists them with their paths. Each drawing
 * function makes a bitmap of its own size and paints it from back to front, so the order of the
 * calls decides what covers what. The photo sign is shared by three of them, placed by its centre
 * and scaled by one size, and the effects sample is one of the scenes. The table at the end ties
 * each function to its file and JPEG quality.
 */
#include "resource_pictures.h"

#include <cmath>

#include "painting.h"
#include "scenes.h"

namespace zt::tools {

using namespace paint;

namespace {

// Sets the alpha byte to full, so the argument is plain 0xRRGGBB; translucent colours go through
// withOpacity.
Color32 hex(std::uint32_t rgb) { return 0xFF000000u | rgb; }

// A framed landscape: hills and a sun inside a rounded frame, the sign of
// a photo, centred on (cx, cy) and `size` wide.
void photoSign(Bitmap32& b, double cx, double cy, double size, Color32 colour) {
  // Everything scales with the size: 360 gives a sign 360 x 270 with a frame 21.6 thick.
  const double w = size, h = size * 0.75, frame = size * 0.06;
  // The inner outline runs the other way round, so under the non-zero rule its winding cancels the
  // outer one and leaves the frame hollow.
  fill(b,
       {roundedRect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, frame),
        reversed(
            roundedRect(cx - w / 2 + frame, cy - h / 2 + frame, cx + w / 2 - frame, cy + h / 2 - frame, frame / 2))},
       colour);
  // The inner edge of the frame's bottom bar; both hills stand on it, so they join the frame
  // without a gap.
  const double floor = cy + h / 2 - frame;
  fill(b,
       {{{float(cx - w / 2 + frame), float(floor)},
         {float(cx - w * 0.12), float(cy - h * 0.12)},
         {float(cx + w * 0.16), float(floor)}}},
       colour);
  fill(b,
       {{{float(cx - w * 0.02), float(floor)},
         {float(cx + w * 0.22), float(cy + h * 0.02)},
         {float(cx + w / 2 - frame), float(floor)}}},
       colour);
  fill(b, {circle(cx + w * 0.22, cy - h * 0.2, size * 0.07)}, colour);
}

}  // namespace

Bitmap32 drawPhotoPlace() {
  Bitmap32 b(kPhotoWidth, kPhotoHeight);
  // The radius of 840 is longer than the 750 from the centre to a corner, so the corners get only
  // about 89% of the way to the darker grey.
  fillRadial(b, {rect(0, 0, kPhotoWidth, kPhotoHeight)}, kPhotoWidth / 2.0, kPhotoHeight / 2.0, kPhotoWidth * 0.7,
             hex(0x9c9c9c), hex(0x7c7c7c));
  photoSign(b, kPhotoWidth / 2.0, kPhotoHeight / 2.0, kPhotoWidth * 0.3, withOpacity(0xFFFFFFFFu, 0.35));
  return b;
}

Bitmap32 drawDoubleClickPlace() {
  Bitmap32 b(kPhotoWidth, kPhotoHeight);
  fillLinear(b, {rect(0, 0, kPhotoWidth, kPhotoHeight)}, 0, 0, hex(0x5a6b80), 0, kPhotoHeight, hex(0x34404f));
  const double cx = kPhotoWidth / 2.0;
  photoSign(b, cx, kPhotoHeight * 0.4, kPhotoWidth * 0.26, withOpacity(0xFFFFFFFFu, 0.8));
  // A mouse pointer clicking the sign.
  const double px = cx + kPhotoWidth * 0.1, py = kPhotoHeight * 0.48;
  // The first point is the tip, at (720, 432): inside the sign's lower right corner, as the sign
  // spans 444..756 by 243..477.
  const FloatContour pointer = {{float(px), float(py)},
                                {float(px), float(py + 120)},
                                {float(px + 30), float(py + 92)},
                                {float(px + 52), float(py + 140)},
                                {float(px + 72), float(py + 130)},
                                {float(px + 50), float(py + 84)},
                                {float(px + 90), float(py + 84)}};
  fill(b, {pointer}, 0xFFFFFFFFu);
  // The dark outline keeps the white pointer apart from the nearly white sign beneath it.
  strokePolygon(b, {pointer}, 6, hex(0x1f2730));
  // The two lines form one sentence, "Double-click to choose a photo"; their centres lie 81 pixels
  // apart, enough for cells of 64 and 56.
  drawText(b, "Дважды щёлкните,", "DejaVu Sans", 64, cx, kPhotoHeight * 0.76, 0xFFFFFFFFu, true);
  drawText(b, "чтобы выбрать фотографию", "DejaVu Sans", 56, cx, kPhotoHeight * 0.85, withOpacity(0xFFFFFFFFu, 0.85));
  return b;
}

Bitmap32 drawProjectIcon() {
  constexpr int kSide = 256;
  Bitmap32 b(kSide, kSide);
  // A sheet with its corner folded over.
  const FloatContour sheet = {{40, 16}, {170, 16}, {218, 64}, {218, 240}, {40, 240}};
  fillLinear(b, {sheet}, 0, 16, hex(0xffffff), 0, 240, hex(0xdde3ea));
  strokePolygon(b, {sheet}, 5, hex(0x3d4a5c));
  // Shares the sheet's cut edge from (170, 16) to (218, 64) and folds inwards, so it has to be
  // painted over the sheet.
  const FloatContour fold = {{170, 16}, {170, 64}, {218, 64}};
  fillLinear(b, {fold}, 170, 16, hex(0xc9d3df), 218, 64, hex(0xf4f7fa));
  strokePolygon(b, {fold}, 4, hex(0x3d4a5c));
  // Three slides of the show, each a small picture in its frame.
  const Color32 skies[3] = {hex(0xff9a3c), hex(0x4dabf7), hex(0x69db7c)};
  for (int i = 0; i < 3; ++i) {
    // Tops at 82, 132 and 182: frames 40 high with gaps of 10, the last ending at 222, above the
    // sheet's edge at 240.
    const double y = 82 + i * 50;
    fill(b, {roundedRect(60, y, 198, y + 40, 5)}, hex(0x2d3440));
    fillLinear(b, {rect(66, y + 5, 192, y + 35)}, 0, y + 5, shade(skies[i], 1.3), 0, y + 35, skies[i]);
    fill(b, {{{66, float(y + 35)}, {110, float(y + 14)}, {150, float(y + 35)}}}, shade(skies[i], 0.6));
  }
  // The play badge.
  fillRadial(b, {circle(196, 204, 40)}, 184, 192, 52, hex(0x5cd0f5), hex(0x1b7fa6));
  strokePolygon(b, {circle(196, 204, 40)}, 5, 0xFFFFFFFFu);
  fill(b, {{{182, 184}, {182, 224}, {216, 204}}}, 0xFFFFFFFFu);
  // Comes last, so that the shadow is cast by the sheet and the badge together.
  dropShadow(b, 5, 3, 4, 0.35);
  return b;
}

Bitmap32 drawNoImageMini() {
  constexpr int kWidth = 160, kHeight = 120;
  Bitmap32 b(kWidth, kHeight, hex(0x808080));
  photoSign(b, kWidth / 2.0, kHeight / 2.0, 90, hex(0xb0b0b0));
  // Runs through the sign's centre (80, 60) and past its corners, striking it out.
  fill(b, segment(30, 100, 130, 20, 7), hex(0x545454));
  return b;
}

Bitmap32 drawFolder() {
  Bitmap32 b(kFolderWidth, kFolderHeight, hex(0x2b2d31));
  // The back of the folder with its tab, then the front.
  const FloatContour back = {{4, 8}, {60, 8}, {72, 18}, {184, 18}, {184, 152}, {4, 152}};
  // The front covers this from y = 16 down except at its rounded corners, so mainly the tab
  // remains visible.
  fillLinear(b, {back}, 0, 8, hex(0xe8b64c), 0, 152, hex(0xb9822a));
  fillLinear(b, {roundedRect(4, 16, 184, 152, 6)}, 0, 16, hex(0xffd36b), 0, 152, hex(0xe2a23a));
  strokePolygon(b, {roundedRect(4, 16, 184, 152, 6)}, 2, hex(0x8a5a14));
  // The four plain slots the photos are drawn into.
  for (const auto& slot : kFolderSlots) {
    // A slot's right and bottom are its last pixels, hence the + 1: {12, 21, 91, 79} fills 12..92
    // by 21..80, which is 80 x 59 pixels. The darker rectangle is one pixel larger on each side
    // and shows as a border.
    fill(b, {rect(slot[0] - 1, slot[1] - 1, slot[2] + 2, slot[3] + 2)}, hex(0xa87422));
    fill(b, {rect(slot[0], slot[1], slot[2] + 1, slot[3] + 1)}, hex(0xfaf6ee));
  }
  return b;
}

Bitmap32 drawEffectsSample() { return drawScene(Scene::Mountains, kPhotoWidth, kPhotoHeight); }

// The draw member is a plain function pointer, so each help screen has its step written into its
// own lambda; one that captured a step would not convert.
std::vector<ResourcePicture> resourcePictures() {
  return {
      {"Resources/gray_image_lumaret_pro.jpg", drawPhotoPlace, 92},
      {"Resources/DoubleClick.jpg", drawDoubleClickPlace, 92},
      {"Resources/Effects.jpg", drawEffectsSample, 92},
      {"Resources/Project.png", drawProjectIcon, 0},
      {"Resources/NoImageMini.png", drawNoImageMini, 0},
      {"Resources/Folder.bmp", drawFolder, 0},
      {"Resources/Helps/Screen_1.png", [] { return drawHelpScreen(1); }, 0},
      {"Resources/Helps/Screen_2.png", [] { return drawHelpScreen(2); }, 0},
      {"Resources/Helps/Screen_3.png", [] { return drawHelpScreen(3); }, 0},
      {"Resources/Helps/Screen_4.png", [] { return drawHelpScreen(4); }, 0},
      {"Resources/Helps/Screen_5.png", [] { return drawHelpScreen(5); }, 0},
  };
}

}  // namespace zt::tools
