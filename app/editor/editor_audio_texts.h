/*
 * Holds the Russian interface texts as constants, without any logic. They are inline, so several
 * source files can include them without clashing definitions. They are plain char arrays: sizeof
 * and strlen count bytes, and in UTF-8 a Cyrillic letter takes two.
 */
#pragma once
// The texts of the slide editor's sounds page, its length edits and its
// saving as a template or a style.

namespace zt::app::texts {

// ---- the page "Звуки"
inline constexpr char kAudioSlideTitle[] = "Звук для всего слайда:";
inline constexpr char kAudioTransitionTitle[] = "Звук для перехода:";
inline constexpr char kAudioChoose[] = "Выбрать звук";
inline constexpr char kAudioCollection[] = "Коллекция звуков";
inline constexpr char kAudioFile[] = "Выбрать файл";
inline constexpr char kAudioRecord[] = "Запись с микрофона";
inline constexpr char kAudioRemove[] = "Убрать звук";
inline constexpr char kAudioCut[] = "Обрезать";
// Stands for "no sound chosen"; the angle brackets are part of the text.
inline constexpr char kAudioNone[] = "<Звук не выбран>";
inline constexpr char kAudioNoTime[] = "00:00";
// This and the next two texts name the starting moments: at once, after the transition ends, and
// after a delay.
inline constexpr char kAudioStartNow[] = "Проиграть сразу";
inline constexpr char kAudioStartAfterTransition[] = "После окончания перехода";
inline constexpr char kAudioStartAfter[] = "Проиграть через...";
inline constexpr char kSecondsUnit[] = "сек.";
// The slide and transition questions differ only in their last word, so keep their wording in
// step.
inline constexpr char kAudioRemoveSlideQuestion[] = "Убрать текущий звук для слайда?";
inline constexpr char kAudioRemoveTransitionQuestion[] = "Убрать текущий звук для перехода?";
inline constexpr char kAudioSlideCollectionCaption[] = "Звуки для слайдов";
inline constexpr char kAudioTransitionCollectionCaption[] = "Звуки для переходов";
// Same words as kAudioChoose but a separate constant, so changing one leaves the other as it was.
inline constexpr char kAudioOpenCaption[] = "Выбрать звук";
// The closing colon leaves the sentence open for something to follow.
inline constexpr char kAudioUnreadable[] = "Не удалось открыть звуковой файл:";

// ---- the lengths on the page "Слайд"
inline constexpr char kSlideParamsTitle[] = "Общие параметры слайда:";
inline constexpr char kSlideLength[] = "Длительность:";
inline constexpr char kTransitionLength[] = "Длительность перехода:";

// ---- save as template or style
inline constexpr char kTemplateExists[] = "Шаблон с таким именем уже существует.";
inline constexpr char kTemplateSaveFailed[] = "Не удалось сохранить шаблон.";
inline constexpr char kStyleSaveFailed[] = "Не удалось сохранить стиль.";
inline constexpr char kSaveStyle[] = "Сохранить стиль";
inline constexpr char kStyleNameCaption[] = "Сохранение стиля";
inline constexpr char kStyleNameTitle[] = "Имя стиля:";
inline constexpr char kStyleNameDefault[] = "Новый стиль";

}  // namespace zt::app::texts
