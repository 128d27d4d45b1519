/*
 * Holds the Russian texts of the music list, the volume and fades dialog, the pickers and the cut
 * popup. Each is a plain UTF-8 char array, so Qt code must turn it into a QString with fromUtf8,
 * as the fades dialog's utf8() does; a Latin-1 conversion would garble the letters. Being inline
 * constexpr, they can sit in a header that several sources include without duplicate definitions.
 */
#pragma once
// The music page's own texts (UTF-8); the common buttons' are ui_texts.h's.

#include "app/main/ui_texts.h"

namespace zt::app::texts {

// A file dialog filter in Qt's form: a name, then the patterns in brackets with spaces between
// them. A new extension goes inside the brackets.
inline constexpr char kMusicFilter[] = "Музыкальные файлы (*.mp3 *.wma *.wav *.wave *.flac)";
inline constexpr char kMusicClearQuestion[] = "Очистить список музыки?";
// The two literals join into one string, so the space that parts their words sits at the end of
// the first.
inline constexpr char kMusicSyncQuestion[] =
    "Данная функция позволяет синхронизировать Вашу презентацию с музыкой. В результате длительность каждого "
    "слайда будет выставлена в соответствии с продолжительностью музыки.\n\nПродолжить?";
inline constexpr char kMusicTotalLength[] = "Общая длительность:";

// The volume and fades dialog.
inline constexpr char kFadersCaption[] = "Настройки музыки";
inline constexpr char kFadersVolumeGroup[] = "Громкость основной музыки:";
inline constexpr char kFadersFadeGroup[] = "Появление/затухание музыки:";
inline constexpr char kFadersEnabled[] = "Эффекты появления/затухания";
inline constexpr char kFadersIn[] = "Время появления:";
inline constexpr char kFadersOut[] = "Время затухания:";
inline constexpr char kFadersUnit[] = "сек.";

// The pickers and the hint after the first music.
inline constexpr char kMusicCollectionCaption[] = "Коллекция музыки";
inline constexpr char kMusicCollectionTitle[] = "Коллекция музыки:";
inline constexpr char kSoundCollectionCaption[] = "Звуки для переходов";
inline constexpr char kSoundCollectionTitle[] = "Коллекция звуков:";
inline constexpr char kCollectionAdd[] = "Добавить";
inline constexpr char kCollectionAddSound[] = "Добавить звук";
inline constexpr char kAfterAddMusicCaption[] = "Музыка";
inline constexpr char kAfterAddMusicTitle[] = "Обрезка музыки";
inline constexpr char kAfterAddMusicText[] =
    "Чтобы обрезать музыкальные файлы, нажмите\nна иконку \"Ножницы\" (справа от времени звучания)";

// The cut popup.
inline constexpr char kCutInstruction[] = "Для обрезки музыки передвигайте чёрные маркеры:";
inline constexpr char kCutSourceTime[] = "Исходное время:";
inline constexpr char kCutAfterTime[] = "После обрезки:";
inline constexpr char kCutLeftHint[] = "Обрезать по текущей позиции слева";
inline constexpr char kCutRightHint[] = "Обрезать по текущей позиции справа";
inline constexpr char kCutReset[] = "Сброс";

}  // namespace zt::app::texts
