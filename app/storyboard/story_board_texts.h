#pragma once
// The storyboard's own texts (UTF-8).

namespace zt::app::texts {

inline constexpr char kStatusNoSlides[] = "Добавьте слайды в проект...";
// The cell count.
inline constexpr char kStatusSlideCount[] = "Всего слайдов: %d";
// The current cell's number and the cell count.
inline constexpr char kStatusSlideOf[] = "Слайд: %d из %d";
inline constexpr char kMusicNotAdded[] = "Не удалось добавить файлы музыки.";
inline constexpr char kMorePhotosThanOne[] = "На выделенном слайде более одной фотографии, операция невозможна.";

}  // namespace zt::app::texts
