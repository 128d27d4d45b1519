/*
 * Converts a slide transition between its enum value, its stored ordinal and its display name. The
 * position in the name table ties the three together, since a kind's index there is both its
 * ordinal and its enum value. Lookups by name or ordinal give an empty optional when nothing fits.
 */
#include "engine/scene/slide_animation.h"

namespace zt::engine {

// Entry i names the enumerator of value i, from 0 for saEmpty to 61 for sa3DMoveDown. A list one
// entry short would still compile and leave the last view empty, so a new kind needs its name at
// the same position.
const std::array<std::string_view, kSlideAnimationCount> kSlideAnimationNames = {
    "Пустой",
    "Растворение",
    "Растворение через фон",
    "Переход по градиентной маске",
    "Переход по градиентной маске через фон",
    "Мозайка квадрат",
    "Мозайка квадрат через фон",
    "Мозайка ромб",
    "Мозайка ромб через фон",
    "Мозайка многоугольник",
    "Мозайка многоугольник через фон",
    "Размытие",
    "Круг",
    "Круг через фон",
    "Круг2",
    "Круг2 через фон",
    "Линия",
    "Линия через фон",
    "Линия2",
    "Линия2 через фон",
    "Линия3",
    "Линия3 через фон",
    "Линия4",
    "Линия4 через фон",
    "Двойная линия",
    "Двойная линия через фон",
    "Двойная линия2",
    "Двойная линия2 через фон",
    "Четыре линии",
    "Четыре линии через фон",
    "Жалюзи вертикальные",
    "Жалюзи вертикальные через фон",
    "Жалюзи горизонтальные",
    "Жалюзи горизонтальные через фон",
    "Вытеснение налево",
    "Вытеснение налево через фон",
    "Вытеснение направо",
    "Вытеснение направо через фон",
    "Вытеснение вверх",
    "Вытеснение вверх через фон",
    "Вытеснение вниз",
    "Вытеснение вниз через фон",
    "Сдвиг налево",
    "Сдвиг налево через фон",
    "Сдвиг направо",
    "Сдвиг направо через фон",
    "Сдвиг вверх",
    "Сдвиг вверх через фон",
    "Сдвиг вниз",
    "Сдвиг вниз черз фон",
    "3D-барабан налево",
    "3D-барабан направо",
    "3D-барабан вверх",
    "3D-барабан вниз",
    "3D-оборот налево",
    "3D-оборот направо",
    "3D-оборот вверх",
    "3D-оборот вниз",
    "3D-перемещение налево",
    "3D-перемещение направо",
    "3D-перемещение вверх",
    "3D-перемещение вниз",
};

std::string_view SlideAnimationName(TSlideAnimation aAnimation) {
  const auto index = static_cast<std::size_t>(aAnimation);
  return index < kSlideAnimationNames.size() ? kSlideAnimationNames[index] : std::string_view{};
}

std::optional<TSlideAnimation> SlideAnimationFromName(std::string_view aName) {
  for (std::size_t i = 0; i < kSlideAnimationNames.size(); ++i) {
    if (kSlideAnimationNames[i] == aName) return static_cast<TSlideAnimation>(i);
  }
  return std::nullopt;
}

std::optional<TSlideAnimation> SlideAnimationFromOrdinal(std::int64_t aOrdinal) {
  // Checked at 64 bits before the cast, because the enum's single byte would turn 256 into 0,
  // which is saEmpty.
  if (aOrdinal < 0 || aOrdinal >= static_cast<std::int64_t>(kSlideAnimationCount)) return std::nullopt;
  return static_cast<TSlideAnimation>(aOrdinal);
}

bool IsMovingSlideAnimation(TSlideAnimation aAnimation) {
  // Compares ordinals, 34 to 61, so the background variants in between count too, as would a kind
  // inserted there.
  return aAnimation >= saVitesnenieLeft && aAnimation <= sa3DMoveDown;
}

}  // namespace zt::engine
