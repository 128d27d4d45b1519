// The five help screens of the getting-started tour: the main window
// sketched with the part of it each step is about ringed, under the step's
// title.

#include <array>
#include <string>

#include "foundation/picture_utils.h"
#include "painting.h"
#include "platform/raster/resamplers.h"
#include "resource_pictures.h"
#include "scenes.h"

namespace zt::tools {

using namespace paint;

namespace {

// The coordinates below are pixels of this canvas, and many are written out as plain numbers, so a
// change of size means going through the layout too.
constexpr int kWidth = 800, kHeight = 500;
constexpr const char* kFont = "DejaVu Sans";

// Sets the alpha byte, so colours can be written as plain 0xRRGGBB.
Color32 hex(std::uint32_t rgb) { return 0xFF000000u | rgb; }

const Color32 kAccent = hex(0x2ea9d1);
const Color32 kRing = hex(0xff922b);
const Color32 kPanel = hex(0x2d2f33);
const Color32 kDark = hex(0x1f2023);
const Color32 kLight = hex(0xdfe3e8);

// Indexed by step - 1.
const std::array<const char*, 5> kTitles = {
    "Шаг 1. Добавьте готовые слайды",         "Шаг 2. Выберите желаемый стиль",
    "Шаг 3. Отредактируйте тексты слайдов",   "Шаг 4. Добавьте фотографии и музыку",
    "Шаг 5. Создайте видео в нужном формате",
};

// Left, top, right and bottom edges in pixels, in that order; the braced lists below rely on it.
struct Box {
  double x0, y0, x1, y1;
};

// The window's parts.
const Box kWindow{40, 84, 760, 484};
// The three parts lie inside kWindow with gaps of 8 to 10 pixels between them, and start below the
// title bar, which ends at y = 118.
const Box kPage{48, 128, 330, 360};
const Box kPreview{340, 128, 752, 360};
const Box kTimeline{48, 368, 752, 476};

void panel(Bitmap32& b, const Box& box, Color32 colour, double r = 4) {
  fill(b, {roundedRect(box.x0, box.y0, box.x1, box.y1, r)}, colour);
}

// A small picture of a scene in a box.
void scene(Bitmap32& b, const Box& box, Scene which) {
  // The scene is always drawn at 200 x 150 and then stretched to the box, so its proportions
  // change where the box is not 4:3: the thumbnails are 80 x 60, the preview is 400 x 196.
  Bitmap32 picture = drawScene(which, 200, 150);
  ResizeBitmap32(&picture, int(box.x1 - box.x0), int(box.y1 - box.y0), false);
  for (int y = 0; y < picture.height(); ++y) {
    // Pixels are written directly, replacing what was there, so the box must lie wholly inside b.
    for (int x = 0; x < picture.width(); ++x) b.pixel(int(box.x0) + x, int(box.y0) + y) = picture.pixel(x, y);
  }
}

// The outline runs 6 pixels outside the box to keep its content clear. The wide faint stroke comes
// first and shows as a glow on both sides of the solid one; the numbered badge is drawn last, over
// the top right corner.
void ring(Bitmap32& b, const Box& box, int number) {
  const FloatContour outline = roundedRect(box.x0 - 6, box.y0 - 6, box.x1 + 6, box.y1 + 6, 10);
  strokePolygon(b, {outline}, 10, withOpacity(kRing, 0.3));
  strokePolygon(b, {outline}, 4, kRing);
  fill(b, {circle(box.x1 + 2, box.y0 - 2, 17)}, kRing);
  strokePolygon(b, {circle(box.x1 + 2, box.y0 - 2, 17)}, 3, 0xFFFFFFFFu);
  drawText(b, std::to_string(number), kFont, 24, box.x1 + 2, box.y0 - 2, 0xFFFFFFFFu, true);
}

// Paints from back to front, so later parts lie over earlier ones. The step changes only details:
// step 2 the style labels and the active tab, step 3 the slide and its text frame, step 4 the
// music bar, step 5 the button.
void window(Bitmap32& b, int step) {
  // The shadow is the window's own shape moved 6 pixels right and 8 down, and must be painted
  // before the window.
  fill(b, {roundedRect(kWindow.x0 + 6, kWindow.y0 + 8, kWindow.x1 + 6, kWindow.y1 + 8, 10)},
       withOpacity(0xFF000000u, 0.25));
  panel(b, kWindow, kDark, 10);
  // The title bar.
  fill(b,
       {roundedRect(kWindow.x0, kWindow.y0, kWindow.x1, kWindow.y0 + 34, 10),
        rect(kWindow.x0, kWindow.y0 + 20, kWindow.x1, kWindow.y0 + 34)},
       kPanel);
  drawText(b, "Zentavo", kFont, 16, 400, kWindow.y0 + 17, kLight, true);
  for (int i = 0; i < 3; ++i)
    fill(b, {circle(kWindow.x1 - 20 - i * 20, kWindow.y0 + 17, 6)}, i == 0 ? hex(0xfa5252) : hex(0x868e96));
  // The page with its tabs and thumbnails.
  panel(b, kPage, kPanel);
  const std::array<const char*, 4> tabs = {"Добавить", "Стили", "Эффекты", "Переходы"};
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    // Tabs are 65 wide at a pitch of 69; the last one ends at 54 + 3 * 69 + 65 = 326, just inside
    // the page's edge at 330.
    const double x = kPage.x0 + 6 + i * 69;
    const bool active = (step == 2 && i == 1) || (step != 2 && i == 0);
    panel(b, {x, kPage.y0 + 6, x + 65, kPage.y0 + 28}, active ? kAccent : hex(0x3a3d42), 3);
    drawText(b, tabs[i], kFont, 12, x + 32.5, kPage.y0 + 17, 0xFFFFFFFFu);
  }
  const Scene scenes[6] = {Scene::SeaSunset, Scene::Meadow, Scene::CityNight,
                           Scene::Forest,    Scene::Beach,  Scene::Mountains};
  for (int i = 0; i < 6; ++i) {
    // Three columns and two rows: i = 4 is column 1, row 1, which gives x = 148 and y = 260.
    const double x = kPage.x0 + 10 + (i % 3) * 90, y = kPage.y0 + 40 + (i / 3) * 92;
    panel(b, {x - 2, y - 2, x + 82, y + 64}, step == 2 ? hex(0x4a4e55) : hex(0x3a3d42), 3);
    scene(b, {x, y, x + 80, y + 60}, scenes[i]);
    if (step == 2) {
      // Darkens the lowest 22 pixels of the thumbnail so that the white label stays readable on a
      // bright scene.
      fill(b, {rect(x, y + 38, x + 80, y + 60)}, withOpacity(hex(0x000000), 0.45));
      drawText(b, "Стиль " + std::to_string(i + 1), kFont, 11, x + 40, y + 49, 0xFFFFFFFFu, true);
    }
  }
  // The preview with a slide.
  panel(b, kPreview, hex(0x000000));
  // The 30 pixels left free at the bottom hold the play sign and the progress bar.
  scene(b, {kPreview.x0 + 6, kPreview.y0 + 6, kPreview.x1 - 6, kPreview.y1 - 30},
        step == 3 ? Scene::Beach : Scene::SeaSunset);
  drawText(b, step == 3 ? "Летний отдых" : "Наше путешествие", "DejaVu Serif", 30, (kPreview.x0 + kPreview.x1) / 2,
           kPreview.y0 + 60, 0xFFFFFFFFu, true);
  if (step == 3) {
    // The frame is centred on the title's height, kPreview.y0 + 60, and gets a square handle on
    // each corner, as if the text were selected.
    strokePolygon(b, {rect(kPreview.x0 + 110, kPreview.y0 + 38, kPreview.x1 - 110, kPreview.y0 + 82)}, 2, 0xFFFFFFFFu);
    for (const double hx : {kPreview.x0 + 110, kPreview.x1 - 110}) {
      for (const double hy : {kPreview.y0 + 38, kPreview.y0 + 82})
        fill(b, {rect(hx - 5, hy - 5, hx + 5, hy + 5)}, kAccent);
    }
  }
  fill(b,
       {{{float(kPreview.x0 + 20), float(kPreview.y1 - 22)},
         {float(kPreview.x0 + 20), float(kPreview.y1 - 8)},
         {float(kPreview.x0 + 32), float(kPreview.y1 - 15)}}},
       kLight);
  panel(b, {kPreview.x0 + 44, kPreview.y1 - 17, kPreview.x1 - 20, kPreview.y1 - 13}, hex(0x495057), 2);
  // Painted over the track just drawn: 136 of its 348 pixels, so the slide show looks about 39
  // percent played.
  panel(b, {kPreview.x0 + 44, kPreview.y1 - 17, kPreview.x0 + 180, kPreview.y1 - 13}, kAccent, 2);
  // The timeline: slide cells, transitions and the music bar.
  panel(b, kTimeline, kPanel);
  for (int i = 0; i < 6; ++i) {
    // A pitch of 116 is a cell of 96 and a transition mark of 12 with 4 pixels on either side; the
    // sixth mark ends at 750, inside the panel's 752.
    const double x = kTimeline.x0 + 10 + i * 116;
    panel(b, {x, kTimeline.y0 + 10, x + 96, kTimeline.y0 + 72}, hex(0x3a3d42), 3);
    // Starts two scenes further on, so the timeline does not repeat the order of the thumbnails:
    // cell 0 shows scenes[2], cell 4 wraps round to scenes[0].
    scene(b, {x + 3, kTimeline.y0 + 13, x + 93, kTimeline.y0 + 69}, scenes[(i + 2) % 6]);
    fill(b, {rect(x + 100, kTimeline.y0 + 30, x + 112, kTimeline.y0 + 50)}, kAccent);
  }
  const bool music = step == 4;
  panel(b, {kTimeline.x0 + 10, kTimeline.y0 + 80, kTimeline.x1 - 10, kTimeline.y0 + 100},
        music ? hex(0x2f9e44) : hex(0x3a3d42), 3);
  if (music) {
    FloatContour wave;
    for (int i = 0; i <= 170; ++i) {
      const double x = kTimeline.x0 + 14 + i * 4;
      // The slow sine swells and shrinks the fast one, which looks like recorded sound. The swing
      // stays within 7 pixels of the middle of a bar 20 high, and x runs from 62 to 742, the bar's
      // right edge.
      wave.push_back({float(x), float(kTimeline.y0 + 90 + 7 * std::sin(i * 0.9) * std::sin(i * 0.13))});
    }
    strokeLine(b, wave, 2, hex(0xd3f9d8));
  }
  // The button that makes the video.
  if (step == 5) {
    // The same numbers stand in drawHelpScreen(), which puts the ring round this button; both must
    // change together.
    const Box button{560, 92, 700, 116};
    panel(b, button, kRing, 5);
    drawText(b, "Создать видео", kFont, 14, (button.x0 + button.x1) / 2, 104, 0xFFFFFFFFu, true);
  }
}

}  // namespace

// step must be 1 to 5, since it picks the title without a check of its range.
Bitmap32 drawHelpScreen(int step) {
  Bitmap32 b(kWidth, kHeight);
  fillLinear(b, {rect(0, 0, kWidth, kHeight)}, 0, 0, hex(0xe7eef5), 0, kHeight, hex(0xbfcddc));
  fillLinear(b, {rect(0, 0, kWidth, 64)}, 0, 0, shade(kAccent, 1.1), 0, 64, shade(kAccent, 0.85));
  drawText(b, kTitles[std::size_t(step - 1)], kFont, 28, kWidth / 2.0, 32, 0xFFFFFFFFu, true);
  // The window comes before the ring, which has to lie on top of it.
  window(b, step);
  switch (step) {
    case 1:
      ring(b, kPage, 1);
      break;
    case 2:
      ring(b, {kPage.x0, kPage.y0, kPage.x1, kPage.y1}, 2);
      break;
    case 3:
      ring(b, kPreview, 3);
      break;
    case 4:
      ring(b, kTimeline, 4);
      break;
    // Step 5. The list of formats is drawn after the ring and covers the ring's lower edge, so it
    // seems to hang from the button.
    default: {
      const Box button{560, 92, 700, 116};
      ring(b, button, 5);
      const std::array<const char*, 3> formats = {"DVD", "Веб", "Видео"};
      // The formats drop down under the button.
      panel(b, {556, 122, 704, 222}, hex(0x3a3d42), 6);
      for (std::size_t i = 0; i < formats.size(); ++i) {
        // Rows are 26 high at a pitch of 30, so the third ends at 216, inside the panel's 222. The
        // first is coloured as the chosen one.
        const double y = 130 + i * 30;
        panel(b, {562, y, 698, y + 26}, i == 0 ? kAccent : hex(0x4a4e55), 4);
        drawText(b, formats[i], kFont, 14, 630, y + 13, 0xFFFFFFFFu, true);
      }
      break;
    }
  }
  return b;
}

}  // namespace zt::tools
