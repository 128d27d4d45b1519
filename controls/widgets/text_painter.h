#pragma once
// Texts of the drawn controls: measured and drawn into raster back buffers
// through one small interface, so the controls' rules run with a fixed-width
// painter in tests and with FreeType glyphs in the program.
//
// Sizes are points at 96 dpi (9 pt is 12 pixels per em). A text's height is
// its font's cell height (ascent plus descent), as a Windows canvas measures
// it; a text is drawn with the top of that cell at the given y.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/raster/alpha_mask.h"
#include "platform/raster/bitmap32.h"
#include "platform/raster/color.h"

namespace zt::controls {

struct TextFont {
  std::string family = "Tahoma";
  int sizePt = 8;
  bool bold = false;
  friend bool operator==(const TextFont&, const TextFont&) = default;
};

struct TextSize {
  int width = 0, height = 0;
};

class TextPainter {
 public:
  virtual ~TextPainter() = default;
  virtual TextSize measure(const TextFont& font, std::string_view utf8) = 0;
  // Draws the text with its cell's top-left corner at (x, y), blended over
  // dst, inside dst's clip rectangle and `clip`.
  virtual void draw(raster::Bitmap32& dst, int x, int y, const TextFont& font, std::string_view utf8,
                    raster::Color32 color, const raster::IntRect& clip) = 0;
  void draw(raster::Bitmap32& dst, int x, int y, const TextFont& font, std::string_view utf8,
            raster::Color32 color) {
    draw(dst, x, y, font, utf8, color, dst.boundsRect());
  }
};

// Pixels per em of a size in points at 96 dpi, rounded as a Windows canvas
// rounds a font height.
int emPixels(int sizePt);

// Antialiased FreeType glyphs; each glyph is filled once per font and kept,
// so a repaint only blends cached coverage. Fonts resolve through fontconfig
// ("Arial" to Liberation Sans, "Tahoma" to DejaVu Sans). A system without an
// outline font measures every text as empty and draws nothing.
class GlyphTextPainter final : public TextPainter {
 public:
  GlyphTextPainter();
  ~GlyphTextPainter() override;
  TextSize measure(const TextFont& font, std::string_view utf8) override;
  void draw(raster::Bitmap32& dst, int x, int y, const TextFont& font, std::string_view utf8, raster::Color32 color,
            const raster::IntRect& clip) override;
  using TextPainter::draw;

 private:
  struct Face;
  Face* face(const TextFont& font);
  std::map<std::tuple<std::string, int, bool>, std::unique_ptr<Face>> faces_;
};

}  // namespace zt::controls
