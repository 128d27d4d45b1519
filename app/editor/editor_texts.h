/*
 * Holds the editor's captions, hints and questions as UTF-8 char arrays, grouped by the page or
 * dialog they belong to. The editor forms pass them through QString::fromUtf8 before showing them;
 * reading them as Latin-1 would garble the Cyrillic. The constants are inline, so the source files
 * that include this header share one copy of each. Not everything here is for the screen:
 * kNoShow3DTextWarning is a name in the settings.
 */
#pragma once
// The texts of the slide editor's layer pages and small dialogs.

namespace zt::app::texts {

// ---- picture picker, one-line input, 3D text notice
inline constexpr char kGalleryCaption[] = "Выбор изображения";
inline constexpr char kGalleryOtherFile[] = "Выбрать другой файл";
inline constexpr char kDialogOk[] = "OK";
inline constexpr char kDialogCancel[] = "Отмена";
inline constexpr char kAfter3dTextCaption[] = "Добавление слоя";
inline constexpr char kAfter3dTextTitle[] = "Пожалуйста, обратите внимание!";
// The line break puts the second sentence on a line of its own. The notice's label also wraps
// words, so each sentence may break again to fit the width.
inline constexpr char kAfter3dTextText[] =
    "Не рекомендуется пересекать слои 3D-текста друг с другом. \nИзбегайте наложения текстовых слоёв.";
inline constexpr char kAfter3dTextClose[] = "Закрыть";
inline constexpr char kAfter3dTextNoShow[] = "Не показывать это сообщение";
// The settings name under which the notice's check box is stored, not a text to show. Translating
// or renaming it would lose the choice already stored, and the notice would come up again.
inline constexpr char kNoShow3DTextWarning[] = "NoShow3DTextWarning";

// ---- layer commands
inline constexpr char kAddLayer[] = "Добавить слой";
// The kinds of layer are in the accusative because they complete "add": "Звезду" here, but
// "Звезда" among the list captions. The two sets are not interchangeable, even where a word
// happens to look the same in both.
inline constexpr char kAddPhoto[] = "Фотографию";
inline constexpr char kAddText[] = "Надпись";
inline constexpr char kAdd3DText[] = "3D-текст";
inline constexpr char kAddRectangle[] = "Прямоугольник";
inline constexpr char kAddTriangle[] = "Треугольник";
inline constexpr char kAddStar[] = "Звезду";
inline constexpr char kAddEllipse[] = "Овал";
inline constexpr char kAddOtherShape[] = "Другие фигуры";
inline constexpr char kAddClipart[] = "Клипарт";
inline constexpr char kAlignLayers[] = "Выравнивание слоев";
inline constexpr char kAlignLeft[] = "По левому краю";
inline constexpr char kAlignRight[] = "По правому краю";
inline constexpr char kAlignTop[] = "По верхнему краю";
inline constexpr char kAlignBottom[] = "По нижнему краю";
inline constexpr char kAlignCentreHorizontal[] = "По центру по горизонтали";
inline constexpr char kAlignCentreVertical[] = "По центру по вертикали";
inline constexpr char kAlignCentre[] = "По центру";
inline constexpr char kOpenPictureCaption[] = "Открыть изображение";
inline constexpr char kNewText[] = "Новый текст";
inline constexpr char kDeleteLayerQuestion[] = "Удалить текущий выделенный слой?";
// Ends in a colon, so it reads as unfinished unless something, such as a file name, follows it.
inline constexpr char kCannotOpenPicture[] = "Не удалось открыть изображение:";
inline constexpr char kNo3DTextFonts[] = "Не найдены шрифты для 3D-текста.";
inline constexpr char kLayersTitle[] = "Список слоев:";

// ---- list captions
inline constexpr char kCaptionClipart[] = "Клипарт";
// The captions name a layer that already exists, so they are in the nominative. This word equals
// kAddRectangle only because its two cases coincide.
inline constexpr char kCaptionRectangle[] = "Прямоугольник";
inline constexpr char kCaptionTriangle[] = "Треугольник";
inline constexpr char kCaptionEllipse[] = "Овал";
inline constexpr char kCaptionStar[] = "Звезда";
inline constexpr char kCaptionShape[] = "Фигура";
inline constexpr char kCaptionText[] = "Текст";
inline constexpr char kCaption3DText[] = "3D Текст";

// ---- photo, clip-art and mask controls
inline constexpr char kReplace[] = "Заменить";
inline constexpr char kFill[] = "Растянуть";
inline constexpr char kFit[] = "Уместить";
inline constexpr char kDeletePhotoHint[] = "Удалить фото со слайда";
inline constexpr char kDeleteClipartHint[] = "Удалить клипарт со слайда";
// In brackets because it reports a state, that no mask is chosen, while the mask texts after it
// are commands.
inline constexpr char kNoMask[] = "(маска не выбрана)";
inline constexpr char kChooseMask[] = "Выбрать маску...";
inline constexpr char kReplaceMask[] = "Заменить маску...";
inline constexpr char kClearMask[] = "Очистить";

// ---- camera mode
inline constexpr char kCameraLayers[] = "Управление слоями";
inline constexpr char kCameraControl[] = "Управление камерой";
inline constexpr char kCameraAnimation[] = "Анимация камеры";
inline constexpr char kCameraKeyFramesTitle[] = "Ключевые кадры для камеры:";
inline constexpr char kCameraParameters[] = "Параметры для камеры:";
inline constexpr char kCommonParameters[] = "Общие параметры:";
// Asks about the camera's current parameters; kResetKeyFrameQuestion asks about those of one key
// frame. The wording differs in just that, so take care not to swap them.
inline constexpr char kCameraResetQuestion[] = "Сбросить текущие параметры камеры?";
inline constexpr char kText3DParameters[] = "Параметры для 3D-текста:";
inline constexpr char k3dTextBend[] = "Искривление";
inline constexpr char k3dTextFormBend[] = "Изгиб";
inline constexpr char k3dTextFormWave[] = "Волна";
inline constexpr char k3dTextFormBulge[] = "Выпуклый";
inline constexpr char k3dTextLighting[] = "Освещение";
inline constexpr char kCopyKeyFrame[] = "Копировать параметры";
inline constexpr char kPasteKeyFrame[] = "Вставить параметры";
inline constexpr char kResetKeyFrame[] = "Сбросить параметры";
inline constexpr char kResetKeyFrameQuestion[] = "Сбросить текущие параметры ключевого кадра?";
// Says "all parameters", a wider promise than kResetKeyFrame, which speaks of the parameters
// alone.
inline constexpr char kResetCamera[] = "Сбросить все параметры";
inline constexpr char kChooseStyle[] = "Выбрать стиль";

// ---- background and shape fill groups
inline constexpr char kBackgroundTitle[] = "Фон:";
inline constexpr char kFillColour[] = "Заливка цветом";
inline constexpr char kFillGradient[] = "Градиент";
inline constexpr char kFillTexture[] = "Текстура";
inline constexpr char kFillPicture[] = "Изображение";
inline constexpr char kChooseTexture[] = "Выбрать...";
inline constexpr char kFromCollection[] = "Выбрать из коллекции";
inline constexpr char kOpenFile[] = "Открыть файл...";
inline constexpr char kShapeFillTitle[] = "Заливка фигуры:";
inline constexpr char kShapeOptionsTitle[] = "Опции фигуры:";
inline constexpr char kShapeThickness[] = "Толщина:";
inline constexpr char kShapeCorner[] = "Закругление:";

// ---- the text pages
inline constexpr char kTextBold[] = "Ж";
// "Ж", "К" and "Ч" are the usual Russian button letters for bold, italic and underline, taken from
// the words the hints spell out. A translation has to change letters and hints together.
inline constexpr char kTextItalic[] = "К";
inline constexpr char kTextUnderline[] = "Ч";
inline constexpr char kTextBoldHint[] = "Полужирный";
inline constexpr char kTextItalicHint[] = "Курсив";
inline constexpr char kTextUnderlineHint[] = "Подчёркнутый";
// The wording repeats the layer alignment commands, but these hints are about lines of text. Their
// order, left, centre, right, is also that of the numbers 0, 1, 2 which TextAlignIcon takes.
inline constexpr char kTextAlignLeftHint[] = "По левому краю";
inline constexpr char kTextAlignCentreHint[] = "По центру";
inline constexpr char kTextAlignRightHint[] = "По правому краю";
inline constexpr char kTextFillTitle[] = "Заливка текста:";
inline constexpr char kTextContourColour[] = "Цвет контура:";
inline constexpr char kTextContourWidth[] = "Толщина линии:";
inline constexpr char kText3DDepth[] = "Глубина:";
inline constexpr char kText3DDepthColour[] = "Цвет объема:";

}  // namespace zt::app::texts
