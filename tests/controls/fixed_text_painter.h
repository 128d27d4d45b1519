#pragma once
// A text painter for the controls' tests: every character is kCharWidth
// pixels wide and a text kTextHeight high; drawing fills the text's box with
// its colour, so probes find where a text went and in which colour.

#include <string>
#include <vector>

#include "controls/widgets/text_painter.h"
#include "platform/raster/draw.h"

namespace zt::controls::testing {

class FixedTextPainter final : public TextPainter {
 public:
  static constexpr int kCharWidth = 6;
  static constexpr int kTextHeight = 10;

  struct Drawn {
    std::string text;
    int x, y;
    raster::Color32 color;
    bool bold;
  };

  TextSize measure(const TextFont&, std::string_view utf8) override {
    return {kCharWidth * static_cast<int>(utf8.size()), kTextHeight};
  }
  void draw(raster::Bitmap32& dst, int x, int y, const TextFont& font, std::string_view utf8, raster::Color32 color,
            const raster::IntRect& clip) override {
    drawn.push_back({std::string(utf8), x, y, color, font.bold});
    const raster::IntRect box =
        raster::intersect(clip, raster::IntRect{x, y, x + kCharWidth * static_cast<int>(utf8.size()), y + kTextHeight});
    if (!box.isEmpty()) raster::fillRect(dst, box, color);
  }
  using TextPainter::draw;

  // The texts drawn since the last clear, in order.
  std::vector<Drawn> drawn;
};

}  // namespace zt::controls::testing
