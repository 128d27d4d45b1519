/*
 * Parses the whole text into colours before it touches the show, so a malformed part leaves the
 * old slides in place. Only then does it empty the show, add one slide with a background layer per
 * colour, and call updateSlideTime once the slides are in.
 */
#include "app/main/colour_show.h"

#include <charconv>
#include <memory>
#include <vector>

#include "engine/scene/layer_background.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"

namespace zt::app {

bool BuildColourShow(engine::TSlideContainer& show, const std::string& description, std::string& error) {
  std::vector<engine::TVector3> colours;
  std::size_t start = 0;
  // The <= gives an empty text or a trailing comma one last empty part, which the length check
  // refuses: "e61e28," has size 7, and start becomes 7.
  while (start <= description.size()) {
    const std::size_t end = std::min(description.find(',', start), description.size());
    const std::string part = description.substr(start, end - start);
    unsigned value = 0;
    const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value, 16);
    // from_chars stops quietly at the first character that is no hex digit, so the end pointer is
    // compared too: "12345g" has six characters but stops at the g.
    if (part.size() != 6 || ec != std::errc() || ptr != part.data() + part.size()) {
      error = "not a colour: \"" + part + "\"";
      return false;
    }
    colours.push_back({float((value >> 16) & 0xFF) / 255.f, float((value >> 8) & 0xFF) / 255.f,
                       float(value & 0xFF) / 255.f});
    start = end + 1;
  }
  show.Clear();
  for (const engine::TVector3& colour : colours) {
    auto slide = std::make_unique<engine::TSlide>();
    slide->mTimeLength = 2.0;
    slide->mAnimationLength = 0.5;
    auto background = std::make_unique<engine::TLayerBackground>();
    background->setColor(colour);
    background->createGeometry(true);
    slide->Add(std::move(background));
    show.Add(std::move(slide));
  }
  show.updateSlideTime();
  return true;
}

}  // namespace zt::app
