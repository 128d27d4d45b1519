/*
 * Parses slide descriptions into specs and checks them on the way, so mistakes are reported with
 * the line they stand on. The text is cut into items headed by "slide", and readSlides walks the
 * lines of each: a layer key opens a new layer, and the property lines after it change the latest
 * one. Key frames build on one another, each starting from the values of the one before. What can
 * only be known at the end of a slide, its background and the roles of its texts, is checked
 * there. The code relies on fail not returning, since the reads after a failed check assume it
 * held.
 */
#include "slide_description.h"

#include <array>
#include <string_view>

#include "engine/animation/easing.h"

namespace zt::tools {

// The position in this list is the stored gradient style, so inserting or reordering names changes
// what existing descriptions draw. "horizontal", for example, is 9 in a spec, and the slide
// builder writes it as 10 for a background or shape fill and as 9 for a text.
const std::vector<std::string_view> kGradientStyleNames = {
    "radial",
    "radial-top",
    "radial-bottom",
    "radial-left",
    "radial-right",
    "radial-top-left",
    "radial-top-right",
    "radial-bottom-left",
    "radial-bottom-right",
    "horizontal",
    "vertical",
    "reflected-horizontal",
    "reflected-vertical",
    "diagonal",
    "diagonal-back",
    "diagonal-right",
    "diagonal-right-back",
    "arrow-left",
    "arrow-right",
    "arrow-up",
    "arrow-down",
    "diamond",
    "butterfly",
};

namespace {

// The position found here is cast straight to FillKind, so the order has to follow that enum.
constexpr std::array<std::string_view, 4> kFillKinds = {"colour", "gradient", "texture", "photo"};
// Positions are cast to LayerKind in startLayer; a new layer kind needs its name at the matching
// place.
constexpr std::array<std::string_view, 9> kLayerKeys = {"photo",   "clipart", "text",     "text3d", "rectangle",
                                                        "ellipse", "star",    "triangle", "shape"};
// The position is kept as the layer's role and ends up in its StyleType: title is 0 and none is 3,
// which differs from the negative value of a role not given.
constexpr std::array<std::string_view, 4> kRoles = {"title", "subtitle", "text", "none"};
// Cast to TextAlign by position.
constexpr std::array<std::string_view, 3> kAligns = {"left", "center", "right"};

// The largest offsets and sizes: a layer may start or end off the screen.
constexpr double kFarOff = 3;
constexpr double kLargest = 4;

// Reads a fill whose kind is the word at index first. The word counts passed to expectWords are
// totals for the line: with first = 0, "gradient radial" plus two colours makes 4 words.
FillSpec readFill(const DescriptionLine& line, std::size_t first, const MediumCheck& exists) {
  FillSpec fill;
  if (line.words().size() <= first)
    line.fail("\"" + line.key() + "\" needs a kind: colour, gradient, texture or photo");
  fill.kind = FillKind(line.choice(first, kFillKinds));
  switch (fill.kind) {
    case FillKind::Colour:
      line.expectWords(first + 2);
      fill.colour = line.colour(first + 1);
      break;
    case FillKind::Gradient:
      line.expectWords(first + 4);
      fill.gradientStyle = int(line.choice(first + 1, kGradientStyleNames));
      fill.colour = line.colour(first + 2);
      fill.colour2 = line.colour(first + 3);
      break;
    case FillKind::Texture:
      line.expectWords(first + 2, first + 3);
      fill.medium = line.medium(first + 1, exists);
      // The tile count is optional; without it the default of FillSpec stands.
      if (line.words().size() > first + 2) fill.tiles = line.integer(first + 2, 1, 100);
      break;
    case FillKind::Photo:
      line.expectWords(first + 2);
      fill.medium = line.medium(first + 1, exists);
      break;
  }
  return fill;
}

// Reads the changes of a "key" line into the values taken from the key
// frame before.
void readKeyChanges(const DescriptionLine& line, std::size_t first, KeyValues& v) {
  // v arrives holding the previous key's values, and only the changes named on the line are
  // overwritten. Values replace rather than add up: "move 0.1 0" on two successive keys leaves the
  // layer at the same offset.
  const auto& w = line.words();
  std::size_t i = first;
  const auto need = [&](std::size_t count) {
    // i already stands past the name of the change, so w[i - 1] is that name. For "key 0.5 move
    // 0.1" there are 3 words and i is 2; 2 + 2 > 3, so the missing value is reported before it is
    // read.
    if (i + count > w.size()) line.fail("\"" + w[i - 1] + "\" needs " + std::to_string(count) + " values");
  };
  while (i < w.size()) {
    const std::string& change = w[i++];
    if (change == "move") {
      need(2);
      v.dx = line.number(i, -kFarOff, kFarOff);
      v.dy = line.number(i + 1, -kFarOff, kFarOff);
      i += 2;
    } else if (change == "zoom" || change == "turn" || change == "tilt" || change == "spin" || change == "alpha" ||
               change == "depth") {
      need(1);
      // The lower bound keeps the zoom above zero, so a key cannot collapse the layer's scale or
      // mirror it.
      if (change == "zoom") v.zoom = line.number(i, 0.01, 20);
      if (change == "turn") v.turn = line.number(i, -720, 720);
      if (change == "tilt") v.tilt = line.number(i, -720, 720);
      if (change == "spin") v.spin = line.number(i, -720, 720);
      if (change == "alpha") v.alpha = line.number(i, 0, 1);
      if (change == "depth") v.depth = line.number(i, -20, 20);
      ++i;
    } else {
      line.fail("unknown key frame change \"" + change + "\"");
    }
  }
}

bool isText(const LayerSpec& l) { return l.kind == LayerKind::Text || l.kind == LayerKind::Text3D; }
// Photos, cliparts and both kinds of text are not shapes. A 3D text still takes a "fill", which is
// allowed separately in readLayerProperty.
bool isShape(const LayerSpec& l) {
  return l.kind == LayerKind::Rectangle || l.kind == LayerKind::Ellipse || l.kind == LayerKind::Star ||
         l.kind == LayerKind::Triangle || l.kind == LayerKind::Shape;
}

// The text of a text line: "|" breaks it.
std::string textOf(const DescriptionLine& line) {
  if (line.rest().empty()) line.fail("\"" + line.key() + "\" needs its text");
  std::string text = line.rest();
  for (char& c : text) {
    if (c == '|') c = '\n';
  }
  return text;
}

// Applies one property line to the layer opened last. Each branch checks that the property suits
// the kind of layer before it stores anything; when a property is repeated, the later line mostly
// overwrites the earlier.
void readLayerProperty(const DescriptionLine& line, LayerSpec& layer, const MediumCheck& exists) {
  const std::string& key = line.key();
  const auto textOnly = [&] {
    if (!isText(layer)) line.fail("\"" + key + "\" belongs to a text");
  };
  const auto text2dOnly = [&] {
    if (layer.kind != LayerKind::Text) line.fail("\"" + key + "\" belongs to a 2D text");
  };
  // Refers into the vector of keys, so it must not be used after the push_back of the "key"
  // branch, which may move the elements.
  KeyValues& base = layer.keys.front().values;
  if (key == "at") {
    line.expectWords(3, 4);
    layer.x = line.number(0, -kFarOff, kFarOff);
    layer.y = line.number(1, -kFarOff, kFarOff);
    layer.height = line.number(2, 0.005, kLargest);
    // The optional fourth value limits the width: the builder shrinks the layer when its height
    // would make it wider than this.
    if (line.words().size() == 4) layer.widest = line.number(3, 0.005, kLargest);
  } else if (key == "size") {
    if (!isShape(layer)) line.fail("\"size\" belongs to a shape");
    line.expectWords(2);
    layer.width = line.number(0, 0.005, kLargest);
    // Writes the same height as "at", so the later of the two lines decides it.
    layer.height = line.number(1, 0.005, kLargest);
  } else if (key == "turn") {
    line.expectWords(1);
    // Changes the first key frame only. Keys read earlier hold copies of the old value, so a
    // "turn" or "alpha" written after them does not reach them.
    base.turn = line.number(0, -360, 360);
  } else if (key == "alpha") {
    line.expectWords(1);
    base.alpha = line.number(0, 0, 1);
  } else if (key == "border") {
    line.expectWords(2);
    layer.border = line.number(0, 1, 2);
    layer.borderColour = line.colour(1);
  } else if (key == "shadow") {
    line.expectWords(1, 4);
    // One, three or four words are valid. Two would be an opacity and half an offset, as in
    // "shadow 0.5 0.1".
    if (line.words().size() == 2) line.fail("\"shadow\" takes an opacity, then an offset of two values");
    layer.shadow = line.number(0, 0, 1);
    if (line.words().size() >= 3) {
      layer.shadowDx = line.number(1, -1, 1);
      layer.shadowDy = line.number(2, -1, 1);
    }
    if (line.words().size() == 4) layer.shadowSoftness = line.number(3, 1, 3);
  } else if (key == "easing") {
    line.expectWords(1);
    bool known = false;
    // Checked here because the builder, when it looks the name up again, ignores one it does not
    // find.
    for (const std::string_view name : engine::kEasingModeNames) known = known || name == line.words()[0];
    if (!known) line.fail("unknown easing \"" + line.words()[0] + "\"");
    layer.easing = line.words()[0];
  } else if (key == "key") {
    if (line.words().empty()) line.fail("\"key\" needs its time");
    const double time = line.number(0, 0, 1);
    // Time 0 edits the key frame the layer started with instead of adding one. It is refused once
    // later keys exist, because they have already copied its values.
    if (time == 0) {
      if (layer.keys.size() > 1) line.fail("the key frame at 0 comes first");
      readKeyChanges(line, 1, base);
      return;
    }
    // Times must strictly increase: after a key at 0.5, another at 0.5 is refused too.
    if (time <= layer.keys.back().time) line.fail("key frames follow one another in time");
    // Starts from all the values of the key before, so a line needs to name only what changes.
    KeySpec next{time, layer.keys.back().values};
    readKeyChanges(line, 1, next.values);
    layer.keys.push_back(next);
  } else if (key == "fill") {
    if (!isShape(layer) && layer.kind != LayerKind::Text3D) line.fail("\"fill\" belongs to a shape or a 3D text");
    layer.fill = readFill(line, 0, exists);
    layer.hasFill = true;
  } else if (key == "role") {
    textOnly();
    line.expectWords(1);
    layer.role = int(line.choice(0, kRoles));
  } else if (key == "font") {
    textOnly();
    if (line.rest().empty()) line.fail("\"font\" needs a family");
    // Takes the rest of the line rather than one word, so a family such as "DejaVu Sans" can
    // contain spaces.
    layer.font = line.rest();
  } else if (key == "bold" || key == "italic" || key == "glow") {
    textOnly();
    line.expectWords(0);
    if (key == "glow") text2dOnly();
    (key == "bold" ? layer.bold : key == "italic" ? layer.italic : layer.glow) = true;
  } else if (key == "font-size") {
    text2dOnly();
    line.expectWords(1);
    layer.fontSize = line.number(0, 8, 400);
  } else if (key == "colour") {
    text2dOnly();
    line.expectWords(1);
    // Starts from a fresh fill, which drops the style or medium an earlier "gradient" or "texture"
    // line left behind.
    layer.textFill = FillSpec{};
    layer.textFill.colour = line.colour(0);
  } else if (key == "gradient") {
    text2dOnly();
    line.expectWords(3);
    layer.textFill.kind = FillKind::Gradient;
    layer.textFill.gradientStyle = int(line.choice(0, kGradientStyleNames));
    layer.textFill.colour = line.colour(1);
    layer.textFill.colour2 = line.colour(2);
  } else if (key == "texture") {
    text2dOnly();
    line.expectWords(1);
    layer.textFill.kind = FillKind::Texture;
    layer.textFill.medium = line.medium(0, exists);
  } else if (key == "outline") {
    text2dOnly();
    line.expectWords(2);
    // A width of 0 is accepted and makes the builder switch the outline off.
    layer.outlineWidth = line.number(0, 0, 20);
    layer.outlineColour = line.colour(1);
  } else if (key == "align") {
    text2dOnly();
    line.expectWords(1);
    layer.align = TextAlign(line.choice(0, kAligns));
  } else if (key == "extrude") {
    if (layer.kind != LayerKind::Text3D) line.fail("\"extrude\" belongs to a 3D text");
    line.expectWords(1);
    layer.extrude = line.number(0, 0.01, 2);
  } else if (key == "side") {
    if (layer.kind != LayerKind::Text3D) line.fail("\"side\" belongs to a 3D text");
    line.expectWords(1);
    layer.side = line.colour(0);
    // The flag is needed because any colour, black included, is a valid side; without it the
    // builder leaves the side colour values alone.
    layer.hasSide = true;
  } else {
    line.fail("unknown key \"" + key + "\"");
  }
}

LayerSpec startLayer(const DescriptionLine& line, const MediumCheck& exists) {
  LayerSpec layer;
  // The search below has no end check: the caller must have passed the key through isLayerKey, or
  // it would run past the table.
  std::size_t kind = 0;
  while (kLayerKeys[kind] != line.key()) ++kind;
  layer.kind = LayerKind(kind);
  layer.line = line.number();
  // Every layer has a key frame from the start, which is what makes front() and back() on its keys
  // valid in readLayerProperty and in the builder.
  layer.keys.push_back(KeySpec{});
  switch (layer.kind) {
    case LayerKind::Photo:
      line.expectWords(0, 1);
      // A photo without a medium is a photo place: the builder fills it with a sample photo or the
      // placeholder.
      if (!line.words().empty()) layer.medium = line.medium(0, exists);
      break;
    case LayerKind::Clipart:
    case LayerKind::Shape:
      line.expectWords(1);
      layer.medium = line.medium(0, exists);
      break;
    case LayerKind::Text:
    case LayerKind::Text3D:
      layer.text = textOf(line);
      break;
    default:
      line.expectWords(0);
      break;
  }
  return layer;
}

bool isLayerKey(const std::string& key) {
  for (const std::string_view k : kLayerKeys) {
    if (k == key) return true;
  }
  return false;
}

}  // namespace

namespace {

// Reads the items in order, one slide each. Layer keys are tested before properties, so such a
// word always opens a new layer, and a property can only reach the layer directly above it.
SlideFolder readSlides(const DescribedFolder& described, const std::string& file, const MediumCheck& exists) {
  SlideFolder folder;
  folder.file = file;
  folder.folder = described.folder;
  folder.folderLine = described.folderLine;
  for (const DescriptionItem& item : described.items) {
    SlideSpec slide;
    slide.name = item.head->name(true);
    slide.line = item.head->number();
    for (const DescriptionLine* line : item.properties) {
      const std::string& key = line->key();
      if (key == "length") {
        // Refused after a layer, where it would read like a property of that layer. "background"
        // has no such limit and may come later.
        if (!slide.layers.empty()) line->fail("\"length\" belongs to the slide, before its layers");
        line->expectWords(1);
        slide.length = line->number(0, 1, 999);
      } else if (key == "background") {
        if (slide.hasBackground) line->fail("a slide has one background");
        slide.background = readFill(*line, 0, exists);
        slide.hasBackground = true;
      } else if (isLayerKey(key)) {
        slide.layers.push_back(startLayer(*line, exists));
      } else if (slide.layers.empty()) {
        line->fail(key == "at" || key == "key" ? "\"" + key + "\" before the first layer"
                                               : "unknown key \"" + key + "\"");
      } else {
        readLayerProperty(*line, slide.layers.back(), exists);
      }
    }
    if (!slide.hasBackground) item.head->fail("the slide has no background");
    // Checked after the last line because "role" may stand anywhere below its text. The error
    // names the line that opened the layer, not the slide's.
    for (const LayerSpec& layer : slide.layers) {
      if (isText(layer) && layer.role < 0) {
        throw DescriptionError(file, layer.line, "a text needs its role: title, subtitle, text or none");
      }
    }
    folder.slides.push_back(std::move(slide));
  }
  return folder;
}

}  // namespace

// Parses text already in memory; file serves to name the source in errors and in the result.
SlideFolder parseSlideDescription(std::string_view text, const std::string& file, const MediumCheck& exists) {
  return readSlides(cutDescription(splitDescription(text, file), file, "slide"), file, exists);
}

// Reads the file itself and uses its path as the name in errors; from the cut into items on, the
// way is the same as for text in memory.
SlideFolder readSlideDescription(const std::string& path, const MediumCheck& exists) {
  return readSlides(cutDescription(readDescriptionFile(path), path, "slide"), path, exists);
}

}  // namespace zt::tools
