#pragma once
// The transitions from one slide into the next. Documents store a slide's
// transition as its ordinal and the program's controls refer to the kinds by
// their display names, so neither the order nor a single byte of a name may
// change (the spellings are kept as documents hold them, "черз" included).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zt::engine {

enum TSlideAnimation : std::uint8_t {
  saEmpty,
  saAlpha,
  saAlphaBackground,
  saGradientMask,
  saGradientMaskBackground,
  saMozaikaBox,
  saMozaikaBoxBackground,
  saMozaikaRomb,
  saMozaikaRombBackground,
  saMozaikaAngle,
  saMozaikaBackground,
  saBlur,
  saCircle,
  saCircleBackground,
  saCircle2,
  saCircle2Background,
  saLine,
  saLineBackground,
  saLine2,
  saLine2Background,
  saLine3,
  saLine3Background,
  saLine4,
  saLine4Background,
  saDoubleLine,
  saDoubleLineBackground,
  saDoubleLine2,
  saDoubleLine2Background,
  saFourLine,
  saFourLineBackground,
  saJaluseVert,
  saJaluseVertBackground,
  saJaluseHor,
  saJaluseHorBackground,
  saVitesnenieLeft,
  saVitesnenieLeftBackground,
  saVitesnenieRight,
  saVitesnenieRightBackground,
  saVitesnenieUp,
  saVitesnenieUpBackground,
  saVitesnenieDown,
  saVitesnenieDownBackground,
  saSdvigLeft,
  saSdvigLeftBackground,
  saSdvigRight,
  saSdvigRightBackground,
  saSdvigUp,
  saSdvigUpBackground,
  saSdvigDown,
  saSdvigDownBackground,
  sa3DBarabanLeft,
  sa3DBarabanRight,
  sa3DBarabanUp,
  sa3DBarabanDown,
  sa3DOborotLeft,
  sa3DOborotRight,
  sa3DOborotUp,
  sa3DOborotDown,
  sa3DMoveLeft,
  sa3DMoveRight,
  sa3DMoveUp,
  sa3DMoveDown,
  saNum,  // the count of kinds; no display name
};

inline constexpr std::size_t kSlideAnimationCount = static_cast<std::size_t>(saNum);

// Display names by ordinal.
extern const std::array<std::string_view, kSlideAnimationCount> kSlideAnimationNames;

// The display name of a kind; empty for saNum and any byte beyond it.
std::string_view SlideAnimationName(TSlideAnimation aAnimation);

// The first kind whose display name equals aName byte for byte; none when no
// name does.
std::optional<TSlideAnimation> SlideAnimationFromName(std::string_view aName);

// The kind of a stored ordinal; none outside 0..61.
std::optional<TSlideAnimation> SlideAnimationFromOrdinal(std::int64_t aOrdinal);

// The pushes, shifts, drums, turns and 3D moves (saVitesnenieLeft up to
// sa3DMoveDown) move whole slides and are drawn with clip planes.
bool IsMovingSlideAnimation(TSlideAnimation aAnimation);

}  // namespace zt::engine
