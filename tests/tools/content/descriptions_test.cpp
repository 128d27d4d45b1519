// The readers of the content descriptions: what a correct description
// gives, and that every fault stops with the file, the line and what is
// wrong.

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "tools/content/clipart_description.h"
#include "tools/content/picture_description.h"
#include "tools/content/slide_description.h"

namespace zt::tools {
namespace {

// Feeds description texts held in the test itself to the three parsers for slides, pictures and
// clip art, so no file is read. For each parser one test checks the values of a correct text, and
// another runs a table of faulty texts. The slideError, pictureError and clipartError helpers turn
// the thrown DescriptionError into its message, which the tables compare by its beginning. Media,
// kinds and extensions come from the small lists here, so expected messages depend on them.
const std::set<std::string> kMedia = {"\\Textures\\oak.jpg", "\\Resources\\Effects.jpg"};
// Stands in for a look into the program folder: a medium exists when its stored form, with the
// leading backslash, is in kMedia. The good slide may therefore name oak.jpg, while none.jpg is
// refused.
const MediumCheck kExists = [](const std::string& stored) { return kMedia.count(stored) > 0; };

// The tests rely on these two: "wood" is refused with one colour or none and accepted with two,
// while "oval" is accepted without colours. The names appear in a message in this order, as "none
// of wood, oval", so a new kind changes that expected text.
constexpr std::array<PictureKind, 2> kKinds = {{{"wood", 2, 2}, {"oval", 0, 0}}};
// Leaves out .png on purpose of the fault table, where "oak.png" must be refused with both endings
// listed.
constexpr std::array<std::string_view, 2> kExtensions = {".jpg", ".mask"};

// Gives the parser's message, or "no error" when the text is accepted. No expected message begins
// that way, so a fault that slips through fails its case. An exception of another type is not
// caught here and fails the test itself.
std::string slideError(const std::string& text) {
  try {
    parseSlideDescription(text, "slides.txt", kExists);
  } catch (const DescriptionError& e) {
    return e.what();
  }
  return "no error";
}

// Works as slideError does, but hands the parser the kinds and extensions above in place of a
// media check.
std::string pictureError(const std::string& text) {
  try {
    parsePictureDescription(text, "pictures.txt", kKinds, kExtensions);
  } catch (const DescriptionError& e) {
    return e.what();
  }
  return "no error";
}

// The clip-art parser needs only the text and the name that its messages begin with.
std::string clipartError(const std::string& text) {
  try {
    parseClipartDescription(text, "clipart.txt");
  } catch (const DescriptionError& e) {
    return e.what();
  }
  return "no error";
}

TEST(SlideDescription, ReadsTheSlideItsLayersAndTheirKeyFrames) {
  const SlideFolder folder = parseSlideDescription(
      "# a comment\n"
      "folder Templates\\Collages/001. General\n"
      "slide Весна\n"
      "  length 7.5\n"
      "  background gradient diagonal #102030 #a0b0c0\n"
      "  photo\n"
      "    at 0.3 0.5 0.6\n"
      "    border 1.04 #ffffff\n"
      "    key 0 move -0.5 0 alpha 0\n"
      "    key 0.25 alpha 1\n"
      "    key 1 zoom 1.2\n"
      "  text Два|слова\n"
      "    role subtitle\n"
      "    font DejaVu Serif\n"
      "    gradient vertical #ff0000 #0000ff\n"
      "    align left\n"
      "    at 0.1 0.2 0.1 0.4\n"
      "  shape \\Textures\\oak.jpg\n"
      "    size 0.2 0.3\n"
      "    fill texture \\Textures\\oak.jpg 8\n",
      "slides.txt", kExists);
  // The text mixes both separators, "Templates\Collages/001. General"; the result has forward
  // slashes only, and the dot and space of the name survive.
  EXPECT_EQ(folder.folder, "Templates/Collages/001. General");
  ASSERT_EQ(folder.slides.size(), 1u);
  const SlideSpec& slide = folder.slides[0];
  EXPECT_EQ(slide.name, "Весна");
  EXPECT_DOUBLE_EQ(slide.length, 7.5);
  EXPECT_EQ(slide.background.kind, FillKind::Gradient);
  // The word "diagonal" is held as the number 13.
  EXPECT_EQ(slide.background.gradientStyle, 13);
  // The six digits of #102030 come back with a full alpha of FF in front.
  EXPECT_EQ(slide.background.colour, 0xFF102030u);
  ASSERT_EQ(slide.layers.size(), 3u);

  const LayerSpec& photo = slide.layers[0];
  EXPECT_EQ(photo.kind, LayerKind::Photo);
  // A photo line without a path is valid and leaves the medium empty.
  EXPECT_TRUE(photo.medium.empty());
  EXPECT_DOUBLE_EQ(photo.border, 1.04);
  ASSERT_EQ(photo.keys.size(), 3u);
  // Each key frame starts from the one before it.
  EXPECT_DOUBLE_EQ(photo.keys[0].values.dx, -0.5);
  EXPECT_DOUBLE_EQ(photo.keys[0].values.alpha, 0);
  EXPECT_DOUBLE_EQ(photo.keys[1].time, 0.25);
  // The second key names only alpha, so its -0.5 comes from the move of key 0.
  EXPECT_DOUBLE_EQ(photo.keys[1].values.dx, -0.5);
  EXPECT_DOUBLE_EQ(photo.keys[1].values.alpha, 1);
  // The third key names only zoom. Its alpha is the 1 of the key at 0.25, not the 0 of the first,
  // which shows that values pass on step by step.
  EXPECT_DOUBLE_EQ(photo.keys[2].values.alpha, 1);
  EXPECT_DOUBLE_EQ(photo.keys[2].values.zoom, 1.2);

  const LayerSpec& text = slide.layers[1];
  // The bar in the description becomes a line break.
  EXPECT_EQ(text.text, "Два\nслова");
  // Roles are numbered from 0 in the order title, subtitle, text, so "subtitle" gives 1.
  EXPECT_EQ(text.role, 1);
  // The font takes the rest of its line, so a name with a space needs no quotes.
  EXPECT_EQ(text.font, "DejaVu Serif");
  EXPECT_EQ(text.textFill.kind, FillKind::Gradient);
  EXPECT_EQ(text.align, TextAlign::Left);
  // The optional fourth number of "at 0.1 0.2 0.1 0.4".
  EXPECT_DOUBLE_EQ(text.widest, 0.4);

  const LayerSpec& shape = slide.layers[2];
  // The path keeps its stored form with backslashes, and the shape's fill below is held apart from
  // it although both name the same file.
  EXPECT_EQ(shape.medium, "\\Textures\\oak.jpg");
  EXPECT_DOUBLE_EQ(shape.width, 0.2);
  EXPECT_EQ(shape.fill.kind, FillKind::Texture);
  EXPECT_EQ(shape.fill.tiles, 8);
}

TEST(SlideDescription, EveryFaultNamesItsFileAndLine) {
  const std::string head = "folder Templates/Slides\nslide Проба\n  background colour #ffffff\n";
  // A fault in a line is expected at that line. Something missing is expected where its owner
  // begins: a slide without a background at its "slide" line, a text without a role at its "text"
  // line.
  struct Case {
    std::string text;
    // Only the beginning of the message, so it may stop early, as the one ending in "begins with
    // "folder" does.
    std::string error;
  } cases[] = {
      {head + "  photo\n    colr #ffffff\n", "slides.txt:5: unknown key \"colr\""},
      {head + "  photo\n    at 0.5 1.5x 0.3\n", "slides.txt:5: \"1.5x\" is not a number"},
      {head + "  photo\n    at 0.5 0.5 9\n", "slides.txt:5: \"9\" is outside 0.005 .. 4"},
      {head + "  photo\n    border 1.1 #12345\n", "slides.txt:5: \"#12345\" is not a colour #rrggbb"},
      {head + "  photo \\Textures\\none.jpg\n", "slides.txt:4: no medium \\Textures\\none.jpg in the program folder"},
      {head + "  photo Textures/oak.jpg\n", "slides.txt:4: \"Textures/oak.jpg\" is no file of the program folder"},
      {head + "  photo\n    key 0.5 alpha 0\n    key 0.4 alpha 1\n",
       "slides.txt:6: key frames follow one another in time"},
      {head + "  photo\n    key 0.5 fly 2\n", "slides.txt:5: unknown key frame change \"fly\""},
      {head + "  photo\n    key 0.5 move 0.1\n", "slides.txt:5: \"move\" needs 2 values"},
      {head + "  photo\n    easing Wobbly\n", "slides.txt:5: unknown easing \"Wobbly\""},
      {head + "  photo\n    role title\n", "slides.txt:5: \"role\" belongs to a text"},
      {head + "  text Слово\n", "slides.txt:4: a text needs its role"},
      {head + "  text Слово\n    role chief\n", "slides.txt:5: \"chief\" is none of title, subtitle, text, none"},
      {head + "  rectangle\n    fill marble #ffffff\n",
       "slides.txt:5: \"marble\" is none of colour, gradient, texture, photo"},
      {head + "  at 0.5 0.5 0.5\n", "slides.txt:4: \"at\" before the first layer"},
      {head + "  background colour #000000\n", "slides.txt:4: a slide has one background"},
      {head + "  text \"Открыто\n", "slides.txt:4: a quote is not closed"},
      {"folder Templates/Slides\nslide Проба\n  photo\n", "slides.txt:2: the slide has no background"},
      {"slide Проба\n", "slides.txt:1: a description begins with \"folder"},
      {"folder Templates/../Slides\nslide Проба\n", "slides.txt:1: \"Templates/../Slides\" is no folder inside"},
      {"folder Templates/Slides\n  length 5\n", "slides.txt:2: \"length\" before the first \"slide\""},
      {"folder Templates/Slides\n", "slides.txt:1: the description lists nothing"},
      {head + "slide Проба\n  background colour #ffffff\n", "slides.txt:4: a second item named \"Проба\""},
      {"folder Templates/Slides\nslide Про/ба\n", "slides.txt:2: the name \"Про/ба\" may not hold a separator"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Searching backwards from position 0 can match only at the very start, so 0 means that the
    // message begins with the expected text. The second call merely supplies the full message for
    // a failure.
    EXPECT_EQ(slideError(c.text).rfind(c.error, 0), 0u) << slideError(c.text);
  }
}

TEST(PictureDescription, ReadsKindsColoursAndNumbers) {
  const PictureFolder folder = parsePictureDescription(
      "folder Textures\npicture oak.jpg\n  kind wood\n  colours #c8915a #7a4a22\n  seed 4\n  count 9\n  scale 1.5\n"
      "picture soft.mask\n  kind oval\n  softness 0.3\n",
      "pictures.txt", kKinds, kExtensions);
  ASSERT_EQ(folder.pictures.size(), 2u);
  EXPECT_EQ(folder.pictures[0].kind, "wood");
  // Colours keep the order in which they are written, each with full alpha added.
  EXPECT_EQ(folder.pictures[0].colours, (std::vector<Rgb>{0xFFC8915Au, 0xFF7A4A22u}));
  EXPECT_EQ(folder.pictures[0].seed, 4u);
  EXPECT_EQ(folder.pictures[0].count, 9);
  EXPECT_DOUBLE_EQ(folder.pictures[0].scale, 1.5);
  // The second picture gives no colours, seed, count or scale, and is accepted without them.
  EXPECT_DOUBLE_EQ(folder.pictures[1].softness, 0.3);
}

TEST(PictureDescription, EveryFaultNamesItsFileAndLine) {
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"folder Textures\npicture oak.jpg\n  kind stone\n", "pictures.txt:3: \"stone\" is none of wood, oval"},
      {"folder Textures\npicture oak.jpg\n  kind wood\n  colours #c8915a\n",
       "pictures.txt:4: the kind \"wood\" takes 2 colours, not 1"},
      {"folder Textures\npicture oak.jpg\n  kind wood\n", "pictures.txt:2: the kind \"wood\" takes 2 colours, not 0"},
      {"folder Textures\npicture oak.png\n  kind oval\n", "pictures.txt:2: the picture's name ends in .jpg or .mask"},
      {"folder Textures\npicture oak.jpg\n  colours #c8915a #7a4a22\n", "pictures.txt:2: the picture has no \"kind\""},
      {"folder Textures\npicture oak.jpg\n  kind oval\n  seed -3\n", "pictures.txt:4: \"-3\" is outside 0 .. 1000000"},
      {"folder Textures\npicture oak.jpg\n  kind oval\n  count 2.5\n", "pictures.txt:4: \"2.5\" is not a whole number"},
      {"folder Textures\npicture oak.jpg\n  kind oval\n  glossy 1\n", "pictures.txt:4: unknown key \"glossy\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(pictureError(c.text).rfind(c.error, 0), 0u) << pictureError(c.text);
  }
}

TEST(ClipartDescription, FiguresTakeTheFillAndOutlineInForce) {
  // Fill and outline lines set a state that later figures copy. The path is drawn under the
  // two-colour fill and the outline of width 2; the lines after it change the state for the glyph
  // without touching the path.
  const ClipartFolder folder = parseClipartDescription(
      "folder Clipart/001.Arrows\npicture Стрелка 01\n  fill #ffe066 #f08c00\n  outline #7a4200 2\n"
      "  path M 6 38 L 56 38 Q 60 30 70 25 C 80 20 90 30 94 50 Z\n  outline none\n  fill radial #ffffff #000000\n"
      "  glyph U+2708 50 50 70 DejaVu Sans\n",
      "clipart.txt");
  ASSERT_EQ(folder.pictures.size(), 1u);
  const ClipartSpec& picture = folder.pictures[0];
  // Only "path" and "glyph" add figures; the four fill and outline lines do not.
  ASSERT_EQ(picture.figures.size(), 2u);
  const ClipFigure& path = picture.figures[0];
  EXPECT_EQ(path.kind, FigureKind::Path);
  // The steps are M, L, Q, C and Z, the closing Z counting as one without points.
  ASSERT_EQ(path.path.size(), 5u);
  EXPECT_EQ(path.path[2].command, 'Q');
  EXPECT_EQ(path.path[3].points, (std::vector<double>{80, 20, 90, 30, 94, 50}));
  EXPECT_TRUE(path.outline.on);
  // The second colour of a plain fill is its bottom one.
  EXPECT_EQ(path.fill.bottom, 0xFFF08C00u);
  const ClipFigure& glyph = picture.figures[1];
  EXPECT_EQ(glyph.glyph, U'\u2708');
  EXPECT_EQ(glyph.family, "DejaVu Sans");
  EXPECT_FALSE(glyph.outline.on);
  EXPECT_TRUE(glyph.fill.radial);
}

TEST(ClipartDescription, EveryFaultNamesItsFileAndLine) {
  const std::string head = "folder Clipart/001.Arrows\npicture Стрелка 01\n";
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {head + "  blob 1 2 3\n", "clipart.txt:3: unknown key \"blob\""},
      {head + "  path L 1 2\n", "clipart.txt:3: a path begins with M"},
      {head + "  path M 1 2 X 3 4\n", "clipart.txt:3: \"X\" is no path step"},
      {head + "  path M 1 2 C 3 4 5\n", "clipart.txt:3: \"C\" needs 6 values"},
      {head + "  circle 50 50\n", "clipart.txt:3: \"circle\" takes 3 values, not 2"},
      {head + "  points 1 2 3 4\n", "clipart.txt:3: \"points\" takes three or more x y pairs"},
      {head + "  star 50 50 40 20 2\n", "clipart.txt:3: \"2\" is outside 3 .. 64"},
      {head + "  glyph 2708 50 50 70\n", "clipart.txt:3: \"2708\" is no character"},
      {head + "  fill radial #ffffff\n", "clipart.txt:3: \"fill radial\" takes two colours"},
      {head + "  outline #000000\n", "clipart.txt:3: \"outline\" takes 2 values, not 1"},
      {head + "  fill #ffffff\n", "clipart.txt:2: the picture draws nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(clipartError(c.text).rfind(c.error, 0), 0u) << clipartError(c.text);
  }
}

}  // namespace
}  // namespace zt::tools
