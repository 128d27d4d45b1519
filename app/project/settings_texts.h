/*
 * Holds the Russian texts of the project settings dialog, from its pages and labels to its choice
 * lists, and those of the question asked when no logo file is chosen. They are narrow strings with
 * Cyrillic letters, so they have to be turned into QString as UTF-8. Being inline constants, they
 * can be included in several sources without duplicate definitions. The choice lists carry no
 * identifiers, so an item is known only by its position.
 */
#pragma once
// The texts of the project settings dialog and of its logo question.

namespace zt::app::texts {

// Each of the three pages has a short name and a longer header, paired by the end of the
// constant's name: Settings, Logo and Other.
inline constexpr char kSettingsCaption[] = "Настройки проекта";
inline constexpr char kSettingsPageSettings[] = "Настройки";
inline constexpr char kSettingsPageLogo[] = "Логотип";
inline constexpr char kSettingsPageOther[] = "Разное";
inline constexpr char kSettingsHeaderSettings[] = "Основные настройки презентации";
inline constexpr char kSettingsHeaderLogo[] = "Настройки логотипа проекта";
inline constexpr char kSettingsHeaderOther[] = "Прочие настройки презентации";
inline constexpr char kSettingsDefault[] = "Стандартные";
inline constexpr char kSettingsSave[] = "Сохранить";
inline constexpr char kSettingsTimeLength[] = "Длительность слайдов:";
inline constexpr char kSettingsAnimationLength[] = "Длительность переходов:";
// The unit is a text of its own, apart from the labels of the slide and transition lengths.
inline constexpr char kSettingsSeconds[] = "сек.";
inline constexpr char kSettingsApplyAll[] = "Применить ко всем";
inline constexpr char kSettingsRatio[] = "Пропорции презентации:";
inline constexpr char kSettingsRatio169[] = "16:9";
inline constexpr char kSettingsRatio43[] = "4:3";
inline constexpr char kSettingsBackground[] = "Настройки фона:";
inline constexpr char kSettingsBgColor[] = "Заливка цветом";
inline constexpr char kSettingsBgGradient[] = "Градиент";
inline constexpr char kSettingsBgTexture[] = "Текстура";
inline constexpr char kSettingsBgPhoto[] = "Изображение";
inline constexpr char kSettingsChoose[] = "Выбрать...";
inline constexpr char kSettingsSize[] = "Размер:";
inline constexpr char kSettingsFromGallery[] = "Выбрать из коллекции";
inline constexpr char kSettingsOpenFile[] = "Открыть файл...";
inline constexpr char kSettingsUseWT[] = "Включить логотип для видео";
inline constexpr char kSettingsWTImage[] = "Изображение:";
inline constexpr char kSettingsWTOpen[] = "Выбрать файл";
// The user reads this as transparency, although the constant's name speaks of blending; keep the
// two apart when relating the label to a value.
inline constexpr char kSettingsWTBlend[] = "Прозрачность:";
inline constexpr char kSettingsWTPosition[] = "Позиция";
inline constexpr char kSettingsOtherGroup[] = "Разное:";
inline constexpr char kSettingsKeyFrame[] = "Позиция второго ключевого кадра по умолчанию:";
inline constexpr char kSettingsPercent[] = "%";
inline constexpr char kSettingsAnimation[] = "Тип анимации по умолчанию:";
inline constexpr char kSettingsQuality[] = "Качество фото для видео:";
// Four items at positions 0 to 3, from constant speed to slowing down. The array's size follows
// from the list, so code that walks it should use std::size.
inline constexpr const char* kSettingsAnimationItems[] = {"Постоянная скорость", "Плавное движение",
                                                          "Плавное ускорение", "Плавное замедление"};
// Ordered from the lowest quality to the highest, positions 0 to 2.
inline constexpr const char* kSettingsQualityItems[] = {"Обычное", "Высокое", "Максимальное"};
// There are 24 items: position 0 is the two-sided diagonal, 10 the horizontal and 23 the
// butterfly. An item inserted in the middle shifts the position of those after it, so the order
// has to stay in step with whatever the positions are mapped to.
inline constexpr const char* kSettingsGradientItems[] = {
    "Диагональный двусторонний", "Радиальный центральный", "Радиальный верхний", "Радиальный нижний",
    "Радиальный левый", "Радиальный правый", "Радиальный угловой 1", "Радиальный угловой 2",
    "Радиальный угловой 3", "Радиальный угловой 4", "Горизонтальный", "Вертикальный",
    "Отражённый горизонтальный", "Отражённый вертикальный", "Диагональный линейный 1", "Диагональный линейный 2",
    "Диагональный отражённый 1", "Диагональный отражённый 2", "Стрела направо", "Стрела налево",
    "Стрела вверх", "Стрела вниз", "В форме алмаза", "В форме бабочки"};
// Written as Qt's file dialogs expect it: a description, then the patterns in parentheses,
// separated by spaces.
inline constexpr char kSettingsPictureFilter[] = "Файлы изображений (*.jpg *.jpeg *.gif *.png *.bmp)";
// Without a dot, unlike the patterns of the filter above, of which it is one.
inline constexpr char kSettingsPictureSuffix[] = "jpg";
// Two lines of one question.
inline constexpr char kSettingsTransitionTooLong[] =
    "Длительность перехода должна быть меньше длительности слайда.\nУстановить рекомендуемые значения?";

// The question's window caption, title, text and two answers: choose a file now, or turn the logo
// off.
inline constexpr char kWaterMarkCaption[] = "Выбор логотипа...";
inline constexpr char kWaterMarkTitle[] = "Логотип для видео не выбран";
inline constexpr char kWaterMarkText[] = "Файл логотипа не выбран, что Вы хотите сделать?";
inline constexpr char kWaterMarkChoose[] = "Выбрать файл";
inline constexpr char kWaterMarkOff[] = "Отключить логотип";

}  // namespace zt::app::texts
