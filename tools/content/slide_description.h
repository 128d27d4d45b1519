#pragma once
// The descriptions of ready-made slides (templates, collages, effects): a
// folder of the program tree and its slides, each a background and layers
// placed on a 16:9 screen whose width and height both run 0..1 (y down).
//
//   folder Templates/Collages/001. General
//   slide Летняя распродажа              a slide and its name (its folder)
//     length 6                           seconds, 1 .. 999 (5)
//     background gradient vertical #1d2b64 #f8cdda
//                                        or: colour #c, texture <medium> [tiles],
//                                        photo <medium>
//     photo                              a photo place (the grey placeholder)
//     photo \Resources\Effects.jpg       a photo of the tree
//     clipart "\Clipart\001.Arrows\Стрелка 01.png"
//     text Скидки до 50%                 2D text (the rest of the line; "|" breaks it)
//     text3d Скидки                      extruded 3D text
//     rectangle | ellipse | star | triangle
//     shape \Resources\Shapes\heart.png  a shape cut out by a mask
//
// Properties of the layer above them:
//   at <x> <y> <height> [<widest>]   centre and height on the screen, its
//                            aspect kept; no wider than widest
//   size <width> <height>    shapes: stretched to the box instead
//   turn <degrees>           in the screen plane
//   alpha <0..1>
//   border <factor> <#c>     a band round a picture (factor above 1)
//   shadow <opacity> [<dx> <dy> [<softness>]]
//   easing <mode>            the easing of its key frames (SineInOut)
//   key <time> <change>...   a key frame at a fraction of the slide; it takes
//                            the key frame before it and changes:
//                            move <dx> <dy>, zoom <f>, turn <a>, tilt <a>,
//                            spin <a>, alpha <a>, depth <z>
//   fill ...                 shapes and 3D text, as "background"
//   role title|subtitle|text|none   the part a text plays for slide styles
// 2D text: font <family>, font-size <pixels>, bold, italic, colour <#c>,
//   gradient <style> <#c1> <#c2>, texture <medium>, outline <width> <#c>,
//   glow (a soft shadow round the letters), align left|center|right (a text
//   aligned to one side stands with that side at its x).
// 3D text: font <family>, bold, italic, extrude <depth>, side <#c>, fill.
//
// Media are tails of the program folder and must exist there (the check
// is the reader's caller's).

#include <string>
#include <vector>

#include "description_lines.h"

namespace zt::tools {

enum class FillKind { Colour, Gradient, Texture, Photo };

struct FillSpec {
  FillKind kind = FillKind::Colour;
  Rgb colour = 0xFFFFFFFFu;
  int gradientStyle = 10;  // the drawing layer's gradient style (vertical)
  Rgb colour2 = 0xFF000000u;
  std::string medium;
  int tiles = 20;
};

enum class LayerKind { Photo, Clipart, Text, Text3D, Rectangle, Ellipse, Star, Triangle, Shape };

// A key frame's values, relative to the layer's place.
struct KeyValues {
  double dx = 0, dy = 0;  // fractions of the screen's width and height
  double zoom = 1;
  double turn = 0, tilt = 0, spin = 0;  // degrees about z, x and y
  double alpha = 1;
  double depth = 0;  // world units away from the camera
};

struct KeySpec {
  double time = 0;
  KeyValues values;
};

enum class TextAlign { Left, Center, Right };

struct LayerSpec {
  LayerKind kind = LayerKind::Photo;
  int line = 0;
  std::string medium;  // photo (empty: the placeholder), clip-art, shape mask
  std::string text;    // lines joined by "\n"

  double x = 0.5, y = 0.5, height = 0.3;
  double width = -1;   // >= 0: stretched to width x height
  double widest = -1;  // >= 0: smaller when wider than that
  FillSpec fill;
  bool hasFill = false;

  std::string font;
  bool bold = false, italic = false;
  double fontSize = 96;
  FillSpec textFill;  // colour, gradient or texture
  double outlineWidth = 0;
  Rgb outlineColour = 0xFF000000u;
  bool glow = false;
  TextAlign align = TextAlign::Center;
  int role = -1;  // 0 title, 1 subtitle, 2 text, 3 none
  double extrude = 0.2;
  Rgb side = 0;
  bool hasSide = false;

  double border = 1;
  Rgb borderColour = 0xFFFFFFFFu;
  double shadow = 0;
  double shadowDx = 0.06, shadowDy = 0.06, shadowSoftness = 1.1;
  std::string easing;         // a mode's name; empty for the default
  std::vector<KeySpec> keys;  // keys[0] is the place itself at time 0
};

struct SlideSpec {
  std::string name;
  int line = 0;
  double length = 5;
  FillSpec background;
  bool hasBackground = false;
  std::vector<LayerSpec> layers;
};

struct SlideFolder {
  std::string file;
  std::string folder;  // "/" separators
  int folderLine = 0;
  std::vector<SlideSpec> slides;
};

// The gradient style names of the descriptions, in the drawing layer's order.
extern const std::vector<std::string_view> kGradientStyleNames;

SlideFolder parseSlideDescription(std::string_view text, const std::string& file, const MediumCheck& exists);
SlideFolder readSlideDescription(const std::string& path, const MediumCheck& exists);

}  // namespace zt::tools
